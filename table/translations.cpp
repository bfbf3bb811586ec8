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
};

}  // namespace

std::span<const TextEntry> TranslationOf(std::string_view code) {
    if (code == "es") return kSpanish;
    if (code == "pt") return kPortuguese;
    if (code == "fr") return kFrench;
    return {};
}

std::string_view LanguageForLocale(std::string_view locale) {
    // The language is the part before the region, the encoding and the modifier:
    // "pt_BR.UTF-8@euro", "fr-CA".
    const size_t end = locale.find_first_of("_-.@");
    std::string lang(locale.substr(0, end));
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view code : kLanguageCodes)
        if (lang == code) return code;
    return kLanguageCodes[0];
}
