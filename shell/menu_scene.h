#pragma once
// The menu scene (scene 1): its layout, its effect player and the menu controller, created
// with the scene and destroyed with it. The scene binds the buttons to the controller.

#include <functional>
#include <memory>

#include "platform/scene.h"
#include "shell/menu_layout.h"
#include "shell/menu_manager.h"

class SoundManager;

class MenuScene : public plat::Scene {
  public:
    // makeSound builds the scene's effect player (may be empty: a silent menu).
    using SoundFactory = std::function<std::unique_ptr<SoundManager>()>;
    MenuScene(MenuContext ctx, SoundFactory makeSound);
    ~MenuScene() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    MenuManager& menuManager() { return *menu_; }
    MenuLayout& layout() { return layout_; }
    SoundManager* sound() { return sound_.get(); }

  private:
    void BindButtons();

    MenuContext ctx_;
    SoundFactory makeSound_;
    std::unique_ptr<SoundManager> sound_;
    MenuLayout layout_;
    std::unique_ptr<MenuManager> menu_;
};
