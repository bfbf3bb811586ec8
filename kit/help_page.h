#pragma once
// The "How to play" page: a panel over the whole screen with a title, the rules of one mode in
// a few short lines, and a close button. The menu's mode panel and the table's pause panel open
// it; its texts come from the text table (the caller fills them in).

#include <string>

#include "platform/ui.h"

namespace kit {

struct HelpPage {
    plat::Widget* container = nullptr;  // the dimming layer over the screen; hidden until opened
    plat::Widget* body = nullptr;
    plat::Text* title = nullptr;
    plat::Text* text = nullptr;
    plat::Widget* closeButton = nullptr;

    bool open() const { return container && container->activeSelf(); }
    // Shows the page with these texts, the screen behind it dimmed.
    void Open(const std::string& titleText, const std::string& rulesText);
    void Close();
};

// Builds the page under parent (hidden), named after name.
HelpPage BuildHelpPage(plat::Widget* parent, const std::string& name);

}  // namespace kit
