#pragma once
// The loading scene (scene 0): shown at launch; it makes sure the long-lived services exist,
// waits half a second, leaves the app-open chance for the menu ("AppOpneAds" = 1) and loads
// the menu.

#include <functional>

#include "platform/routine.h"
#include "platform/scene.h"

namespace plat {
class AppServices;
class PrefsStore;
}  // namespace plat

class LoadingScene : public plat::Scene {
  public:
    // ensureServices creates the long-lived services if they do not exist yet.
    LoadingScene(plat::PrefsStore& prefs, plat::AppServices& services,
                 std::function<void()> ensureServices, int backgroundSprite);
    ~LoadingScene() override;

    void Awake() override;
    void Start() override;

  private:
    plat::Routine LoadMenu();

    plat::PrefsStore& prefs_;
    plat::AppServices& services_;
    std::function<void()> ensureServices_;
    int backgroundSprite_;
};
