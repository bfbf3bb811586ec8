/*
 * Holds the Spanish, Portuguese and French wording of the game's texts and chooses a language from
 * a locale name. LanguageForLocale reduces a locale to one of kLanguageCodes, and TranslationOf
 * turns such a code into a view of one table, or an empty view when it has no table. Words in
 * braces, such as {tile} and {n}, are placeholders that pass through here unfilled. A key uses the
 * same placeholder names in all three tables, so a translation may move them within its sentence
 * but must not rename or drop them. Nothing here keeps state between calls.
 */
#include "table/translations.h"

#include <cctype>
#include <string>

#include "match/text_keys.h"
#include "table/label_keys.h"

namespace {

using namespace texts;

// Spanish: "mano" for a hand, "mula" for a double, "pozo" for the boneyard, "tranque" for a
// blocked game, as at the tables of the Caribbean and Latin America.
constexpr TextEntry kSpanish[] = {
    {kFirstPlayerHighestDouble, "Empieza el jugador con la mula más alta"},
    {kYouPass, "No tienes jugada\nTienes que pasar"},
    {kOpponentPasses, "Sin jugada\nTu rival tiene que pasar"},
    {kSpinnerLaid, "El spinner está en la mesa.\nSe le pueden pegar 4 fichas"},
    {kBoneyardOpened, ""},
    {kDominoWon, "¡Dominó!\n¡Ganaste esta mano!"},
    {kDominoLost, "¡Dominó!\nPerdiste esta mano"},
    {kFirstPlayerMostDots, "Sin mulas, empieza la ficha con más puntos"},
    {kBlockedTwoPlayers, "¡Tranque! Gana quien tenga menos puntos en sus fichas"},
    {kBlockedTeams, "¡Tranque! Gana la pareja con menos puntos en sus fichas"},
    {kYourTurn, "Es tu turno"},
    {kThisRound, "Esta mano"},
    {kYourPoints, "Tus\npuntos"},
    {kYourOpponent, "Tu\nrival"},
    {kTotal, "Total"},
    {kRoundEnd, "Fin de la mano"},
    {kHandEndBanner, ""},
    {kHandEndBannerAllFives, ""},
    {kTargetRule, "Gana la partida quien llegue primero a 100 puntos"},
    {kOpponentDraws, ""},
    {kYou, "Tú"},
    {kOpponent, "Rival"},
    {kYouWon, "¡Ganaste!"},
    {kYouLose, "Perdiste"},
    {kYouScore, "10 es múltiplo de 5.\n¡Anotas!"},
    {kOpponentScores, "10 es múltiplo de 5.\n¡Anota tu rival!"},
    {kLoading, "Cargando..."},
    {kGameTitle, "Dominó"},
    {kModeDraw, "Robar"},
    {kModeBlock, "Bloqueo"},
    {kModeAllFives, "Múltiplos de 5"},
    {kNewMatch, "Nueva partida"},
    {kResume, "Continuar"},
    {kTableDesigns, "Mesa"},
    {kTileDesigns, "Fichas"},
    {kNever, "Nunca"},
    {kLater, "Luego"},
    {kSend, "Enviar"},
    {kOk, "OK"},
    {kRateTitle, "Califica el juego"},
    {kRatePrompt, "¿Te gusta el juego?\n¡Dínoslo con unas estrellas!"},
    {kRound, "Mano"},
    {kBoneyard, "Pozo"},
    {kPaused, "En pausa"},
    {kMenu, "Menú"},
    {kContinue, "Seguir"},
    {kMatchWon, "¡Ganaste!"},
    {kMatchLost, "Perdiste"},
    {kNewMatchAfterEnd, "Nueva partida"},
    {kJustNow, "ahora mismo"},
    {kMinuteAgo, "hace 1 minuto"},
    {kMinutesAgo, "hace {n} minutos"},
    {kHourAgo, "hace 1 hora"},
    {kHoursAgo, "hace {n} horas"},
    {kDayAgo, "hace 1 día"},
    {kDaysAgo, "hace {n} días"},
    {kLanguageName, "Español"},
    {kLanguageLabel, "Idioma"},
    {kSayPip0, "blanca"},
    {kSayPip0 + 1, "uno"},
    {kSayPip0 + 2, "dos"},
    {kSayPip0 + 3, "tres"},
    {kSayPip0 + 4, "cuatro"},
    {kSayPip0 + 5, "cinco"},
    {kSayPip0 + 6, "seis"},
    {kSayTile, "{a}-{b}"},
    {kSayDouble, "doble {a}"},
    {kSayYouLaid, "Pusiste {tile} en el {n}"},
    {kSayOpponentLaid, "Tu rival puso {tile} en el {n}"},
    {kSayPartnerLaid, "Tu compañero puso {tile} en el {n}"},
    {kSayYouStarted, "Saliste con {tile}"},
    {kSayOpponentStarted, "Tu rival salió con {tile}"},
    {kSayPartnerStarted, "Tu compañero salió con {tile}"},
    {kSayYouDrew, "Robaste {tile}"},
    {kSayOpponentDrew, "Tu rival robó una ficha"},
    {kSayPartnerDrew, "Tu compañero robó una ficha"},
    {kSayYouPass, "Pasas"},
    {kSayOpponentPasses, "Tu rival pasa"},
    {kSayPartnerPasses, "Tu compañero pasa"},
    {kSayYourTurn, "Tu turno"},
    {kSayOpponentsTurn, "Turno de tu rival"},
    {kSayPartnersTurn, "Turno de tu compañero"},
    {kSayYouScore, "Anotas {n}"},
    {kSayOpponentScores, "Tu rival anota {n}"},
    {kSayScores, "Marcador: tú {a}, rival {b}"},
    {kSayMatchWon, "Ganaste la partida"},
    {kSayMatchLost, "Perdiste la partida"},
    {kSayCanGo, "{tile}, va en el {n}"},
    {kSayCanGoEither, "{tile}, va en el {n} o en el {m}"},
    {kSayCanGoPlaces, "{tile}, va en {count} lugares"},
    {kSayStartsTheBoard, "{tile}, abre la mesa"},
    {kSayOnThe, "en el {n}"},
    {kSayBoneyardTile, "ficha del pozo {n} de {count}"},
    {kPlayersChoice, "Jugadores"},
    {kLevelChoice, "Nivel"},
    {kLevelEasy, "Fácil"},
    {kLevelMedium, "Medio"},
    {kLevelHard, "Difícil"},
    {kYouAndPartner, "Tú y tu compañero"},
    {kOpponents, "Rivales"},
    {kStoreNoticeTitle, "No guardado"},
    {kStoreSaveFailed,
     "No se pudo guardar tu progreso en este dispositivo. Las estrellas, los ajustes y la "
     "partida en curso pueden perderse al salir."},
    {kStoreNotSaving,
     "No se pudo leer tu progreso guardado. Se conserva intacto, el juego usa los ajustes "
     "por defecto y esta vez no se guardará nada."},
    {kStoreReadOnly,
     "Tu archivo de progreso es de solo lectura. Se conserva tal cual y esta vez no se "
     "guardará nada."},
    {kYouStartWithDouble, "Empiezas tú con el 6-6"},
    {kOpponentStartsWithDouble, "Empieza tu rival con el 6-6"},
    {kPartnerStartsWithDouble, "Empieza tu pareja con el 6-6"},
    {kYouStartWithHeaviest, "Sin mulas: empiezas tú con la ficha más alta, 6-6"},
    {kOpponentStartsWithHeaviest, "Sin mulas: empieza tu rival con la ficha más alta, 6-6"},
    {kPartnerStartsWithHeaviest, "Sin mulas: empieza tu pareja con la ficha más alta, 6-6"},
    {kYouOpenThisRound, "Abres tú esta mano"},
    {kOpponentOpensThisRound, "Tu rival abre esta mano"},
    {kPartnerOpensThisRound, "Tu pareja abre esta mano"},
    {kTurnMarkerYou, "Tu turno"},
    {kTurnMarkerOpponent, "Tu rival está pensando..."},
    {kTurnMarkerPartner, "Tu pareja está pensando..."},
    {kBoneyardTapToDraw, "Toca una ficha para robarla"},
    {kDragOntoTarget, "Arrastra la ficha a un destino marcado"},
    {kTargetLabel, "Meta"},
    {kHowToPlay, "Cómo se juega"},
    {kHowToPlayDraw,
     "Cada jugador recibe 7 fichas; la mula más alta abre la primera mano.\n\n"
     "Pon una ficha cuyo extremo coincida con un extremo abierto de la fila.\n\n"
     "¿No tienes jugada? Roba del pozo hasta que puedas jugar.\n\n"
     "Pon tu última ficha para ganar la mano: sumas los puntos que quedan en las otras "
     "manos. Si nadie puede jugar, gana quien tenga menos puntos.\n\n"
     "Gana la partida quien llegue primero a 100 puntos."},
    {kHowToPlayBlock,
     "Cada jugador recibe 7 fichas; la mula más alta abre la primera mano.\n\n"
     "Pon una ficha cuyo extremo coincida con un extremo abierto de la fila.\n\n"
     "No hay pozo: si no tienes jugada, pasas.\n\n"
     "Pon tu última ficha para ganar la mano: sumas los puntos que quedan en las otras "
     "manos. Si nadie puede jugar, gana quien tenga menos puntos.\n\n"
     "Gana la partida quien llegue primero a 100 puntos."},
    {kHowToPlayAllFives,
     "Se juega como Robar: roba del pozo cuando no puedas jugar.\n\n"
     "La primera mula es el spinner: se le pegan fichas por sus cuatro lados.\n\n"
     "Cuando los extremos abiertos suman un múltiplo de 5, anotas esa suma al momento. "
     "Arrastra la ficha hasta un destino para ponerla.\n\n"
     "Ganar una mano suma los puntos de las otras manos, redondeados a un múltiplo de 5.\n\n"
     "Gana la partida quien llegue primero a 150 puntos."},
    {kNewMatchTitle, "Nueva partida"},
    {kReplaceSavedMatch, "Una partida nueva reemplaza la partida guardada de este modo."},
    {kReplace, "Reemplazar"},
    {kCancel, "Cancelar"},
};

// Portuguese as played in Brazil: "pedra" for a tile, "carroça" for a double, "monte" for the
// boneyard, "bater" for going out, "trancar" for a blocked game.
constexpr TextEntry kPortuguese[] = {
    {kFirstPlayerHighestDouble, "Começa quem tiver a carroça mais alta"},
    {kYouPass, "Nenhuma jogada possível\nVocê tem que passar"},
    {kOpponentPasses, "Nenhuma jogada possível\nSeu adversário tem que passar"},
    {kSpinnerLaid, "O spinner está na mesa.\nEle pode receber 4 pedras"},
    {kBoneyardOpened, ""},
    {kDominoWon, "Bateu!\nVocê venceu esta rodada!"},
    {kDominoLost, "Bateram!\nVocê perdeu esta rodada"},
    {kFirstPlayerMostDots, "Sem carroças, começa a pedra com mais pontos"},
    {kBlockedTwoPlayers, "Trancou! Vence quem tiver menos pontos nas pedras"},
    {kBlockedTeams, "Trancou! Vence a dupla com menos pontos nas pedras"},
    {kYourTurn, "É a sua vez"},
    {kThisRound, "Esta rodada"},
    {kYourPoints, "Seus\npontos"},
    {kYourOpponent, "Seu\nadversário"},
    {kTotal, "Total"},
    {kRoundEnd, "Fim da rodada"},
    {kHandEndBanner, ""},
    {kHandEndBannerAllFives, ""},
    {kTargetRule, "Vence quem chegar primeiro a 100 pontos"},
    {kOpponentDraws, ""},
    {kYou, "Você"},
    {kOpponent, "Adversário"},
    {kYouWon, "Você venceu!"},
    {kYouLose, "Você perdeu"},
    {kYouScore, "10 é múltiplo de 5.\nVocê marca!"},
    {kOpponentScores, "10 é múltiplo de 5.\nO adversário marca!"},
    {kLoading, "Carregando..."},
    {kGameTitle, "Dominó"},
    {kModeDraw, "Comprar"},
    {kModeBlock, "Bloqueio"},
    {kModeAllFives, "Múltiplos de 5"},
    {kNewMatch, "Nova partida"},
    {kResume, "Continuar"},
    {kTableDesigns, "Mesa"},
    {kTileDesigns, "Pedras"},
    {kNever, "Nunca"},
    {kLater, "Depois"},
    {kSend, "Enviar"},
    {kOk, "OK"},
    {kRateTitle, "Avalie o jogo"},
    {kRatePrompt, "Está gostando do jogo?\nConte pra gente com algumas estrelas!"},
    {kRound, "Rodada"},
    {kBoneyard, "Monte"},
    {kPaused, "Pausado"},
    {kMenu, "Menu"},
    {kContinue, "Continuar"},
    {kMatchWon, "Você venceu!"},
    {kMatchLost, "Você perdeu"},
    {kNewMatchAfterEnd, "Nova partida"},
    {kJustNow, "agora mesmo"},
    {kMinuteAgo, "há 1 minuto"},
    {kMinutesAgo, "há {n} minutos"},
    {kHourAgo, "há 1 hora"},
    {kHoursAgo, "há {n} horas"},
    {kDayAgo, "há 1 dia"},
    {kDaysAgo, "há {n} dias"},
    {kLanguageName, "Português"},
    {kLanguageLabel, "Idioma"},
    {kSayPip0, "branco"},
    {kSayPip0 + 1, "um"},
    {kSayPip0 + 2, "dois"},
    {kSayPip0 + 3, "três"},
    {kSayPip0 + 4, "quatro"},
    {kSayPip0 + 5, "cinco"},
    {kSayPip0 + 6, "seis"},
    {kSayTile, "{a}-{b}"},
    {kSayDouble, "carroça de {a}"},
    {kSayYouLaid, "Você jogou {tile} no {n}"},
    {kSayOpponentLaid, "O adversário jogou {tile} no {n}"},
    {kSayPartnerLaid, "Seu parceiro jogou {tile} no {n}"},
    {kSayYouStarted, "Você saiu com {tile}"},
    {kSayOpponentStarted, "O adversário saiu com {tile}"},
    {kSayPartnerStarted, "Seu parceiro saiu com {tile}"},
    {kSayYouDrew, "Você comprou {tile}"},
    {kSayOpponentDrew, "O adversário comprou uma pedra"},
    {kSayPartnerDrew, "Seu parceiro comprou uma pedra"},
    {kSayYouPass, "Você passa"},
    {kSayOpponentPasses, "O adversário passa"},
    {kSayPartnerPasses, "Seu parceiro passa"},
    {kSayYourTurn, "Sua vez"},
    {kSayOpponentsTurn, "Vez do adversário"},
    {kSayPartnersTurn, "Vez do seu parceiro"},
    {kSayYouScore, "Você marca {n}"},
    {kSayOpponentScores, "O adversário marca {n}"},
    {kSayScores, "Placar: você {a}, adversário {b}"},
    {kSayMatchWon, "Você venceu a partida"},
    {kSayMatchLost, "Você perdeu a partida"},
    {kSayCanGo, "{tile}, vai no {n}"},
    {kSayCanGoEither, "{tile}, vai no {n} ou no {m}"},
    {kSayCanGoPlaces, "{tile}, vai em {count} lugares"},
    {kSayStartsTheBoard, "{tile}, abre a mesa"},
    {kSayOnThe, "no {n}"},
    {kSayBoneyardTile, "pedra do monte {n} de {count}"},
    {kPlayersChoice, "Jogadores"},
    {kLevelChoice, "Nível"},
    {kLevelEasy, "Fácil"},
    {kLevelMedium, "Médio"},
    {kLevelHard, "Difícil"},
    {kYouAndPartner, "Você e parceiro"},
    {kOpponents, "Adversários"},
    {kStoreNoticeTitle, "Não guardado"},
    {kStoreSaveFailed,
     "Não foi possível guardar o seu progresso neste dispositivo. As estrelas, as definições e "
     "a partida em curso podem perder-se ao sair."},
    {kStoreNotSaving,
     "Não foi possível ler o seu progresso guardado. Fica intacto, o jogo usa as definições "
     "padrão e desta vez nada será guardado."},
    {kStoreReadOnly,
     "O seu ficheiro de progresso é só de leitura. Fica como está e desta vez nada será "
     "guardado."},
    {kYouStartWithDouble, "Você começa com a 6-6"},
    {kOpponentStartsWithDouble, "O adversário começa com a 6-6"},
    {kPartnerStartsWithDouble, "Seu parceiro começa com a 6-6"},
    {kYouStartWithHeaviest, "Sem buchas: você começa com a peça mais alta, 6-6"},
    {kOpponentStartsWithHeaviest, "Sem buchas: o adversário começa com a peça mais alta, 6-6"},
    {kPartnerStartsWithHeaviest, "Sem buchas: seu parceiro começa com a peça mais alta, 6-6"},
    {kYouOpenThisRound, "Você abre esta rodada"},
    {kOpponentOpensThisRound, "O adversário abre esta rodada"},
    {kPartnerOpensThisRound, "Seu parceiro abre esta rodada"},
    {kTurnMarkerYou, "Sua vez"},
    {kTurnMarkerOpponent, "Adversário pensando..."},
    {kTurnMarkerPartner, "Parceiro pensando..."},
    {kBoneyardTapToDraw, "Toque numa peça para comprá-la"},
    {kDragOntoTarget, "Arraste a peça até um destino marcado"},
    {kTargetLabel, "Meta"},
    {kHowToPlay, "Como jogar"},
    {kHowToPlayDraw,
     "Cada jogador recebe 7 pedras; a bucha mais alta abre a primeira mão.\n\n"
     "Jogue uma pedra cuja ponta combine com uma ponta aberta da fila.\n\n"
     "Sem jogada? Compre do monte até poder jogar.\n\n"
     "Jogue sua última pedra para ganhar a mão: você marca os pontos que restam nas outras "
     "mãos. Se ninguém puder jogar, ganha quem tiver menos pontos.\n\n"
     "Quem chegar primeiro a 100 pontos ganha a partida."},
    {kHowToPlayBlock,
     "Cada jogador recebe 7 pedras; a bucha mais alta abre a primeira mão.\n\n"
     "Jogue uma pedra cuja ponta combine com uma ponta aberta da fila.\n\n"
     "Não há monte: sem jogada, você passa.\n\n"
     "Jogue sua última pedra para ganhar a mão: você marca os pontos que restam nas outras "
     "mãos. Se ninguém puder jogar, ganha quem tiver menos pontos.\n\n"
     "Quem chegar primeiro a 100 pontos ganha a partida."},
    {kHowToPlayAllFives,
     "Joga-se como no modo Comprar: compre do monte quando não puder jogar.\n\n"
     "A primeira bucha é o spinner: recebe pedras nos quatro lados.\n\n"
     "Quando as pontas abertas somam um múltiplo de 5, você marca essa soma na hora. "
     "Arraste a pedra até um destino para jogá-la.\n\n"
     "Ganhar uma mão marca os pontos das outras mãos, arredondados a um múltiplo de 5.\n\n"
     "Quem chegar primeiro a 150 pontos ganha a partida."},
    {kNewMatchTitle, "Nova partida"},
    {kReplaceSavedMatch, "Uma nova partida substitui a partida salva neste modo."},
    {kReplace, "Substituir"},
    {kCancel, "Cancelar"},
};

// French: "manche" for a hand, "la pioche" for the boneyard, "bloqué" for a blocked game; a
// space before "!" and "?" as French is written.
constexpr TextEntry kFrench[] = {
    {kFirstPlayerHighestDouble, "Le joueur qui a le plus gros double commence"},
    {kYouPass, "Aucun coup possible\nVous devez passer"},
    {kOpponentPasses, "Aucun coup possible\nVotre adversaire doit passer"},
    {kSpinnerLaid, "Le spinner est posé.\nOn peut y raccorder 4 dominos"},
    {kBoneyardOpened, ""},
    {kDominoWon, "Domino !\nVous gagnez cette manche !"},
    {kDominoLost, "Domino !\nVous perdez cette manche"},
    {kFirstPlayerMostDots, "Sans double, le domino qui a le plus de points commence"},
    {kBlockedTwoPlayers, "Bloqué ! Le joueur qui a le moins de points en main gagne"},
    {kBlockedTeams, "Bloqué ! L'équipe qui a le moins de points en main gagne"},
    {kYourTurn, "À vous de jouer"},
    {kThisRound, "Cette manche"},
    {kYourPoints, "Vos\npoints"},
    {kYourOpponent, "Votre\nadversaire"},
    {kTotal, "Total"},
    {kRoundEnd, "Fin de la manche"},
    {kHandEndBanner, ""},
    {kHandEndBannerAllFives, ""},
    {kTargetRule, "Le premier à 100 points gagne la partie"},
    {kOpponentDraws, ""},
    {kYou, "Vous"},
    {kOpponent, "Adversaire"},
    {kYouWon, "Vous avez gagné !"},
    {kYouLose, "Vous avez perdu"},
    {kYouScore, "10 est un multiple de 5.\nVous marquez !"},
    {kOpponentScores, "10 est un multiple de 5.\nL'adversaire marque !"},
    {kLoading, "Chargement..."},
    {kGameTitle, "Dominos"},
    {kModeDraw, "Pioche"},
    {kModeBlock, "Blocage"},
    {kModeAllFives, "Multiples de 5"},
    {kNewMatch, "Nouvelle partie"},
    {kResume, "Reprendre"},
    {kTableDesigns, "Table"},
    {kTileDesigns, "Dominos"},
    {kNever, "Jamais"},
    {kLater, "Plus tard"},
    {kSend, "Envoyer"},
    {kOk, "OK"},
    {kRateTitle, "Notez le jeu"},
    {kRatePrompt, "Le jeu vous plaît ?\nDites-le-nous en quelques étoiles !"},
    {kRound, "Manche"},
    {kBoneyard, "Pioche"},
    {kPaused, "Pause"},
    {kMenu, "Menu"},
    {kContinue, "Continuer"},
    {kMatchWon, "Gagné !"},
    {kMatchLost, "Perdu"},
    {kNewMatchAfterEnd, "Nouvelle partie"},
    {kJustNow, "à l'instant"},
    {kMinuteAgo, "il y a 1 minute"},
    {kMinutesAgo, "il y a {n} minutes"},
    {kHourAgo, "il y a 1 heure"},
    {kHoursAgo, "il y a {n} heures"},
    {kDayAgo, "il y a 1 jour"},
    {kDaysAgo, "il y a {n} jours"},
    {kLanguageName, "Français"},
    {kLanguageLabel, "Langue"},
    {kSayPip0, "blanc"},
    {kSayPip0 + 1, "un"},
    {kSayPip0 + 2, "deux"},
    {kSayPip0 + 3, "trois"},
    {kSayPip0 + 4, "quatre"},
    {kSayPip0 + 5, "cinq"},
    {kSayPip0 + 6, "six"},
    {kSayTile, "{a}-{b}"},
    {kSayDouble, "double {a}"},
    {kSayYouLaid, "Vous avez posé {tile} sur le {n}"},
    {kSayOpponentLaid, "L'adversaire a posé {tile} sur le {n}"},
    {kSayPartnerLaid, "Votre partenaire a posé {tile} sur le {n}"},
    {kSayYouStarted, "Vous ouvrez avec {tile}"},
    {kSayOpponentStarted, "L'adversaire ouvre avec {tile}"},
    {kSayPartnerStarted, "Votre partenaire ouvre avec {tile}"},
    {kSayYouDrew, "Vous piochez {tile}"},
    {kSayOpponentDrew, "L'adversaire pioche un domino"},
    {kSayPartnerDrew, "Votre partenaire pioche un domino"},
    {kSayYouPass, "Vous passez"},
    {kSayOpponentPasses, "L'adversaire passe"},
    {kSayPartnerPasses, "Votre partenaire passe"},
    {kSayYourTurn, "À vous de jouer"},
    {kSayOpponentsTurn, "À l'adversaire de jouer"},
    {kSayPartnersTurn, "À votre partenaire de jouer"},
    {kSayYouScore, "Vous marquez {n}"},
    {kSayOpponentScores, "L'adversaire marque {n}"},
    {kSayScores, "Score : vous {a}, adversaire {b}"},
    {kSayMatchWon, "Vous avez gagné la partie"},
    {kSayMatchLost, "Vous avez perdu la partie"},
    {kSayCanGo, "{tile}, se pose sur le {n}"},
    {kSayCanGoEither, "{tile}, se pose sur le {n} ou le {m}"},
    {kSayCanGoPlaces, "{tile}, se pose à {count} endroits"},
    {kSayStartsTheBoard, "{tile}, ouvre le jeu"},
    {kSayOnThe, "sur le {n}"},
    {kSayBoneyardTile, "domino de la pioche {n} sur {count}"},
    {kPlayersChoice, "Joueurs"},
    {kLevelChoice, "Niveau"},
    {kLevelEasy, "Facile"},
    {kLevelMedium, "Moyen"},
    {kLevelHard, "Difficile"},
    {kYouAndPartner, "Vous et partenaire"},
    {kOpponents, "Adversaires"},
    {kStoreNoticeTitle, "Non enregistré"},
    {kStoreSaveFailed,
     "Votre progression n'a pas pu être enregistrée sur cet appareil. Les étoiles, les réglages "
     "et la partie en cours peuvent être perdus en quittant."},
    {kStoreNotSaving,
     "Votre progression enregistrée n'a pas pu être lue. Elle est conservée intacte, le jeu "
     "utilise les réglages par défaut et rien ne sera enregistré cette fois."},
    {kStoreReadOnly,
     "Votre fichier de progression est en lecture seule. Il est conservé tel quel et rien ne "
     "sera enregistré cette fois."},
    {kYouStartWithDouble, "Vous commencez avec le 6-6"},
    {kOpponentStartsWithDouble, "Votre adversaire commence avec le 6-6"},
    {kPartnerStartsWithDouble, "Votre partenaire commence avec le 6-6"},
    {kYouStartWithHeaviest, "Pas de double : vous commencez avec le plus fort, 6-6"},
    {kOpponentStartsWithHeaviest,
     "Pas de double : votre adversaire commence avec le plus fort, 6-6"},
    {kPartnerStartsWithHeaviest,
     "Pas de double : votre partenaire commence avec le plus fort, 6-6"},
    {kYouOpenThisRound, "Vous ouvrez cette manche"},
    {kOpponentOpensThisRound, "Votre adversaire ouvre cette manche"},
    {kPartnerOpensThisRound, "Votre partenaire ouvre cette manche"},
    {kTurnMarkerYou, "À vous"},
    {kTurnMarkerOpponent, "L'adversaire réfléchit..."},
    {kTurnMarkerPartner, "Le partenaire réfléchit..."},
    {kBoneyardTapToDraw, "Touchez un domino pour le piocher"},
    {kDragOntoTarget, "Faites glisser le domino sur une cible"},
    {kTargetLabel, "Objectif"},
    {kHowToPlay, "Comment jouer"},
    {kHowToPlayDraw,
     "Chaque joueur reçoit 7 dominos ; le double le plus fort ouvre la première manche.\n\n"
     "Posez un domino dont un bout correspond à un bout libre de la chaîne.\n\n"
     "Pas de coup ? Piochez jusqu'à pouvoir jouer.\n\n"
     "Posez votre dernier domino pour gagner la manche : vous marquez les points restés dans "
     "les autres mains. Si personne ne peut jouer, le moins de points gagne.\n\n"
     "Le premier à 100 points gagne la partie."},
    {kHowToPlayBlock,
     "Chaque joueur reçoit 7 dominos ; le double le plus fort ouvre la première manche.\n\n"
     "Posez un domino dont un bout correspond à un bout libre de la chaîne.\n\n"
     "Pas de pioche : sans coup, vous passez.\n\n"
     "Posez votre dernier domino pour gagner la manche : vous marquez les points restés dans "
     "les autres mains. Si personne ne peut jouer, le moins de points gagne.\n\n"
     "Le premier à 100 points gagne la partie."},
    {kHowToPlayAllFives,
     "Comme en Pioche : piochez quand vous ne pouvez pas jouer.\n\n"
     "Le premier double est le spinner : il prend des dominos sur ses quatre côtés.\n\n"
     "Quand les bouts libres font un multiple de 5, vous marquez cette somme aussitôt. "
     "Faites glisser le domino sur une cible pour le poser.\n\n"
     "Une manche gagnée marque les points des autres mains, arrondis à un multiple de 5.\n\n"
     "Le premier à 150 points gagne la partie."},
    {kNewMatchTitle, "Nouvelle partie"},
    {kReplaceSavedMatch, "Une nouvelle partie remplace la partie enregistrée de ce mode."},
    {kReplace, "Remplacer"},
    {kCancel, "Annuler"},
};

}  // namespace

// The code must match exactly, in lower case and without a region: "es" gives the Spanish table,
// but "ES" and "es_MX" give an empty span, so a full locale name has to go through
// LanguageForLocale first. The span copies no entries; it points into a constant array that lives
// as long as the program, so a caller may keep it. Entries come in the order they are written
// above. Nothing here checks for a missing or repeated key, so a new text needs its own row in
// each table.
std::span<const TextEntry> TranslationOf(std::string_view code) {
    // The array's length goes into the span by itself, so a row added to the table needs no count
    // changed here. The words for the pips depend on key arithmetic: the number of pips is added
    // to kSayPip0, so 0 is "blanca" and 4, at kSayPip0 + 4, is "cuatro". The seven keys from
    // kSayPip0 to kSayPip0 + 6 therefore have to stay next to one another, with no other key
    // numbered between them.
    if (code == "es") return kSpanish;
    // Spoken lines are stored as whole sentences with placeholders, not as pieces to join, because
    // the words around a value differ by language. With {a} filled by the word for five,
    // kSayDouble reads "doble cinco" in Spanish, "carroça de cinco" here and "double cinq" in
    // French. Code that joined a fixed word and a number could not give all three.
    if (code == "pt") return kPortuguese;
    // The numbers in the how-to-play pages are typed into the sentences and are not placeholders:
    // 7 tiles each, 100 points for Draw and Block, 150 for All Fives. If one of these rules
    // changes in the game, the text has to be changed by hand in each table. The long pages are
    // written as neighbouring string literals that the language joins with nothing between them,
    // so the space before a closing quote keeps two words apart, and "\n\n" leaves a blank line
    // between paragraphs.
    if (code == "fr") return kFrench;
    // A code without a table, the empty code included, gives a span of length zero and no error. A
    // loop over it simply runs no times, and a caller that must tell the cases apart can test
    // empty(). A code added to kLanguageCodes also ends up here until it gets its own table and
    // its own test above.
    return {};
}

// Keeps just the language of the locale, in lower case, and looks it up in kLanguageCodes.
// "pt_BR.UTF-8@euro" is cut at the "_" in position 2 and becomes "pt"; "FR-ca" becomes "FR" and
// then "fr". The region plays no part, so "pt_BR" and "pt_PT" get the same answer. The result is
// an entry of kLanguageCodes whatever the input, so it can go straight to TranslationOf; this
// needs the list to have at least one entry.
std::string_view LanguageForLocale(std::string_view locale) {
    // The language is the part before the region, the encoding and the modifier:
    // "pt_BR.UTF-8@euro", "fr-CA".
    const size_t end = locale.find_first_of("_-.@");
    // The cut falls at whichever separator comes first in the text, not first in the set:
    // "zh-Hant-TW" is cut at its first "-", and "ca@valencia" at the "@". Without a separator end
    // is npos, and substr then runs to the end of the text, so a bare "es" stays whole. An empty
    // locale, or one that begins with a separator, leaves lang empty. The string is a copy because
    // the next step changes its letters, which a string_view does not allow.
    std::string lang(locale.substr(0, end));
    // The comparison below is case sensitive, so "ES" would otherwise miss "es". The inner cast is
    // needed because tolower accepts only values that fit an unsigned char, or EOF: where plain
    // char is signed, a byte above 127 would arrive as a negative number, which is undefined
    // behaviour. The outer cast turns the int result back into a char. Changing one byte at a time
    // is enough for language codes, which are plain ASCII letters.
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole of lang has to equal a code, so a longer language such as "est" is not taken for
    // "es" because of its first letters. The value returned is code, which views the text held by
    // kLanguageCodes, and not lang: lang is destroyed when the function returns, and a view of it
    // would point at freed memory.
    for (std::string_view code : kLanguageCodes)
        if (lang == code) return code;
    // The first entry is the fallback, so the order of kLanguageCodes matters: moving another code
    // to the front changes the language for every locale that matches nothing. An empty locale
    // comes here unless the list has an empty code. So do "C" and "POSIX", the names systems use
    // for no particular language, which have become "c" and "posix" by now, as long as the list
    // does not hold them.
    return kLanguageCodes[0];
}
