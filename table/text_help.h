#pragma once
// The hint banner: the one-line message strip above the human's hand. One message at a time;
// each eases in, holds and eases out, and a newer request cuts the current one's hold short.

#include <functional>
#include <string>

#include "platform/base_names.h"
#include "platform/routine.h"

namespace plat {
class Engine;
class Scene;
class Widget;
class Image;
class Text;
}  // namespace plat

class TextHelp {
  public:
    TextHelp(plat::Engine& engine, plat::Scene& scene, plat::Image* shadow,
             plat::Widget* shadowWidget, plat::Widget* line, plat::Widget* textRect,
             plat::Text* mainText);

    // Hides the line and the text (the backdrop starts hidden).
    void Start();

    // Shows msg on the banner; extraLong adds 4 seconds to the hold. Returns at once.
    void DisplayMsg(const std::string& msg, bool extraLong);

    // Heard once per request, in call order (the simulator logs it).
    std::function<void(const std::string&)> onRequest;

    bool isDisplaying = false;
    bool newRequest = false;

  private:
    plat::Routine DisplayCoroutine(std::string msg, bool extraLong);

    plat::Engine& engine_;
    plat::Scene& scene_;
    plat::Image* shadow;
    plat::Widget* shadowWidget;
    plat::Widget* line;
    plat::Widget* textRect;
    plat::Text* mainText;
};
