// The hint banner on the table: one message at a time, each easing in, holding and easing out;
// a newer request cuts the hold of the one on screen short and waits for it to leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "table_fixture.h"

namespace {

// A few frames of slack on every time: the phases end on the first frame past their length.
constexpr double kSlack = 0.06;

// A table with nothing going on: no deal, no turn, an idle banner.
void IdleTable(TableFixture& f) {
    f.Load();
    ClearTable(f);
    f.gm().playerTurn = 1;  // no turn reminder either
    f.gm().showItsYourTurnHint = false;
}

struct Request {
    double at;  // seconds after the start
    std::string text;
    bool extraLong = false;
};

struct Shown {
    std::string text;
    double from, to;  // seconds after the start
};

// Makes the requests at their times and reports what the banner showed, message by message,
// judged by the backdrop being up and the text it carries.
std::vector<Shown> Watch(TableFixture& f, const std::vector<Request>& requests, double seconds) {
    TextHelp& banner = f.scene().textHelp();
    const TableLayout& ui = f.scene().layout();
    const double t0 = f.backend.engine().time();
    std::vector<Shown> shown;
    bool up = false;
    size_t next = 0;
    while (f.backend.engine().time() - t0 < seconds) {
        const double now = f.backend.engine().time() - t0;
        while (next < requests.size() && requests[next].at <= now + 1e-9) {
            banner.DisplayMsg(requests[next].text, requests[next].extraLong);
            ++next;
        }
        const bool upNow = ui.textHelpShadow->activeSelf();
        if (up && (!upNow || shown.back().text != ui.textHelpText->text)) shown.back().to = now;
        if (upNow && (!up || shown.back().text != ui.textHelpText->text))
            shown.push_back({ui.textHelpText->text, now, -1});
        up = upNow;
        f.Step();
    }
    return shown;
}

struct BannerCase {
    const char* name;
    std::vector<Request> requests;
    std::vector<Shown> expected;  // after the first, the waiting ones may come in any order
};

void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.name;
}

const BannerCase kCases[] = {
    {"OneMessageStaysThreeAndAHalfSeconds", {{0, "A"}}, {{"A", 0, 3.5}}},
    {"ExtraLongStaysSevenAndAHalf", {{0, "A", true}}, {{"A", 0, 7.5}}},
    // B one second into A's hold: A eases out at once, B follows with its full hold.
    {"NewRequestEndsTheHold", {{0, "A"}, {2.0, "B"}}, {{"A", 0, 2.5}, {"B", 2.5, 6.0}}},
    // B during A's ease-in: A still finishes the ease-in and the half-second wait.
    {"RequestDuringEaseInKeepsTheWait", {{0, "A"}, {0.25, "B"}}, {{"A", 0, 1.5}, {"B", 1.5, 5.0}}},
    // B during A's ease-out waits for it to end.
    {"RequestDuringEaseOutWaits", {{0, "A"}, {3.2, "B"}}, {{"A", 0, 3.5}, {"B", 3.5, 7.0}}},
    // A request during the first hold skips the extra hold too.
    {"RequestSkipsTheExtraHold", {{0, "A", true}, {1.5, "B"}}, {{"A", 0, 2.0}, {"B", 2.0, 5.5}}},
    // Asked together: A gives way at once; of the two queued, the first to start was asked
    // before it started, so it keeps its full hold, and so does the last.
    {"QueuedMessagesFollowOneAnother",
     {{0, "A"}, {0, "B"}, {0, "C"}},
     {{"A", 0, 1.5}, {"B", 1.5, 5.0}, {"C", 5.0, 8.5}}},
    // C asked after B has started cuts B short in its turn.
    {"OnlyALaterRequestCutsTheNext",
     {{0, "A"}, {0.25, "B"}, {2.0, "C"}},
     {{"A", 0, 1.5}, {"B", 1.5, 3.0}, {"C", 3.0, 6.5}}},
};

class Banner : public ::testing::TestWithParam<BannerCase> {};

TEST_P(Banner, ShowsEachMessageForItsTime) {
    const BannerCase& c = GetParam();
    TableFixture f;
    IdleTable(f);
    const std::vector<Shown> shown = Watch(f, c.requests, c.expected.back().to + 1.0);
    ASSERT_EQ(shown.size(), c.expected.size());
    std::vector<std::string> texts, expectedTexts;
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shown[i].from, c.expected[i].from, kSlack);
        EXPECT_NEAR(shown[i].to, c.expected[i].to, kSlack);
        if (i > 0) {
            texts.push_back(shown[i].text);
            expectedTexts.push_back(c.expected[i].text);
        }
    }
    EXPECT_EQ(shown[0].text, c.expected[0].text);
    std::sort(texts.begin(), texts.end());
    std::sort(expectedTexts.begin(), expectedTexts.end());
    EXPECT_EQ(texts, expectedTexts);
    EXPECT_FALSE(f.scene().textHelp().isDisplaying);
}

INSTANTIATE_TEST_SUITE_P(Requests, Banner, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The backdrop fades in while the line grows from the centre and the text fades in rising a
// little; after the hold all three go back the same way. The text never leaves the band, so a
// message is never drawn over the hand below it.
TEST(Banner, TextFadesWithTheBackdropInsideItsBand) {
    TableFixture f;
    IdleTable(f);
    const TableLayout& ui = f.scene().layout();
    const double t0 = f.backend.engine().time();
    f.scene().textHelp().DisplayMsg("It's your turn", false);
    EXPECT_EQ(ui.textHelpText->text, "It's your turn");  // set within the call
    ASSERT_TRUE(ui.textHelpShadow->activeSelf());
    float lastAlpha = -1;
    bool easedOut = false;
    while (ui.textHelpShadow->activeSelf()) {
        const double now = f.backend.engine().time() - t0;
        const float alpha = ui.textHelpShadowImg->color.a;
        SCOPED_TRACE(now);
        EXPECT_NEAR(ui.textHelpLine->sizeDelta.x, 440 * alpha, 1e-2);
        EXPECT_NEAR(ui.textHelpText->color.a, alpha, 1e-2);
        const float y = ui.textHelpTextRect->anchoredPosition.y;
        EXPECT_NEAR(y, kHintTextSlide * alpha - kHintTextSlide, 1e-2);
        EXPECT_LE(std::fabs(y) + ui.textHelpTextRect->sizeDelta.y / 2, kHintBandHeight / 2);
        if (now > 0.02 && now < 0.45) {
            EXPECT_GT(alpha, lastAlpha);  // easing in
        }
        if (now > 0.55 && now < 2.95) {
            EXPECT_EQ(alpha, 1.0f);  // settled and holding
        }
        if (now > 3.05) {  // easing out
            EXPECT_LT(alpha, lastAlpha);
            easedOut = true;
        }
        lastAlpha = alpha;
        f.Step();
        ASSERT_LT(now, 4.0);
    }
    EXPECT_TRUE(easedOut);
    EXPECT_FALSE(ui.textHelpLine->activeSelf());
    EXPECT_FALSE(ui.textHelpTextRect->activeSelf());
    EXPECT_EQ(ui.textHelpText->color.a, 1.0f);  // the next message starts from a solid text
}

// A message without words (the boneyard opening, an opponent drawing) keeps its time on the
// banner, but neither a dark band without words nor a lone line shows.
TEST(Banner, EmptyTextKeepsItsTimeWithoutADarkBand) {
    TableFixture f;
    IdleTable(f);
    const TableLayout& ui = f.scene().layout();
    TextHelp& banner = f.scene().textHelp();
    const double t0 = f.backend.engine().time();
    banner.DisplayMsg("", false);
    bool lineSeen = false;
    while (banner.isDisplaying) {
        EXPECT_FALSE(ui.textHelpShadow->activeSelf());
        lineSeen = lineSeen || ui.textHelpLine->activeInHierarchy();
        f.Step();
        ASSERT_LT(f.backend.engine().time() - t0, 4.0);
    }
    EXPECT_NEAR(f.backend.engine().time() - t0, 3.5, kSlack);
    EXPECT_FALSE(lineSeen);
    // A message with words after it gets its band again.
    banner.DisplayMsg("It's your turn", false);
    EXPECT_TRUE(ui.textHelpShadow->activeSelf());
    EXPECT_TRUE(ui.textHelpLine->activeSelf());
}

}  // namespace
