// The table on a phone (390 x 844 CSS pixels, at three device pixels to the CSS pixel): every
// text is at least 14 CSS pixels high, every touch target (the settings gear included) at least
// 44 x 44 CSS pixels, and the opponent's row stays clear of the top bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "table_fixture.h"

namespace {

constexpr float kCssWidth = 390;
constexpr float kCssPerUi = kCssWidth / 600;

void Walk(plat::Widget* w, const std::function<void(plat::Widget*)>& visit) {
    visit(w);
    for (plat::Widget* c : w->children()) Walk(c, visit);
}

struct PhoneTable : ::testing::TestWithParam<int> {};

TEST_P(PhoneTable, TextsAndTargetsAreLargeEnoughAndTheTopRowClearsTheBar) {
    TableFixture f(GetParam(), 2, 7, {3 * kCssWidth, 3 * 844});
    f.Load();
    GameManager& gm = f.gm();
    const TableLayout& L = gm.layout();

    std::vector<std::string> small, tiny;
    Walk(L.root, [&](plat::Widget* w) {
        if (w->text() && w->text()->fontSize * kCssPerUi < 14) small.push_back(w->name);
        const bool touch =
            w->onClick || (w->image() && w->image()->raycastTarget && w->userData != nullptr);
        if (!touch) return;
        const plat::Vec2 size = w->rectSize();
        if (std::min(size.x, size.y) * kCssPerUi < 44) tiny.push_back(w->name);
    });
    EXPECT_TRUE(small.empty()) << "texts under 14 CSS px, first: "
                               << (small.empty() ? "" : small.front());
    EXPECT_TRUE(tiny.empty()) << "touch targets under 44 CSS px, first: "
                              << (tiny.empty() ? "" : tiny.front());
    EXPECT_GE(L.settingsButton->rectSize().x * kCssPerUi, 44);
    EXPECT_GE(L.settingsButton->rectSize().y * kCssPerUi, 44);

    const plat::Rect bar = L.topPartTransform->CanvasRect();
    ASSERT_FALSE(gm.players[1].idsInHand.empty());
    for (int id : gm.players[1].idsInHand) {
        const plat::Rect tile = gm.dominosUIRects.at(id)->CanvasRect();
        SCOPED_TRACE(id);
        EXPECT_TRUE(tile.max.y <= bar.min.y || tile.min.y >= bar.max.y)
            << "tile " << tile.min.y << ".." << tile.max.y << ", bar " << bar.min.y << ".."
            << bar.max.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PhoneTable, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "Draw" : info.param == 1 ? "Block" : "AllFives");
});

}  // namespace
