/*
 * Puts up a still picture with the app icon and a text, then runs one routine that hands over to
 * the menu. Awake builds the widgets, Start starts LoadMenu, and the preferences store carries a
 * flag across the change of scene.
 */
#include "shell/loading_scene.h"

#include "art/sprites.h"
#include "kit/widgets.h"
#include "platform/app.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/language.h"
#include "table/prefs_keys.h"
#include "table/scene_numbers.h"

LoadingScene::LoadingScene(plat::PrefsStore& prefs, plat::AppServices& services,
                           std::function<void()> ensureServices, int backgroundSprite)
    : prefs_(prefs),
      services_(services),
      ensureServices_(std::move(ensureServices)),
      backgroundSprite_(backgroundSprite) {}

LoadingScene::~LoadingScene() {
    // LoadMenu touches prefs_ after its wait, so it must not outlive the scene.
    StopAllRoutines();
}

void LoadingScene::Awake() {
    // Text reads the text table, which is one of these services, so they must exist before the
    // widgets are built.
    if (ensureServices_) ensureServices_();
    canvas().SetScreenSize(engine().screenSize());
    plat::Widget* root = &canvas().root();
    plat::Widget* bg = kit::Stretch(root, "background");
    plat::Image* img = bg->AddImage();
    img->sprite = backgroundSprite_;
    img->raycastTarget = false;
    kit::ImageNode(root, "app_icon", art::kSpriteAppIcon, {180, 180}, {0, 60});
    kit::TextNode(root, "loading_text", {400, 50}, {0, -80}, 30, plat::kWhite,
                  Text(texts::kLoading));
}

void LoadingScene::Start() {
    services_.Info("Tracking permission status is not looked up on this platform.");
    StartRoutine(LoadMenu());
}

plat::Routine LoadingScene::LoadMenu() {
    co_await plat::wait_seconds(0.5f);
    prefs_.SetInt(keys::kAppOpenAds, 1);
    prefs_.Save();
    engine().scenes().LoadScene(kMenuScene);
}
