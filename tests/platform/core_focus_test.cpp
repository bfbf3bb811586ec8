// Keyboard focus over the buttons: the walk in reading order, skipping what is covered, the
// press, the ring, and a scene that takes the keys itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace {

using plat::Key;
using plat::Widget;

class ButtonsScene : public plat::Scene {
  public:
    void Awake() override {
        // Two buttons side by side near the top, one below them, and one under a panel.
        auto button = [this](const char* name, plat::Vec2 at) {
            Widget* w = canvas().root().CreateChild(name);
            w->sizeDelta = {100, 60};
            w->anchoredPosition = at;
            w->AddImage();
            w->onClick = [this, name] { pressed.push_back(name); };
            return w;
        };
        // right is created before left, so the expected walk of left, right, low cannot come from
        // creation order.
        right = button("right", {120, 200});
        left = button("left", {-120, 200});
        low = button("low", {0, -100});
        covered = button("covered", {0, -400});
        // The panel follows covered among the root's children and shares its centre, so its 400 x
        // 200 hides the whole 100 x 60 button.
        panel = canvas().root().CreateChild("panel");
        panel->sizeDelta = {400, 200};
        panel->anchoredPosition = {0, -400};
        panel->AddImage();  // takes the touches over "covered"
    }
    bool TakesKeys() const override { return takesKeys; }

    Widget* left = nullptr;
    Widget* right = nullptr;
    Widget* low = nullptr;
    Widget* covered = nullptr;
    Widget* panel = nullptr;
    std::vector<std::string> pressed;
    bool takesKeys = false;
};

class KeyFocusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The factory gives the scene away and keeps a raw pointer. The tests use that pointer
        // without a null check, so the scene has to be loaded before SetUp returns.
        hb.engine().scenes().RegisterScene(0, [this] {
            auto s = std::make_unique<ButtonsScene>();
            scene = s.get();
            return s;
        });
        hb.engine().scenes().LoadScene(0);
        hb.Step();
        hb.Step();
    }
    // All keys are queued before the single Step, so one frame handles them in order.
    void Press(std::initializer_list<Key> keys) {
        for (Key k : keys) hb.engine().input().PushKey(k);
        hb.Step();
    }
    std::string Focused() { return focus().focused() ? focus().focused()->name : "none"; }
    plat::KeyFocus& focus() { return hb.engine().focus(); }
    // The bars live on the overlay canvas, not the scene's, and hidden ones are not counted.
    int RingBarsShown() {
        int n = 0;
        for (Widget* w : hb.engine().overlay().root().children())
            if (w->name == "focus_ring" && w->activeSelf()) ++n;
        return n;
    }

    plat::HeadlessBackend hb;
    ButtonsScene* scene = nullptr;
};

TEST_F(KeyFocusTest, WalksInReadingOrderSkippingCoveredButtons) {
    EXPECT_EQ(Focused(), "none");
    const std::vector<Widget*> order = plat::KeyFocus::Reachable(hb.engine());
    std::vector<std::string> names;
    for (Widget* w : order) names.push_back(w->name);
    EXPECT_EQ(names, (std::vector<std::string>{"left", "right", "low"}));

    // Next without a focus takes the first button, and Next and Previous wrap round at the ends.
    // From low, left and right are equally far to either side, and Up is expected to pick right.
    const struct {
        Key key;
        const char* focused;
    } steps[] = {{Key::Next, "left"}, {Key::Right, "right"},  {Key::Down, "low"},
                 {Key::Next, "left"}, {Key::Previous, "low"}, {Key::Up, "right"},
                 {Key::Left, "left"}};
    for (const auto& s : steps) {
        Press({s.key});
        EXPECT_EQ(Focused(), s.focused);
    }
}

TEST_F(KeyFocusTest, ActivatePressesTheFocusedButtonOnly) {
    Press({Key::Activate});  // nothing focused yet: nothing pressed
    EXPECT_TRUE(scene->pressed.empty());
    // The first Next goes to left, the second to right, and Activate presses the button focused by
    // then.
    Press({Key::Next, Key::Next, Key::Activate});
    EXPECT_EQ(scene->pressed, (std::vector<std::string>{"right"}));
    // The panel goes: the button under it can be reached and pressed now.
    scene->panel->SetActive(false);
    Press({Key::Previous, Key::Activate});
    EXPECT_EQ(scene->pressed, (std::vector<std::string>{"right", "left"}));
    // The walk is now left, right, low, covered, so Previous from left wraps to covered.
    Press({Key::Previous, Key::Activate});
    EXPECT_EQ(scene->pressed.back(), "covered");
}

TEST_F(KeyFocusTest, RingShowsWithTheKeyboardAndGoesWithATouch) {
    hb.Step();
    EXPECT_EQ(RingBarsShown(), 0);
    Press({Key::Next});
    EXPECT_EQ(RingBarsShown(), 4);
    // Each bar sits just outside the focused button.
    const plat::Rect b = scene->left->CanvasRect();
    for (Widget* w : hb.engine().overlay().root().children()) {
        if (w->name != "focus_ring") continue;
        const plat::Rect r = w->CanvasRect();
        // A bar may overlap the button but not lie strictly within all four edges. The checks
        // below want it to meet the button's rectangle grown by 20 on each side, 140 x 100 here.
        EXPECT_FALSE(r.min.x > b.min.x && r.max.x < b.max.x && r.min.y > b.min.y &&
                     r.max.y < b.max.y)
            << "a bar inside the button";
        EXPECT_LT(r.min.x, b.max.x + 20);
        EXPECT_GT(r.max.x, b.min.x - 20);
        EXPECT_LT(r.min.y, b.max.y + 20);
        EXPECT_GT(r.max.y, b.min.y - 20);
    }
    // The tap clicks low and drops the focus along with the ring; left, focused by the key, is not
    // pressed.
    hb.TapWidget(*scene->low);
    hb.Step();
    EXPECT_EQ(RingBarsShown(), 0);
    EXPECT_EQ(Focused(), "none");
    EXPECT_EQ(scene->pressed, (std::vector<std::string>{"low"}));
}

TEST_F(KeyFocusTest, SceneTakingTheKeysGetsThemInstead) {
    scene->takesKeys = true;
    Press({Key::Next, Key::Activate});
    EXPECT_EQ(Focused(), "none");
    EXPECT_TRUE(scene->pressed.empty());
    EXPECT_EQ(hb.engine().input().keys().size(), 2u);  // the scene reads them this frame
    EXPECT_EQ(RingBarsShown(), 0);
    // RingAround shows the bars at once, with no Step and no focused button, so a scene that takes
    // the keys can still mark a widget.
    focus().RingAround(hb.engine(), scene->low);
    EXPECT_EQ(RingBarsShown(), 4);
}

}  // namespace
