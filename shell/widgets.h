#pragma once
// Small builders for the widget trees the shell makes in code (menu scene, message box).

#include <string>

#include "base/math.h"
#include "platform/ui.h"

namespace shellui {

// A child stretched over the whole parent.
plat::Widget* Stretch(plat::Widget* parent, const std::string& name);
// A child of a fixed size at pos from the parent's centre.
plat::Widget* Node(plat::Widget* parent, const std::string& name, plat::Vec2 size,
                   plat::Vec2 pos = {0, 0});
// A child showing a picture; touch makes it respond to touches.
plat::Widget* ImageNode(plat::Widget* parent, const std::string& name, int sprite, plat::Vec2 size,
                        plat::Vec2 pos, plat::Color color = plat::kWhite, bool touch = false);
// A child showing a text.
plat::Text* TextNode(plat::Widget* parent, const std::string& name, plat::Vec2 size, plat::Vec2 pos,
                     float fontSize, plat::Color color, const std::string& text = "");
// A tinted pill button; its label (if any) is its first child.
plat::Widget* Button(plat::Widget* parent, const std::string& name, plat::Vec2 size, plat::Vec2 pos,
                     plat::Color color, const std::string& label, int icon = 0);

}  // namespace shellui
