#include "kit/help_page.h"

#include "art/sprites.h"
#include "kit/widgets.h"

namespace kit {

namespace {

// The dimming of the screen behind an open page: dark enough that nothing behind competes
// with the rules' text.
constexpr float kDimAlpha = 0.85f;

}  // namespace

HelpPage BuildHelpPage(plat::Widget* parent, const std::string& name) {
    HelpPage p;
    plat::Image* dim = nullptr;
    p.container = Panel(parent, name, name + "_body", {540, 700}, {0, 0}, &dim, &p.body);
    p.title = TextNode(p.body, name + "_title", {440, 60}, {0, 300}, 34, kGold);
    p.text = TextNode(p.body, name + "_text", {480, 560}, {0, -30}, 24, plat::kWhite);
    p.closeButton = ImageNode(p.body, name + "_close", art::kSpriteIconClose, {72, 72}, {220, 300},
                              plat::kWhite, true);
    p.container->SetActive(false);
    return p;
}

void HelpPage::Open(const std::string& titleText, const std::string& rulesText) {
    if (!container) return;
    title->text = titleText;
    text->text = rulesText;
    if (plat::Image* dim = container->image()) dim->color.a = kDimAlpha;
    container->SetActive(true);
}

void HelpPage::Close() {
    if (container) container->SetActive(false);
}

}  // namespace kit
