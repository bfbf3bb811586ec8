// The web game: the app shell on the browser backend (platform/web), started through the app
// class exactly as the desktop game starts it. The page (web/index.html) loads
// platform/web/runtime.js and then this module; main() builds the game and hands the frame
// loop to the browser.
//
// The page also gets one small read-only hook for its browser test,
// window.__dominoes.state(): the scene, the menu's buttons (and the statistics panel's history
// while it is open), the table's turn, the local hand with each tile's place on the page,
// where the first legal move would be dropped, and how far the pause panel still has to rise.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/json.h"
#include "base/random.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/web/browser.h"
#include "platform/web/storage.h"
#include "shell/app.h"
#include "shell/menu_scene.h"
#include "shell/message_box.h"
#include "shell/stats_panel.h"
#include "table/table_scene.h"
#include "web_settings.h"

// clang-format off
EM_JS(void, dominoes_js_state, (const char* s), { Module.rt.stateText = UTF8ToString(s); });
EM_JS(double, dominoes_js_seed, (), { return Math.floor(Math.random() * 4294967296); });
// The browser's first preferred language ("pt-BR"), copied into out (size bytes); "" if none.
EM_JS(void, dominoes_js_language, (char* out, int size), {
    var lang = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    stringToUTF8(String(lang).slice(0, 35), out, size);
});
// clang-format on

namespace {

// Everything the game is made of; it lives as long as the page.
struct WebGame {
    plat::web::WebBackend backend;
    plat::Engine engine{backend.layout().gameSize()};
    plat::web::WebAppServices services;
    base::SystemClock clock;
    base::SeededRandom random;
    plat::web::JsLocalStorage storage;
    plat::web::WebAudioOutput audio;
    std::unique_ptr<DominoesApp> app;

    explicit WebGame(uint64_t seed) : random(seed) {}
};

WebGame* game = nullptr;

// A widget's pivot on the page, in CSS pixels from the canvas's top-left corner.
base::Json PagePoint(const plat::Widget& w) {
    const plat::Vec2 pixel = w.canvasPosition() * w.canvas()->scaleFactor();
    const plat::Vec2 css =
        game->backend.DrawableToCss(game->backend.layout().GameToDrawable(pixel));
    return base::Json::array({css.x, css.y});
}

base::Json PagePoint(plat::Vec2 enginePixel) {
    const plat::Vec2 css =
        game->backend.DrawableToCss(game->backend.layout().GameToDrawable(enginePixel));
    return base::Json::array({css.x, css.y});
}

void AddButton(base::Json& buttons, const char* name, const plat::Widget* w) {
    if (w && w->activeInHierarchy()) buttons[name] = PagePoint(*w);
}

base::Json TableState(GameManager& gm) {
    base::Json t;
    t["turn"] = gm.playerTurn;
    t["laid"] = gm.Chain().layed_ids.size();
    t["handEnded"] = gm.handEnded;
    t["gameEnded"] = gm.gameEnded;
    t["paused"] = gm.gamePaused;
    base::Json hand = base::Json::array();
    const std::vector<int> none;
    for (int id : gm.players.empty() ? none : gm.players[0].idsInHand) {
        auto w = gm.dominosUIRects.find(id);
        if (w == gm.dominosUIRects.end()) continue;
        base::Json tile;
        tile["id"] = id;
        tile["at"] = PagePoint(*w->second);
        tile["playable"] = gm.possibleMoves.contains(id);
        hand.push_back(tile);
    }
    t["hand"] = hand;
    t["seats"] = gm.players.size();
    const TableLayout& L = gm.layout();
    if (L.youLabel && L.opponentLabel && L.levelText)
        t["topBar"] = {{"you", L.youLabel->text},
                       {"opponent", L.opponentLabel->text},
                       {"level", L.levelText->text}};
    // Where a drag of the first legal move would be let go: on its first target (kept above
    // the hand area), or over the middle of an empty board.
    if (gm.playerTurn == 0 && !gm.possibleMoves.empty()) {
        const auto& [tile, targets] = gm.possibleMoves.front();
        const plat::Vec2 screen = game->engine.screenSize();
        plat::Vec2 drop{screen.x * 0.5f, screen.y * 0.55f};
        if (!targets.empty() && targets.front() >= 0) {
            const plat::Vec3 p = gm.tileObjects[targets.front()].trans->position();
            const plat::Vec3 s = gm.SceneCamera().WorldToScreenPoint(p);
            const float minY =
                (gm.minValidDropY + gm.widthDominoMainPlayerUI) / gm.screenSizeUI.y * screen.y;
            drop = {s.x, std::max(s.y, minY)};
        }
        t["move"] = {{"tile", tile}, {"at", PagePoint(drop)}};
    }
    return t;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void web_state() {
    if (!game) return;
    base::Json s;
    plat::SceneManager& scenes = game->engine.scenes();
    plat::Scene* scene = scenes.current();
    s["scene"] = scenes.currentIndex();
    s["ready"] = scene && scene->started() && !scenes.loadPending();
    s["sound"] = game->app->data().hasSound;
    s["music"] = game->app->data().hasMusic;
    s["dialog"] = AlertMessageBox::IsShowingDialog();
    base::Json buttons = base::Json::object();
    if (auto* menu = dynamic_cast<MenuScene*>(scene)) {
        const MenuLayout& L = menu->layout();
        const char* modes[] = {"draw", "block", "allfives"};
        for (int i = 0; i < 3; ++i) AddButton(buttons, modes[i], L.modeButtons[i]);
        AddButton(buttons, "newGame", L.newGameButton);
        AddButton(buttons, "resume", L.newGameLoadSaveGameBtn);
        AddButton(buttons, "players2", L.playersButtons[0]);
        AddButton(buttons, "players4", L.playersButtons[1]);
        const char* levels[] = {"easy", "medium", "hard"};
        for (size_t i = 0; i < L.levelButtons.size(); ++i)
            AddButton(buttons, levels[i], L.levelButtons[i]);
        AddButton(buttons, "sound", L.soundButton);
        AddButton(buttons, "music", L.musicButton);
        AddButton(buttons, "howToPlay", L.howToPlayButton);
        AddButton(buttons, "rulesClose", L.howToPlay.closeButton);
        s["busy"] = menu->menuManager().animatingContainer;
        // The statistics panel: its button, and while it is open the mode and history shown.
        if (StatsPanel* stats = menu->menuManager().statsPanel()) {
            AddButton(buttons, "stats", stats->openButton);
            if (stats->isOpen()) {
                base::Json history = base::Json::array();
                for (const plat::Text* row : stats->historyRows)
                    if (!row->text.empty()) history.push_back(row->text);
                s["stats"] = {{"mode", stats->mode()}, {"history", history}};
            }
        }
        s["modePanel"] = L.newGameContainer->activeSelf();
        s["designPanel"] = L.designContainer->activeSelf();
        s["rules"] = L.howToPlay.open();
    }
    if (auto* table = dynamic_cast<TableScene*>(scene)) {
        const TableLayout& L = table->layout();
        AddButton(buttons, "settings", L.settingsButton);
        AddButton(buttons, "settingsHelp", L.settingsHelpButton);
        AddButton(buttons, "settingsSound", L.settingsSoundButton);
        AddButton(buttons, "settingsMusic", L.settingsMusicButton);
        AddButton(buttons, "rulesClose", L.howToPlay.closeButton);
        s["pausePanel"] = L.settingsContainer->activeSelf();
        // How far the pause panel's body is below its resting place (0 at rest), so a test
        // can follow its slide frame by frame.
        s["pausePanelBelow"] = L.settingsBody ? 0.0f - L.settingsBody->anchoredPosition.y : 0.0f;
        s["rules"] = L.howToPlay.open();
        s["busy"] = table->gameManager().animatingContainer;
    }
    // The message box on screen, and its buttons (a question's two: cancel and confirm).
    s["dialog"] = AlertMessageBox::IsShowingDialog();
    if (AlertMessageBox* box = AlertMessageBox::Instance) {
        AddButton(buttons, "dialogCancel", box->LaterButton);
        AddButton(buttons, "dialogConfirm", box->SendButton);
    }
    s["buttons"] = buttons;
    if (auto* table = dynamic_cast<TableScene*>(scene)) {
        s["table"] = TableState(table->gameManager());
        AddButton(buttons, "matchMenu", table->layout().endOfGameMenuButton);
        s["buttons"] = buttons;
    }
    dominoes_js_state(s.dump().c_str());
}

int main() {
    const uint64_t seed =
        static_cast<uint64_t>(dominoes_js_seed()) ^
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    game = new WebGame(seed);

    AppEnvironment env;
    env.engine = &game->engine;
    env.random = &game->random;
    env.clock = &game->clock;
    env.prefsMedium = std::make_unique<plat::web::LocalStorageMedium>(
        game->storage, plat::web::kPrefsStorageKey, game->clock);
    env.services = &game->services;
    env.adSdk = nullptr;  // no ad network on the web
    env.audioOutput = &game->audio;
    env.settingsText = kEmbeddedSettings;
    char language[36] = {};
    dominoes_js_language(language, sizeof language);
    env.locale = language;
    game->app = std::make_unique<DominoesApp>(std::move(env));
    game->app->Launch();
    game->backend.Run(game->engine, game->services, {});
    return 0;
}
