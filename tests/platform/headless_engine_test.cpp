// The frame step on the headless backend: scene loading, routine lifetimes, the order of
// work within a frame, buttons, hand-over from other threads and the snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless.h"

namespace {

using plat::HeadlessBackend;
using plat::Routine;
using plat::Scene;
using plat::Vec2;
using plat::Widget;
using Log = std::vector<std::string>;

// The destructor does the logging, so a Guard held as a coroutine local shows when that routine's
// frame goes away, whether the body reached its end or was dropped while suspended. Build it in
// place: a copy would log the same text once more.
struct Guard {
    Log* log;
    std::string text;
    ~Guard() { log->push_back(text); }
};

// A scene that writes its lifecycle into a log and runs optional per-test hooks.
class ProbeScene : public Scene {
  public:
    ProbeScene(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    void Awake() override {
        log_->push_back(name_ + ".Awake");
        if (onAwake) onAwake(*this);
    }
    void Start() override { log_->push_back(name_ + ".Start"); }
    void Update() override {
        log_->push_back(name_ + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnApplicationPause(bool paused) override {
        log_->push_back(name_ + (paused ? ".Pause" : ".Resume"));
    }
    void OnDestroy() override { log_->push_back(name_ + ".OnDestroy"); }
    // The last line a scene writes, after OnDestroy. It comes from the destructor, so the log must
    // outlive the scene.
    ~ProbeScene() override { log_->push_back(name_ + ".deleted"); }

    // Both hooks may stay empty. Their callers write the scene's own log line first, so whatever a
    // hook logs comes after it.
    std::function<void(ProbeScene&)> onAwake;
    std::function<void(ProbeScene&)> onUpdate;
    Log* log() { return log_; }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    Log* log_;
};

// Suspends before its first entry and has no end of its own, so the "destroyed" line appears only
// when the routine is torn down. The name is taken by value because a coroutine keeps its
// parameters in its frame, while a reference could dangle after a suspension.
Routine Ticker(Log* log, std::string name) {
    Guard g{log, name + " destroyed"};
    while (true) {
        co_await plat::next_frame();
        log->push_back(name);
    }
}

// The guard logs on completion as well as on cancellation, so only the flag tells them apart: it
// is set just when the wait ran its full course.
Routine WaitAndFlag(float seconds, bool* flag, Log* log) {
    Guard g{log, "wait destroyed"};
    co_await plat::wait_seconds(seconds);
    *flag = true;
}

class Engine : public ::testing::Test {
  protected:
    // Registers ProbeScenes "S0", "S1", ...; setup(index, scene) customises each new one.
    void Register(int count, std::function<void(int, ProbeScene&)> setup = {}) {
        for (int i = 0; i < count; ++i) {
            // The factory captures setup by value because it runs after Register has returned, and
            // again on each reload. It applies setup before handing the scene over, so the hooks
            // are in place when Awake runs.
            hb.engine().scenes().RegisterScene(i, [this, i, setup] {
                auto s = std::make_unique<ProbeScene>("S" + std::to_string(i), &log);
                if (setup) setup(i, *s);
                return s;
            });
        }
    }
    // The downcast relies on Register being the source of the scenes: its factories make nothing
    // but ProbeScenes. The result is null before the first load.
    ProbeScene* current() { return static_cast<ProbeScene*>(hb.engine().scenes().current()); }

    // Declared before hb, so it is destroyed after it: scenes and routines torn down with the
    // backend still write here.
    Log log;
    HeadlessBackend hb;
};

// LoadScene only records the request and the step carries it out. With no scene running yet the
// load comes first, so Awake, Start and Update all fall within frame 1.
TEST_F(Engine, FirstLoadHappensAtTheStartOfTheFirstFrame) {
    Register(1);
    hb.engine().scenes().LoadScene(0);
    EXPECT_EQ(hb.engine().scenes().current(), nullptr);
    hb.Step();
    EXPECT_EQ(log, (Log{"S0.Awake", "S0.Start", "S0.Update"}));
    EXPECT_EQ(hb.engine().scenes().currentIndex(), 0);
}

// Frame 3 shows the whole swap. The old scene finishes its Update and its routine still gets its
// turn; then the routine is destroyed, the scene gets OnDestroy and is deleted, and the new one is
// woken before the load listener hears of it. Start and Update of the new scene wait for frame 4.
TEST_F(Engine, LoadAskedForMidFrameTakesEffectAfterTheFrame) {
    int loads = 0;
    hb.engine().scenes().AddLoadListener([&](int index, Scene&) {
        log.push_back("loaded " + std::to_string(index));
        ++loads;
    });
    Register(2, [this](int i, ProbeScene& s) {
        if (i != 0) return;
        s.onAwake = [](ProbeScene& self) { self.StartRoutine(Ticker(self.log(), "S0.routine")); };
        s.onUpdate = [this](ProbeScene& self) {
            if (hb.engine().frameCount() != 3) return;
            hb.engine().scenes().LoadScene(1);
            self.log()->push_back("S0.Update end, current " +
                                  std::to_string(hb.engine().scenes().currentIndex()));
        };
    });
    hb.engine().scenes().LoadScene(0);
    hb.Step();
    hb.Step();
    log.clear();
    hb.Step();  // frame 3 asks for scene 1
    EXPECT_EQ(log,
              (Log{"S0.Update", "S0.Update end, current 0", "S0.routine", "S0.routine destroyed",
                   "S0.OnDestroy", "S0.deleted", "S1.Awake", "loaded 1"}));
    EXPECT_EQ(hb.engine().scenes().currentIndex(), 1);
    log.clear();
    hb.Step();
    EXPECT_EQ(log, (Log{"S1.Start", "S1.Update"}));
    EXPECT_EQ(loads, 2);
}

// Loading the index already shown is a full reload: the factory builds a second scene, and the
// first one's wait is destroyed exactly once without being resumed.
TEST_F(Engine, ReloadingASceneStopsItsWaitingRoutinesForGood) {
    bool flag = false;
    int made = 0;
    Register(1, [&](int, ProbeScene& s) {
        if (made++ > 0) return;  // only the first copy of the scene waits
        s.onAwake = [&](ProbeScene& self) { self.StartRoutine(WaitAndFlag(0.5f, &flag, &log)); };
    });
    hb.engine().scenes().LoadScene(0);
    hb.Step();
    Scene* first = current();
    EXPECT_EQ(first->scheduler().Count(), 1u);
    hb.engine().scenes().LoadScene(0);  // between frames: applied at the end of the next one
    hb.Step();
    EXPECT_NE(current(), nullptr);
    EXPECT_EQ(current()->scheduler().Count(), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "wait destroyed"), 1);
    // Two seconds is well past the half-second wait, so a routine that had survived the reload
    // would have set the flag by now.
    hb.RunFor(2);
    EXPECT_FALSE(flag);
}

// The frame that starts the wait does not count towards it: after frame 1, 60 default steps of
// 1/60 s make up the second.
TEST_F(Engine, OneSecondWaitStartedInUpdateEndsSixtyFramesLater) {
    bool done = false;
    Register(1, [&](int, ProbeScene& s) {
        s.onUpdate = [&](ProbeScene& self) {
            if (self.engine().frameCount() == 1) self.StartRoutine(WaitAndFlag(1, &done, &log));
        };
    });
    hb.engine().scenes().LoadScene(0);
    hb.Step();
    int frames = 0;
    // The cap of 100 turns a wait that never ends into a wrong count instead of a hang.
    while (!done && frames < 100) {
        hb.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 60);
}

// Pins the order Update, routines, posted actions, removal of destroyed objects. An action posted
// during Update still runs in that same frame, and both trees report their child until it has run.
TEST_F(Engine, WorkWithinAFrameRunsInItsOrder) {
    Widget* doomed = nullptr;
    plat::Transform* doomedObject = nullptr;
    Register(1, [&](int, ProbeScene& s) {
        s.onAwake = [&](ProbeScene& self) {
            doomed = self.canvas().root().CreateChild("doomed");
            doomedObject = self.root().CreateChild("doomed");
            self.StartRoutine(Ticker(&log, "routine"));
        };
        s.onUpdate = [&](ProbeScene& self) {
            if (self.engine().frameCount() != 2) return;
            doomed->Destroy();
            doomedObject->Destroy();
            self.engine().RunOnMainThread([&] {
                // Still there until the end of the frame, after the posted actions.
                log.push_back("posted, children " +
                              std::to_string(current()->canvas().root().childCount()) + "/" +
                              std::to_string(current()->root().childCount()));
            });
        };
    });
    hb.engine().scenes().LoadScene(0);
    hb.Step();
    log.clear();
    hb.Step();
    EXPECT_EQ(log, (Log{"S0.Update", "routine", "posted, children 1/1"}));
    EXPECT_EQ(current()->canvas().root().childCount(), 0u);
    EXPECT_EQ(current()->root().childCount(), 0u);
}

// No scene is registered, so the clocks run without one. 0.25 and 0.5 are exact in binary, so
// their sum is exactly 0.75; RunFor(1.0) then adds 60 default steps to the 2 already made.
TEST_F(Engine, ClocksAdvanceByTheFrameTime) {
    hb.Step(0.25f);
    hb.Step(0.5f);
    EXPECT_EQ(hb.engine().frameCount(), 2u);
    EXPECT_FLOAT_EQ(hb.engine().deltaTime(), 0.5f);
    EXPECT_DOUBLE_EQ(hb.engine().time(), 0.75);
    EXPECT_DOUBLE_EQ(hb.engine().realtimeSinceStartup(), 0.75);
    hb.RunFor(1.0);
    EXPECT_EQ(hb.engine().frameCount(), 62u);
}

// Ten default frames take about 0.17 s, well within the limit of 5. The second condition is never
// met, so the call gives up after 0.5 s in steps of 0.1, which is five frames on from 10.
TEST_F(Engine, RunUntilStopsWhenDoneOrOutOfTime) {
    EXPECT_TRUE(hb.RunUntil([&] { return hb.engine().frameCount() == 10; }, 5));
    EXPECT_EQ(hb.engine().frameCount(), 10u);
    EXPECT_FALSE(hb.RunUntil([] { return false; }, 0.5, 0.1f));
    EXPECT_EQ(hb.engine().frameCount(), 15u);
}

// The plain variables need no lock: the other thread only posts, and the action touches them
// during Step on the main thread. The join makes sure the post has happened before the first
// check.
TEST_F(Engine, ActionsPostedFromAnotherThreadRunOnTheMainThreadNextFrame) {
    const std::thread::id mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    int runs = 0;
    std::thread other([&] {
        hb.engine().RunOnMainThread([&] {
            ranOn = std::this_thread::get_id();
            ++runs;
        });
    });
    other.join();
    EXPECT_EQ(runs, 0);
    hb.Step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, mainId);
    hb.Step();
    EXPECT_EQ(runs, 1);
}

TEST_F(Engine, PauseNotificationReachesTheScene) {
    Register(1);
    hb.engine().scenes().LoadScene(0);
    hb.Step();
    log.clear();
    hb.engine().NotifyApplicationPause(true);
    hb.engine().NotifyApplicationPause(false);
    EXPECT_EQ(log, (Log{"S0.Pause", "S0.Resume"}));
}

// The numbers follow from a canvas 600 units wide: 720 pixels give a scale of 720 / 600 = 1.2 and
// a height of 1600 / 1.2, about 1333 units. The camera takes the plain pixel ratio, 0.45. The
// running scene is updated without a step.
TEST_F(Engine, ScreenSizeReachesTheSceneCanvasAndCamera) {
    Register(1);
    hb.engine().scenes().LoadScene(0);
    hb.Step();
    hb.engine().SetScreenSize({720, 1600});
    EXPECT_FLOAT_EQ(current()->canvas().size().y, 1600 * 600 / 720.0f);
    EXPECT_FLOAT_EQ(current()->camera().aspect(), 720 / 1600.0f);
    EXPECT_FLOAT_EQ(hb.engine().overlay().scaleFactor(), 1.2f);
    hb.engine().scenes().LoadScene(0);
    hb.Step();
    EXPECT_FLOAT_EQ(current()->canvas().scaleFactor(), 1.2f) << "a new scene gets the size too";
}

// A scene with a button in the middle and an overlay canvas above it.
class Buttons : public Engine {
  protected:
    void SetUp() override {
        // Runs for each copy of the scene, so after a reload button and label point at the new
        // widgets, while clicks goes on counting across copies.
        Register(1, [this](int, ProbeScene& s) {
            button = s.canvas().root().CreateChild("button");
            button->sizeDelta = {200, 100};
            button->AddImage();
            button->onClick = [this] { ++clicks; };
            label = button->CreateChild("label");
            label->AddImage();  // takes the touch; the click goes up to the button
        });
        hb.engine().scenes().LoadScene(0);
        hb.Step();
    }
    Vec2 centre() const { return {540, 960}; }
    // In the same column as centre() but 760 pixels away, so it misses the button.
    Vec2 outside() const { return {540, 200}; }

    Widget* button = nullptr;
    Widget* label = nullptr;
    int clicks = 0;
};

TEST_F(Buttons, TapThatBeginsAndEndsOnTheButtonClicksOnce) {
    hb.Tap(centre());
    EXPECT_EQ(clicks, 1);
    hb.RunFor(0.5);
    EXPECT_EQ(clicks, 1);
    hb.TapWidget(*button);
    EXPECT_EQ(clicks, 2);
}

// A click needs both press and release on the button: in the first round the release misses, in
// the second the press does. Each touch event gets a step of its own, so they fall in separate
// frames.
TEST_F(Buttons, TouchThatLeavesOrArrivesIsNoClick) {
    hb.TouchDown(centre());
    hb.Step();
    hb.TouchMove(outside());
    hb.Step();
    hb.TouchUp(outside());
    hb.Step();
    hb.TouchDown(outside());
    hb.Step();
    hb.TouchMove(centre());
    hb.Step();
    hb.TouchUp(centre());
    hb.Step();
    EXPECT_EQ(clicks, 0);
    // Sliding off and back on before lifting still counts, as on a phone.
    hb.TouchDown(centre());
    hb.Step();
    hb.TouchMove(outside());
    hb.Step();
    hb.TouchUp(centre());
    hb.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, OverlayAboveTheSceneTakesTheTouch) {
    Widget* shield = hb.engine().overlay().root().CreateChild("shield");
    // Anchors at opposite corners with a zero sizeDelta stretch the shield over the whole overlay.
    shield->anchorMin = {0, 0};
    shield->anchorMax = {1, 1};
    shield->sizeDelta = {0, 0};
    shield->AddImage();
    const auto hits = hb.engine().HitTest(centre());
    // Hits are listed front to back: the overlay before the scene, and a child before its parent.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], shield);
    EXPECT_EQ(hits[1], label);
    EXPECT_EQ(hits[2], button);
    hb.Tap(centre());
    EXPECT_EQ(clicks, 0);
    // The shield keeps its image, but its group now lets touches through, so the same tap reaches
    // the button.
    shield->AddGroup()->blocksRaycasts = false;
    hb.Tap(centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, MutedHiddenOrDestroyedButtonsDoNotClick) {
    // Each obstacle is lifted before the next one is tried, so a missing click has a single cause.
    button->interactable = false;
    hb.Tap(centre());
    button->interactable = true;
    button->SetActive(false);
    hb.Tap(centre());
    button->SetActive(true);
    EXPECT_EQ(clicks, 0);
    // Destroyed between press and release: the release finds nothing, and nothing dangles.
    hb.TouchDown(centre());
    hb.Step();
    button->Destroy();
    hb.Step();
    hb.TouchUp(centre());
    hb.Step();
    EXPECT_EQ(clicks, 0);
}

TEST_F(Buttons, HandlerMayDestroyItsButtonOrClearItsHandler) {
    // Clearing onClick replaces the function that is running, and the next line still reads the
    // captured this. The test therefore needs the engine to keep the callable alive until the call
    // returns.
    button->onClick = [this] {
        ++clicks;
        button->onClick = nullptr;
        button->Destroy();
    };
    hb.Tap(centre());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(current()->canvas().root().childCount(), 0u);
    hb.Tap(centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, PressedButtonOfAnUnloadedSceneIsForgotten) {
    hb.TouchDown(centre());
    hb.Step();
    // Applied at the end of the next step, while the finger is still down, so the new button ends
    // up under the same point.
    hb.engine().scenes().LoadScene(0);
    hb.Step();
    const Widget* fresh = current()->canvas().root().Find("button");
    ASSERT_NE(fresh, nullptr);
    hb.TouchUp(centre());
    hb.Step();
    EXPECT_EQ(clicks, 0) << "a press on the old scene's button must not click the new one";
}

TEST_F(Engine, SnapshotDescribesWhatIsShown) {
    Register(1, [](int, ProbeScene& s) {
        Widget* banner = s.canvas().root().CreateChild("banner");
        // Anchor and pivot both sit at the bottom centre. On a canvas 600 wide, a banner 400 wide
        // spans 300 - 200 = 100 to 300 + 200 = 500, and its height runs from 0 to 50.
        banner->anchorMin = banner->anchorMax = {0.5f, 0};
        banner->pivot = {0.5f, 0};
        banner->sizeDelta = {400, 50};
        // Group alpha carries down the tree: the banner's colour and its child's text colour are
        // both expected at 0.5.
        banner->AddGroup()->alpha = 0.5f;
        banner->AddImage()->sprite = 7;
        Widget* text = banner->CreateChild("text");
        text->AddText()->text = "It's your turn";
        Widget* hidden = s.canvas().root().CreateChild("hidden");
        hidden->AddImage();
        hidden->SetActive(false);
        plat::Transform* tile = s.root().CreateChild("board")->CreateChild("tile");
        tile->localPosition = {2, 0, -3};
        tile->localEulerAngles = {0, 90, 0};
        tile->localScale = {2, 2, 2};
        plat::SpriteRenderer* body = tile->AddSprite();
        body->sprite = 3;
        // The tile's scale of 2 doubles this to the 8 by 4 expected below.
        body->size = {4, 2};
        body->offset = {1, 0};
        s.camera().position = {0, 10, -1};
        s.camera().orthographicSize = 12;
    });
    hb.engine().scenes().LoadScene(0);
    hb.Step();
    const plat::ScreenSnapshot snap = hb.Snapshot();
    EXPECT_EQ(snap.sceneIndex, 0);
    const plat::WidgetView* banner = snap.FindWidget("banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->path, "Canvas/banner");
    EXPECT_EQ(banner->rect, (plat::Rect{{100, 0}, {500, 50}}));
    EXPECT_EQ(banner->sprite, 7);
    EXPECT_FLOAT_EQ(banner->color.a, 0.5f);
    ASSERT_EQ(snap.WithText("It's your turn").size(), 1u);
    EXPECT_FLOAT_EQ(snap.WithText("It's your turn")[0]->textColor.a, 0.5f);
    EXPECT_EQ(snap.FindWidget("hidden"), nullptr);
    ASSERT_EQ(snap.sprites.size(), 1u);
    const plat::SpriteView& s = snap.sprites[0];
    EXPECT_EQ(s.path, "board/tile");
    EXPECT_NEAR(s.position.x, 2, 1e-5f);
    EXPECT_NEAR(s.position.z, -5, 1e-5f);  // offset 1 along local x, turned to -z, scaled 2
    EXPECT_NEAR(s.eulerAngles.y, 90, 1e-3f);
    EXPECT_EQ(s.size, (Vec2{8, 4}));
    const std::string text = hb.SnapshotText();
    EXPECT_NE(text.find("scene 0 camera (0,10,-1) size 12\n"), std::string::npos) << text;
    EXPECT_NE(text.find("widget Canvas/banner rect (100,0)-(500,50) sprite 7 color (1,1,1,0.5)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("sprite board/tile #3 at (2,0,-5) rot (0,90,0) size (8,4)"),
              std::string::npos)
        << text;
}

}  // namespace
