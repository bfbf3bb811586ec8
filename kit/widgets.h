#pragma once
// The widget kit every screen is built from in code (table, menu, loading scene, message box):
// plain nodes, pictures, texts, pill buttons, panels, and the palette they share, so that a
// panel or a button looks and behaves the same wherever it appears.

#include <string>

#include "platform/base_names.h"
#include "platform/ui.h"

namespace kit {

// --- Palette ---
// A panel's full-screen dimming layer; its alpha is faded in when the panel opens.
inline constexpr plat::Color kPanelDim{0.02f, 0.05f, 0.04f, 0};
// A panel's body: fully opaque, so nothing behind it competes with its texts.
inline constexpr plat::Color kPanelBody{0.12f, 0.16f, 0.2f, 1};
inline constexpr plat::Color kGreen{0.365f, 0.717f, 0.584f, 1};
inline constexpr plat::Color kBlue{0.25f, 0.5f, 0.85f, 1};
inline constexpr plat::Color kRed{0.8f, 0.3f, 0.3f, 1};
inline constexpr plat::Color kOrange{0.9f, 0.55f, 0.2f, 1};
inline constexpr plat::Color kGrey{0.35f, 0.38f, 0.42f, 1};
// Titles, scores and other highlighted text.
inline constexpr plat::Color kGold{1.0f, 0.84f, 0.35f, 1};
// The top bar of the table, over the background.
inline constexpr plat::Color kTopBarShade{0, 0, 0, 0.55f};
// The dark plate under a gold title that stands on a table background.
inline constexpr plat::Color kTitlePlate{0.04f, 0.07f, 0.06f, 0.78f};

// --- The player's hand ---
// The shade over the table behind the player's row.
inline constexpr plat::Color kHandShade{0.02f, 0.03f, 0.03f, 0.62f};
// Tints of a hand tile's body and faces: playable tiles show as drawn, the others are greyed
// and their pips dimmed as well, so that dark tiles with light pips dim visibly too.
inline constexpr plat::Color kTileLit{1, 1, 1, 1};
inline constexpr plat::Color kTileDimmed{0.5f, 0.5f, 0.5f, 1};
inline constexpr plat::Color kFaceDimmed{0.4f, 0.4f, 0.4f, 1};
// The glow laid over a playable tile (a bright rim round the tile and a faint wash inside),
// which sets it apart from the table and from the greyed tiles in every design.
inline constexpr plat::Color kPlayableGlow{1.0f, 0.86f, 0.4f, 1};
// The glow's size against the tile's.
inline constexpr float kPlayableGlowScale = 1.14f;

// --- Builders ---
// A child stretched over the whole parent.
plat::Widget* Stretch(plat::Widget* parent, const std::string& name);
// A child of a fixed size at pos from the parent's centre.
plat::Widget* Node(plat::Widget* parent, const std::string& name, plat::Vec2 size = {0, 0},
                   plat::Vec2 pos = {0, 0});
// A child showing a picture; touch makes it respond to touches.
plat::Widget* ImageNode(plat::Widget* parent, const std::string& name, int sprite, plat::Vec2 size,
                        plat::Vec2 pos, plat::Color color = plat::kWhite, bool touch = false);
// A child showing a text.
plat::Text* TextNode(plat::Widget* parent, const std::string& name, plat::Vec2 size, plat::Vec2 pos,
                     float fontSize, plat::Color color = plat::kWhite,
                     const std::string& text = "");
// A tinted pill button. Its label (if any) is its first child and its icon (if any) comes
// after it: code that relabels a button (the message box's "Later" and "OK") looks at the
// first child.
plat::Widget* Button(plat::Widget* parent, const std::string& name, plat::Vec2 size, plat::Vec2 pos,
                     plat::Color color, const std::string& label, int icon = 0);
// A panel's body: the panel picture in the body colour. It takes touches, so a tap on a panel
// never reaches what lies under it.
plat::Widget* PanelBody(plat::Widget* parent, const std::string& name, plat::Vec2 size,
                        plat::Vec2 pos);
// A full-screen panel container whose dimming layer (its own image, returned through dimOut)
// takes every touch, with a body named bodyName at bodyPos (returned through bodyOut).
plat::Widget* Panel(plat::Widget* parent, const std::string& name, const std::string& bodyName,
                    plat::Vec2 bodySize, plat::Vec2 bodyPos, plat::Image** dimOut,
                    plat::Widget** bodyOut);

}  // namespace kit
