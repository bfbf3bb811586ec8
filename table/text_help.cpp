/*
 * Runs each banner message as a routine that waits for its turn, fades in, holds and fades out.
 * DisplayMsg raises newRequest, which ends the hold of the message on show; isDisplaying keeps the
 * next routine waiting until the banner is hidden again.
 */
#include "table/text_help.h"

#include "platform/easing.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "table/table_layout.h"

TextHelp::TextHelp(plat::Engine& engine, plat::Scene& scene, plat::Image* shadowImg,
                   plat::Widget* shadowW, plat::Widget* lineW, plat::Widget* textRectW,
                   plat::Text* text)
    : engine_(engine),
      scene_(scene),
      shadow(shadowImg),
      shadowWidget(shadowW),
      line(lineW),
      textRect(textRectW),
      mainText(text) {}

void TextHelp::Start() {
    line->SetActive(false);
    textRect->SetActive(false);
}

void TextHelp::DisplayMsg(const std::string& msg, bool extraLong) {
    if (onRequest) onRequest(msg);
    newRequest = true;
    scene_.StartRoutine(DisplayCoroutine(msg, extraLong));
}

// The text is taken by value because the routine outlives the DisplayMsg call and the caller's
// string may be gone by then.
plat::Routine TextHelp::DisplayCoroutine(std::string msg, bool extraLong) {
    while (isDisplaying) co_await plat::next_frame();

    isDisplaying = true;
    newRequest = false;
    plat::Color color{1, 1, 1, 0};
    float t4 = 0;
    // A message without words keeps its time on the banner but shows nothing: no dark band
    // without words, no lone line.
    shadowWidget->SetActive(!msg.empty());
    line->SetActive(!msg.empty());
    textRect->SetActive(true);
    mainText->text = msg;
    // The text fades with the band and moves only a little, so it never leaves the band.
    const plat::Color textColor{mainText->color.r, mainText->color.g, mainText->color.b, 1};
    auto fadeText = [&](float a) {
        mainText->color = plat::Color{textColor.r, textColor.g, textColor.b, a};
    };

    while (t4 < 1) {
        float v = plat::smoothInSmoothOut(t4);
        color.a = v;
        shadow->color = color;
        line->sizeDelta = {440 * v, 1};
        // The offset goes from -8 to 0, so at v = 0.5 it is -4; with reduced motion only the fade
        // remains.
        textRect->anchoredPosition = {0, engine_.reducedMotion() ? 0 : kHintTextSlide * (v - 1)};
        fadeText(v);
        // Doubling the time step makes the fade last half a second.
        t4 += engine_.deltaTime() * 2;
        co_await plat::next_frame();
    }
    // The loop ends before drawing its final step, so the end values are set here.
    color.a = 1;
    shadow->color = {1, 1, 1, 1};
    line->sizeDelta = {440, 1};
    textRect->anchoredPosition = {0, 0};
    fadeText(1);

    // This wait ignores newRequest, so even a message cut short stays readable for a moment.
    co_await plat::wait_seconds(0.5f);

    t4 = 0;
    while (!newRequest && t4 < 2) {
        t4 += engine_.deltaTime();
        co_await plat::next_frame();
    }
    // A normal message takes about 3.5 seconds with its fades, an extra long one 7.5.
    if (extraLong) {
        t4 = 0;
        while (!newRequest && t4 < 4) {
            t4 += engine_.deltaTime();
            co_await plat::next_frame();
        }
    }

    t4 = 0;
    while (t4 < 1) {
        float v = plat::smoothInSmoothOut(t4);
        color.a = 1 - v;
        shadow->color = color;
        line->sizeDelta = {440 - 440 * v, 1};
        textRect->anchoredPosition = {0, engine_.reducedMotion() ? 0 : -kHintTextSlide * v};
        fadeText(1 - v);
        t4 += engine_.deltaTime() * 2;
        co_await plat::next_frame();
    }

    shadowWidget->SetActive(false);
    line->SetActive(false);
    textRect->SetActive(false);
    fadeText(1);
    // Cleared last, so a waiting message starts on a hidden banner.
    isDisplaying = false;
}
