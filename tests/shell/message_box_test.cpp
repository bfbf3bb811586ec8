// The message box on the overlay canvas: its queue, both forms, the star row, the back key,
// the buttons' effects on the store, and the rating check that feeds it.
#include "shell/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/app.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "shell/rating.h"
#include "support/temp_folder.h"

namespace {

// Runs a real AlertMessageBox on the headless backend, one frame at a time: the static Show puts a
// message in the queue, a later Step presents it, and a tap or the back key closes it and runs its
// callback. Show reaches the box through the static Instance, so a box must be registered first,
// and each test builds and tears down its own. The rating tests add a RatingCheck over the same
// prefs, so its stored count and the box's stored answer meet in one place. The last test gives up
// the shared fixture to reopen a store file across several runs.
class MessageBoxTest : public ::testing::Test {
  protected:
    MessageBoxTest() {
        auto m = std::make_unique<plat::MemoryMedium>();
        // Taken before the move, because the store owns the medium from then on. The pointer is
        // good for as long as prefs lives, and lets a test count writes.
        memory = m.get();
        prefs = std::make_unique<plat::PrefsStore>(std::move(m));
        // The hook is static but captures this fixture, so the destructor has to clear it before
        // the next test.
        AlertMessageBox::logWarning = [this](const std::string& l) { warnings.push_back(l); };
        box = std::make_unique<AlertMessageBox>(backend.engine(), *prefs, services,
                                                "https://store.example/details?id=");
        // Belongs to this one box: a test that replaces box gets no entries in closedBy.
        box->onClosed = [this](const MessageBoxMessage& m2, MessageBoxButton b) {
            closedBy.emplace_back(m2.Title, b);
        };
        Step(2);  // the box's per-frame step is running
    }
    ~MessageBoxTest() override {
        // The box goes first, by hand: warnings and closedBy are declared after it and would
        // otherwise be destroyed before it, leaving its hooks pointing at dead vectors.
        box.reset();
        AlertMessageBox::logWarning = nullptr;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) backend.Step();
    }
    // A null widget counts as not shown, and so does an active one under a hidden parent.
    bool Shown(const plat::Widget* w) const { return w && w->activeInHierarchy(); }
    const std::string& LaterLabel() const { return box->LaterButton->child(0)->text()->text; }

    // The box is built on the backend, the services and the prefs, so these are declared before it
    // and outlive it.
    plat::HeadlessBackend backend;
    plat::RecordingAppServices services;
    plat::MemoryMedium* memory = nullptr;
    std::unique_ptr<plat::PrefsStore> prefs;
    std::unique_ptr<AlertMessageBox> box;
    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, MessageBoxButton>> closedBy;
};

TEST_F(MessageBoxTest, TwoShowsInOneFrameComeOneAfterTheOtherWithTheirOwnCallbacks) {
    std::vector<int> calls;
    AlertMessageBox::Show(false, "First", "one", [&] { calls.push_back(1); });
    AlertMessageBox::Show(false, "Second", "two", [&] { calls.push_back(2); });
    EXPECT_FALSE(AlertMessageBox::IsShowingDialog()) << "shown by the next frame's step";
    EXPECT_FALSE(Shown(box->PanelParent));
    Step();
    ASSERT_TRUE(AlertMessageBox::IsShowingDialog());
    // The title is put in capitals for display, while the body text keeps its case.
    EXPECT_EQ(box->titleLabelText->text, "FIRST");
    // The message on screen has already left the queue; the one entry is "Second".
    EXPECT_EQ(box->m_MessageBoxQueue.size(), 1u);
    // No Step follows this tap: by the time it returns, the first callback has run and the second
    // message is up.
    backend.TapWidget(*box->LaterButton);
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_EQ(box->titleLabelText->text, "SECOND");
    EXPECT_EQ(box->alertLabelText->text, "two");
    backend.TapWidget(*box->LaterButton);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(AlertMessageBox::IsShowingDialog());
    EXPECT_FALSE(Shown(box->PanelParent));
}

TEST_F(MessageBoxTest, AnAlertShowsItsTextAndOneGreenOkButton) {
    AlertMessageBox::Show(false, "Saved Match", "Your match was saved.");
    Step();
    EXPECT_EQ(box->titleLabelText->text, "SAVED MATCH");
    EXPECT_EQ(LaterLabel(), "OK");
    EXPECT_EQ(box->LaterButton->image()->color, (plat::Color{0.365f, 0.717f, 0.584f, 1}));
    EXPECT_FALSE(Shown(box->SendButton));
    EXPECT_FALSE(Shown(box->NeverButton));
    EXPECT_FALSE(Shown(box->starsHolder));
    EXPECT_FALSE(Shown(box->rateLabel));
    EXPECT_TRUE(Shown(box->alertLabel));
    EXPECT_EQ(box->alertLabelText->text, "Your match was saved.");
}

TEST_F(MessageBoxTest, TheRatingFormShowsStarsAndThreeButtonsAfterAnAlert) {
    AlertMessageBox::Show(false, "Note", "text");
    AlertMessageBox::Show(true, "Rate Game", "OK");
    Step();
    // Closing the alert brings up the queued prompt on the same widgets, so what the alert form
    // hid has to be shown again and its label and colour replaced.
    backend.TapWidget(*box->LaterButton);
    EXPECT_EQ(box->titleLabelText->text, "RATE GAME");
    EXPECT_EQ(LaterLabel(), "Later");
    EXPECT_EQ(box->LaterButton->image()->color, (plat::Color{0.415f, 0.415f, 0.415f, 1}));
    EXPECT_TRUE(Shown(box->SendButton));
    EXPECT_TRUE(Shown(box->NeverButton));
    EXPECT_TRUE(Shown(box->starsHolder));
    EXPECT_TRUE(Shown(box->rateLabel));
    EXPECT_FALSE(Shown(box->alertLabel));
}

TEST_F(MessageBoxTest, TheBackKeyClosesTheMessageOnScreenAndRunsItsCallback) {
    int called = 0;
    AlertMessageBox::Show(true, "Rate Game", "OK", [&] { ++called; });
    Step();
    backend.Back();
    // The back key takes effect in the next frame's step, unlike the button taps, which are
    // checked straight away.
    Step();
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(AlertMessageBox::IsShowingDialog());
    ASSERT_EQ(closedBy.size(), 1u);
    EXPECT_EQ(closedBy[0].second, MessageBoxButton::Back);
    backend.Back();  // nothing on screen: nothing happens
    Step();
    EXPECT_EQ(called, 1);
}

TEST_F(MessageBoxTest, TheBoxCoversTheSceneSoItsButtonsCannotBeTouched) {
    struct ButtonScene : plat::Scene {
        int taps = 0;
        void Awake() override {
            plat::Widget* b = canvas().root().CreateChild("scene_button");
            b->sizeDelta = {600, 2000};
            b->AddImage();
            b->onClick = [this] { ++taps; };
        }
    };
    ButtonScene* scene = nullptr;
    // The factory hands ownership to the engine and keeps a plain pointer, which is null until the
    // scene has been loaded.
    backend.engine().scenes().RegisterScene(1, [&] {
        auto s = std::make_unique<ButtonScene>();
        scene = s.get();
        return s;
    });
    backend.engine().scenes().LoadScene(1);
    Step();
    const plat::Vec2 corner{20, 20};  // outside the box's body, on its dimming layer
    backend.Tap(corner);
    // Proves that the corner really hits the scene's button, so the unchanged count after the
    // second tap can be put down to the box.
    EXPECT_EQ(scene->taps, 1);
    AlertMessageBox::Show(false, "Hello", "text");
    Step();
    backend.Tap(corner);
    EXPECT_EQ(scene->taps, 1);
    // A tap on the dimming layer is swallowed but does not dismiss the message.
    EXPECT_TRUE(AlertMessageBox::IsShowingDialog());
}

struct StarCase {
    const char* name;  // the pressed star's name
    int filledUpTo;    // stars 0..filledUpTo filled afterwards; -2: the press has no effect
};
class StarTest : public MessageBoxTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarTest, PressingAStarFillsTheStarsUpToItsNumber) {
    AlertMessageBox::Show(true, "Rate Game", "OK");
    Step();
    // Gives a known starting state: a name without effect must leave exactly star 0 filled,
    // neither clearing the row nor adding to it.
    box->StarClicked(box->starsHolder->child(0));  // fills only star 0
    // A loose widget outside the row, so the number can come from nothing but its name.
    plat::Widget probe(GetParam().name, nullptr);
    box->StarClicked(&probe);
    const int upTo = GetParam().filledUpTo == -2 ? 0 : GetParam().filledUpTo;
    for (size_t i = 0; i < box->starsHolder->childCount(); ++i) {
        // The fill is each star's first child, switched on or off while the star itself stays.
        EXPECT_EQ(box->starsHolder->child(i)->child(0)->activeSelf(), static_cast<int>(i) <= upTo)
            << "star " << i;
    }
}

// The number after the underscore decides: "star_3_big" fills stars 0 to 3 and ignores the rest of
// the name, while "star_", "star" and "star_x" give no number and change nothing. "star_9" fills
// every star in the row with an index up to 9.
INSTANTIATE_TEST_SUITE_P(Names, StarTest,
                         ::testing::Values(StarCase{"star_2", 2}, StarCase{"star_4", 4},
                                           StarCase{"star_0", 0}, StarCase{"star_3_big", 3},
                                           StarCase{"star_", -2}, StarCase{"star", -2},
                                           StarCase{"star_x", -2}, StarCase{"star_9", 9}));

TEST_F(MessageBoxTest, TappingTheThirdStarOnScreenFillsThreeStars) {
    AlertMessageBox::Show(true, "Rate Game", "OK");
    Step();
    // Goes through a real tap rather than StarClicked, so the click wiring is covered too. Index 2
    // fills stars 0, 1 and 2.
    backend.TapWidget(*box->starsHolder->child(2));
    int filled = 0;
    for (size_t i = 0; i < box->starsHolder->childCount(); ++i)
        filled += box->starsHolder->child(i)->child(0)->activeSelf() ? 1 : 0;
    EXPECT_EQ(filled, 3);
    EXPECT_TRUE(AlertMessageBox::IsShowingDialog()) << "a star does not close the prompt";
}

TEST_F(MessageBoxTest, NeverStoresRatingFlushedAndCloses) {
    int called = 0;
    AlertMessageBox::Show(true, "Rate Game", "OK", [&] { ++called; });
    Step();
    // Counted after the prompt is up, so that a higher number later comes from the tap on Never.
    const int writes = memory->writes;
    backend.TapWidget(*box->NeverButton);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(prefs->GetInt("Rating"), 1);
    EXPECT_GT(memory->writes, writes) << "Never is flushed at once";
    EXPECT_TRUE(services.openedUrls.empty());
}

TEST_F(MessageBoxTest, SendClosesThenOpensTheStorePageOnce) {
    int called = 0;
    AlertMessageBox::Show(true, "Rate Game", "OK", [&] { ++called; });
    // The second prompt is queued before the first is answered, so it still appears although
    // Rating is 1 by then.
    AlertMessageBox::Show(true, "Rate Game", "OK", [&] { ++called; });
    Step();
    backend.TapWidget(*box->SendButton);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(prefs->GetInt("Rating"), 1);
    ASSERT_EQ(services.openedUrls.size(), 1u);
    EXPECT_EQ(services.openedUrls[0], "https://store.example/details?id=" + services.package);
    backend.TapWidget(*box->SendButton);  // already rated: closes only
    EXPECT_EQ(called, 2);
    EXPECT_EQ(services.openedUrls.size(), 1u);
}

TEST_F(MessageBoxTest, WithoutAStorePrefixSendOpensNothing) {
    // The new box is built before the assignment destroys the old one. The old box's destructor
    // must therefore leave Instance alone when it already points at another box, or the Show below
    // would find none.
    box = std::make_unique<AlertMessageBox>(backend.engine(), *prefs, services, "");
    Step(2);
    AlertMessageBox::Show(true, "Rate Game", "OK");
    Step();
    backend.TapWidget(*box->SendButton);
    EXPECT_EQ(prefs->GetInt("Rating"), 1);
    EXPECT_TRUE(services.openedUrls.empty());
}

TEST_F(MessageBoxTest, WithoutARegisteredBoxShowWarnsAndDropsTheCallback) {
    box.reset();
    int called = 0;
    // With no box registered the callback is lost, not run, so a caller cannot count on it to
    // carry on.
    AlertMessageBox::Show(false, "Title", "text", [&] { ++called; });
    EXPECT_EQ(called, 0);
    EXPECT_EQ(warnings, std::vector<std::string>{"Show() - _Instance is null!!!"});
    EXPECT_FALSE(AlertMessageBox::IsShowingDialog());
}

TEST_F(MessageBoxTest, WithPartsMissingShowRunsTheCallbackAtOnce) {
    // One missing part is enough for Show to refuse the message. Here the callback runs at once
    // instead of waiting for a close that could never come.
    box->LaterButton = nullptr;
    int called = 0;
    AlertMessageBox::Show(false, "Title", "text", [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(warnings,
              std::vector<std::string>{"Show() - Could not show message box so invoking function"});
    AlertMessageBox::Show(false, "Title", "text");  // no callback: dropped silently
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(box->m_MessageBoxQueue.empty());
}

TEST_F(MessageBoxTest, AQueuedMessageWhosePartsWentMissingIsDroppedWithoutItsCallback) {
    int called = 0;
    AlertMessageBox::Show(false, "Title", "text", [&] { ++called; });
    plat::Text* keep = box->alertLabelText;
    // The part disappears between Show and the frame that would present the message, after Show's
    // own check has passed.
    box->alertLabelText = nullptr;
    Step();
    EXPECT_FALSE(AlertMessageBox::IsShowingDialog());
    EXPECT_TRUE(box->m_MessageBoxQueue.empty());
    box->alertLabelText = keep;
    // With the part back, further frames show that the dropped message is not tried again.
    Step(3);
    EXPECT_EQ(called, 0);
}

TEST_F(MessageBoxTest, ANewBoxTakesOverTheRegistration) {
    auto second = std::make_unique<AlertMessageBox>(backend.engine(), *prefs, services, "");
    EXPECT_EQ(AlertMessageBox::Instance, second.get());
    second.reset();
    // The registration does not fall back to the first box, even though that one still exists.
    EXPECT_EQ(AlertMessageBox::Instance, nullptr);
    EXPECT_NE(box, nullptr);
}

// ---- The rating check ----

class RatingTest : public MessageBoxTest {
  protected:
    // One continuation to a new hand; true when the prompt was queued.
    bool Continue() {
        return rating.ShowRating([this] { ++reloads; });
    }
    // Base members are built before this one, so prefs is already set when it is dereferenced.
    RatingCheck rating{*prefs};
    int reloads = 0;
};

TEST_F(RatingTest, EverySixthContinuationPromptsAndTheCountStartsOver) {
    for (int n = 1; n <= 5; ++n) {
        EXPECT_FALSE(Continue()) << n;
        EXPECT_EQ(prefs->GetInt("ratecalls"), n);
    }
    EXPECT_TRUE(Continue());
    // The sixth call sets the count to 0 when it queues the prompt, without waiting for an answer.
    // That is why the call made while the prompt is still open counts as 1.
    EXPECT_EQ(prefs->GetInt("ratecalls"), 0);
    Step();
    ASSERT_TRUE(AlertMessageBox::IsShowingDialog());
    EXPECT_EQ(box->titleLabelText->text, "RATE GAME");
    EXPECT_TRUE(Shown(box->SendButton));
    EXPECT_FALSE(Continue());
    EXPECT_EQ(prefs->GetInt("ratecalls"), 1);
}

TEST_F(RatingTest, LaterAndBackOnlyCloseAndTheNextPromptComesSixLater) {
    // Round 0 closes with Later, round 1 with the back key. The second round needs a full six
    // calls again.
    for (int round = 0; round < 2; ++round) {
        for (int n = 1; n <= 5; ++n) ASSERT_FALSE(Continue());
        ASSERT_TRUE(Continue());
        Step();
        if (round == 0) {
            backend.TapWidget(*box->LaterButton);
        } else {
            backend.Back();
            Step();
        }
        EXPECT_EQ(reloads, round + 1) << "closing the prompt loads the next hand";
        EXPECT_EQ(prefs->GetInt("Rating"), 0);
    }
}

TEST_F(RatingTest, AfterNeverOrSendNoPromptComesAndTheCountStops) {
    for (int n = 1; n <= 5; ++n) Continue();
    ASSERT_TRUE(Continue());
    Step();
    backend.TapWidget(*box->NeverButton);
    EXPECT_EQ(reloads, 1);
    // Were the count still running, 20 calls would prompt at the 6th, 12th and 18th and leave it
    // at 2.
    for (int n = 0; n < 20; ++n) EXPECT_FALSE(Continue());
    EXPECT_EQ(prefs->GetInt("ratecalls"), 0);
}

TEST_F(RatingTest, WithoutAMessageBoxTheChanceIsKeptForTheNextContinuation) {
    for (int n = 1; n <= 5; ++n) Continue();
    box.reset();
    EXPECT_FALSE(Continue()) << "nobody could close a prompt, so the hand must go on";
    // The count stays at 5 instead of starting over, so the next call is again the sixth.
    EXPECT_EQ(prefs->GetInt("ratecalls"), 5);
}

TEST(RatingAcrossRuns, TheCountIsKeptInTheStoreFileBetweenRuns) {
    const std::string path = (support::FreshTempFolder("rating_runs") / "prefs.json").string();
    plat::HeadlessBackend backend;
    plat::RecordingAppServices services;
    int prompts = 0;
    // Three runs of 4 continuations each: prompts on continuations 6 and 12.
    std::vector<int> promptAt;
    int continuation = 0;
    for (int run = 0; run < 3; ++run) {
        plat::PrefsStore prefs(std::make_unique<plat::FileMedium>(path));
        AlertMessageBox box(backend.engine(), prefs, services, "");
        RatingCheck rating(prefs);
        for (int i = 0; i < 4; ++i) {
            ++continuation;
            if (rating.ShowRating([] {})) {
                ++prompts;
                promptAt.push_back(continuation);
            }
        }
    }  // each store saves what is pending when the run ends
    EXPECT_EQ(promptAt, (std::vector<int>{6, 12}));
    plat::PrefsStore reopened(std::make_unique<plat::FileMedium>(path));
    EXPECT_EQ(reopened.GetInt("ratecalls"), 0);
    EXPECT_EQ(prompts, 2);
}

}  // namespace
