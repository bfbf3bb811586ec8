// The widget kit: what the screens built from it rely on.
#include "kit/widgets.h"

#include <gtest/gtest.h>

#include <vector>

#include "art/render.h"
#include "art/sprites.h"
#include "platform/ui.h"

namespace {

using plat::Canvas;
using plat::Widget;

// The message box relabels its buttons through their first child, so a button's label comes
// before its icon whatever the button carries.
TEST(KitButton, LabelIsTheFirstChildAndTheIconFollows) {
    Canvas c({1080, 1920});
    Widget* both = kit::Button(&c.root(), "b", {200, 60}, {0, 0}, kit::kGreen, "Later",
                               art::kSpriteIconSettings);
    ASSERT_EQ(both->childCount(), 2u);
    ASSERT_NE(both->child(0)->text(), nullptr);
    EXPECT_EQ(both->child(0)->text()->text, "Later");
    ASSERT_NE(both->child(1)->image(), nullptr);
    EXPECT_EQ(both->child(1)->image()->sprite, art::kSpriteIconSettings);

    Widget* iconOnly =
        kit::Button(&c.root(), "i", {200, 60}, {0, 0}, kit::kGreen, "", art::kSpriteIconSettings);
    ASSERT_EQ(iconOnly->childCount(), 1u);
    EXPECT_EQ(iconOnly->child(0)->image()->sprite, art::kSpriteIconSettings);
}

// A panel swallows touches: neither a tap on its body nor one beside it reaches a button under
// it, and a tap on the body finds the body first.
TEST(KitPanel, BodyAndDimmingLayerBothTakeTheTouch) {
    Canvas c({1080, 1920});
    Widget* under = kit::Button(&c.root(), "under", {600, 2000}, {0, 0}, kit::kBlue, "Under");
    under->onClick = [] {};
    plat::Image* dim = nullptr;
    Widget* body = nullptr;
    Widget* panel = kit::Panel(&c.root(), "panel", "panel_body", {400, 300}, {0, 0}, &dim, &body);
    ASSERT_NE(dim, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(dim, panel->image());
    EXPECT_EQ(body->parent(), panel);

    const std::vector<Widget*> onBody = c.HitTest({540, 960});
    ASSERT_FALSE(onBody.empty());
    EXPECT_EQ(onBody.front(), body);
    const std::vector<Widget*> beside = c.HitTest({20, 20});
    ASSERT_FALSE(beside.empty());
    EXPECT_EQ(beside.front(), panel);
}

// A panel's body hides what lies under it: the body is drawn without any transparency and the
// panel picture is solid inside its rounded edge, so no laid tile or button shows through the
// panel's texts.
TEST(KitPanel, BodyIsOpaqueInside) {
    Canvas c({1080, 1920});
    Widget* body = kit::PanelBody(&c.root(), "p", {400, 300}, {0, 0});
    ASSERT_NE(body->image(), nullptr);
    EXPECT_GE(body->image()->color.a, 0.999f);
    const art::Image img = art::RenderSprite(art::kSpritePanel, 200);
    ASSERT_GT(img.width, 0);
    // Inside the edge (which holds the rounded corners and the soft shadow), every pixel.
    for (int y = img.height / 5; y < img.height * 4 / 5; ++y)
        for (int x = img.width / 5; x < img.width * 4 / 5; ++x)
            ASSERT_EQ(img.At(x, y)[3], 255) << x << "," << y;
}

}  // namespace
