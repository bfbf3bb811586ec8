#pragma once
// Keyboard focus. Over the buttons on screen: the arrows and Tab walk them in reading order
// (top to bottom, then left to right), Enter or Space presses the focused one, just as a tap
// would. A scene that plays with the keys itself (the table during the player's turn) takes
// them instead, and may show the same ring around what it focuses. The ring (four thin bars on
// the overlay, above everything) shows only while the keyboard is in use.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base_names.h"

namespace plat {

class Engine;
class Widget;

class KeyFocus {
  public:
    // Engine, once per frame after the touches: walks or presses by this frame's keys unless
    // the scene takes them, then places the ring.
    void Step(Engine& engine, bool sceneTakesKeys);

    // True in a frame whose keys went to the scene (it takes them, and no button of the
    // overlay, a message box, is waiting to be answered).
    bool sceneHasKeys() const { return sceneHasKeys_; }
    // The button focused now, or null.
    Widget* focused() const { return focused_; }
    // The buttons the keys can reach now, in walking order: active, interactable, with a
    // handler, and the topmost thing at their centre (a button under an open panel is not).
    static std::vector<Widget*> Reachable(Engine& engine);

    // What each button says: the first text in it (depth first), else its widget name. The web
    // page mirrors the reachable buttons by these names for screen readers.
    static std::vector<std::string> NamesOf(const std::vector<Widget*>& buttons);
    // Presses the index-th reachable button, as Enter on it would; false when there is none.
    static bool PressReachable(Engine& engine, std::size_t index);

    // For a scene that walks its own things: the ring around w (null hides it) for this frame,
    // shown while the keyboard is in use. Called from the scene's update in every frame it
    // wants the ring.
    void RingAround(Engine& engine, const Widget* w);

  private:
    void PlaceRing(Engine& engine, const Widget* w);

    bool sceneHasKeys_ = false;
    Widget* focused_ = nullptr;      // compared, never followed unless reachable this frame
    std::array<Widget*, 4> ring_{};  // on the overlay; made on first use
};

}  // namespace plat
