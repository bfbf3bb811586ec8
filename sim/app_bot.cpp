/*
 * Turns the current screen into at most one press per call, except during play at the table, which
 * it hands to table_. Act looks for an open prompt first, then picks the menu or table routine by
 * scene index. Two gates pace the presses: cooldownFrames_, counted down once per call, and
 * readyAt_, a moment in app time set by Pause. SceneLoaded has to run at each scene change,
 * because the plans, counters and gestures kept between calls belong to one scene.
 */
#include "sim/app_bot.h"

#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/menu_scene.h"
#include "shell/message_box.h"
#include "table/scene_numbers.h"
#include "table/table_scene.h"

AppBot::AppBot(base::Random& random, BotPolicy policy, int fixedMode)
    : random_(random), table_(random, policy), fixedMode_(fixedMode) {
    // ActOnTable makes the choice between restart and menu at a match's end itself, so only the
    // continue press is left to table_.
    table_.pressContinue = true;
    table_.pressRestart = false;
}

// readyAt_ is kept, so a pause begun by the press that led here still holds in the new scene. A
// handSeen_ of -1 makes the first hand count as new.
void AppBot::SceneLoaded(int index) {
    sceneIndex_ = index;
    table_.Reset();
    cooldownFrames_ = 0;
    designTried_ = false;
    designTaps_ = 0;
    plan_ = Plan::None;
    handSeen_ = -1;
}

void AppBot::Tap(plat::Engine& engine, const plat::Widget* w) {
    // Canvas units become screen units: a widget at (100, 50) with scale factor 2 is touched at
    // (200, 100).
    const plat::Vec2 p = w->canvasPosition() * w->canvas()->scaleFactor();
    engine.input().PushTouchDown(p);
    engine.input().PushTouchUp(p);
    cooldownFrames_ = 3;
}

void AppBot::Pause(plat::Engine& engine, double lo, double hi) {
    // With lo 0.4, hi 1.5 and a draw of 500, the wait is 0.4 + 0.55 = 0.95 seconds.
    const double span = (hi - lo) * static_cast<double>(random_.Range(1000)) / 1000.0;
    readyAt_ = engine.time() + lo + span;
}

// Asking also counts a frame down, so call this at most once per frame. After a tap three calls
// return true, and the fourth looks at the clock.
bool AppBot::Waiting(plat::Engine& engine) {
    if (cooldownFrames_ > 0) {
        --cooldownFrames_;
        return true;
    }
    return engine.time() < readyAt_;
}

std::optional<std::string> AppBot::Act(plat::Engine& engine) {
    if (AlertMessageBox::IsShowingDialog()) {
        // The pause is set once per prompt; setting it on each frame would keep moving readyAt_
        // ahead and the prompt would never be answered.
        if (!promptSeen_) {
            promptSeen_ = true;
            Pause(engine, 0.4, 1.5);  // reading the prompt
        }
        if (!Waiting(engine)) AnswerPrompt(engine);
        return std::nullopt;
    }
    promptSeen_ = false;
    plat::Scene* scene = engine.scenes().current();
    if (!scene || !scene->started()) return std::nullopt;
    if (engine.scenes().currentIndex() == kMenuScene) {
        if (!Waiting(engine)) ActOnMenu(engine, *static_cast<MenuScene*>(scene));
        return std::nullopt;
    }
    // Waiting is not asked here: ActOnTable counts the cooldown itself and checks readyAt_ only
    // for the match end and the settings panel, so a pause does not hold up play.
    if (engine.scenes().currentIndex() == kTableScene)
        return ActOnTable(engine, *static_cast<TableScene*>(scene));
    return std::nullopt;
}

void AppBot::AnswerPrompt(plat::Engine& engine) {
    AlertMessageBox* box = AlertMessageBox::Instance;
    if (!box || !box->m_CurrentMessage) return;
    if (box->m_CurrentMessage->OnConfirm && !box->m_CurrentMessage->isRatePopup) {
        Tap(engine, Chance(50) ? box->SendButton : box->LaterButton);  // yes or no
        return;
    }
    if (!box->m_CurrentMessage->isRatePopup) {
        Tap(engine, box->LaterButton);  // the alert's "OK"
        return;
    }
    if (Chance(30)) {  // a star or two first, as people do
        plat::Widget* stars = box->starsHolder;
        if (stars && stars->childCount() > 0) {
            Tap(engine, stars->child(static_cast<size_t>(
                            random_.Range(static_cast<int>(stars->childCount())))));
            Pause(engine, 0.2, 0.6);
            return;
        }
    }
    // Send and Never get 10 percent each, Later 45 and the back key 35.
    const int r = random_.Range(100);
    if (r < 10) {
        Tap(engine, box->SendButton);
    } else if (r < 20) {
        Tap(engine, box->NeverButton);
    } else if (r < 65) {
        Tap(engine, box->LaterButton);
    } else {
        engine.input().PushBack();
        cooldownFrames_ = 3;
    }
}

void AppBot::ActOnMenu(plat::Engine& engine, MenuScene& scene) {
    MenuManager& m = scene.menuManager();
    MenuLayout& L = scene.layout();
    if (L.loadingContainer->activeSelf() || m.animatingContainer) return;
    if (L.designContainer->activeSelf()) {
        // The panel is closed at once in 40 percent of visits, after one pick in 24 and after two
        // in 36.
        if (designTaps_ < 2 && Chance(60)) {
            ++designTaps_;
            const size_t i = static_cast<size_t>(random_.Range(6));
            Tap(engine, Chance(50) ? L.bgBtns[i] : L.dominoesBtns[i]);
        } else {
            Tap(engine, L.designCloseButton);
        }
        Pause(engine, 0.2, 0.8);
        return;
    }
    if (L.newGameContainer->activeSelf()) {
        const bool canResume = L.newGameLoadSaveGameBtn->activeInHierarchy();
        Tap(engine, canResume && Chance(75) ? L.newGameLoadSaveGameBtn : L.newGameButton);
        return;
    }
    if (!designTried_) {
        // Set before the roll, so each menu visit rolls for the design panel only once.
        designTried_ = true;
        if (Chance(10)) {
            designTaps_ = 0;
            Tap(engine, L.designButton);
            Pause(engine, 0.3, 1.0);
            return;
        }
    }
    const int mode = fixedMode_ >= 0 ? fixedMode_ : random_.Range(3);
    Tap(engine, L.modeButtons[static_cast<size_t>(mode)]);
    Pause(engine, 0.3, 1.0);
}

std::optional<std::string> AppBot::ActOnTable(plat::Engine& engine, TableScene& scene) {
    GameManager& gm = scene.gameManager();
    TableLayout& L = scene.layout();
    if (cooldownFrames_ > 0) {
        --cooldownFrames_;
        return std::nullopt;
    }
    // A new hand: decide whether this one gets a visit to the settings panel. A panel already open
    // stays this hand's trip: the table may start (or resume) its hand only as a full-screen ad
    // closes, after the panel was opened.
    if (handSeen_ != gm.data().handCount) {
        handSeen_ = gm.data().handCount;
        if (plan_ != Plan::InSettings) {
            plan_ = Chance(20) ? Plan::OpenSettings : Plan::None;
            // Drawn even when no trip is planned; it is read only once the panel is open.
            leaveFromSettings_ = Chance(60);
        }
    }
    if (gm.gameEnded) {
        if (L.endOfGameContainer->activeSelf() && !gm.animatingContainer &&
            !L.loadingContainer->activeSelf() && engine.time() >= readyAt_) {
            Tap(engine, Chance(60) ? L.restartButton : L.endOfGameMenuButton);
            Pause(engine, 0.5, 1.0);
        }
        return std::nullopt;
    }
    if (plan_ == Plan::InSettings) {
        if (gm.animatingContainer || engine.time() < readyAt_) return std::nullopt;
        if (!gm.gamePaused) {  // closed meanwhile
            plan_ = Plan::None;
            return std::nullopt;
        }
        if (leaveFromSettings_) ++menuTripsMidHand;
        Tap(engine, leaveFromSettings_ ? L.settingsMenuButton : L.settingsResumeButton);
        plan_ = Plan::None;
        return std::nullopt;
    }
    // The settings trip starts between two of seat 0's gestures, so no drag is cut in two.
    if (plan_ == Plan::OpenSettings && table_.idle() && !gm.handEnded && !gm.animatingContainer &&
        !L.loadingContainer->activeSelf() && Chance(5)) {
        // The 5 percent roll is made only when the other conditions hold, so a planned trip waits
        // about 20 eligible calls on average, and the hand may end first.
        Tap(engine, L.settingsButton);
        ++settingsOpened;
        plan_ = Plan::InSettings;
        Pause(engine, 0.5, 2.0);
        return std::nullopt;
    }
    return table_.Act(engine, gm);
}
