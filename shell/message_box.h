#pragma once
// The long-lived message box on the engine's overlay canvas (above every scene, loading
// covers included). It shows one queued message at a time, either as a plain alert (title,
// text, one "OK" button) or as the rating prompt (title, request text, a row of stars, Send,
// Later and Never). Each message may carry a callback that runs when it is closed, whichever
// way. The newest box takes over the class-wide registration.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/routine.h"

namespace plat {
class AppServices;
class Engine;
class Image;
class PrefsStore;
class Text;
class Widget;
}  // namespace plat

// Runs when a message is closed.
using MessageBoxHandler = std::function<void()>;

struct MessageBoxMessage {
    bool isRatePopup = false;
    std::string Title;  // upper case
    std::string Message;
    MessageBoxHandler CallBack;
    // A question (an alert only): the box offers confirmLabel, which runs OnConfirm after the
    // box is closed, beside cancelLabel; the back key cancels.
    MessageBoxHandler OnConfirm = nullptr;
    std::string confirmLabel = {};
    std::string cancelLabel = {};
};

// How a message on screen was closed (for whoever watches, e.g. the simulator's log).
enum class MessageBoxButton : uint8_t { Send, Later, Never, Back };

class AlertMessageBox {
  public:
    // The registered box, or null.
    static AlertMessageBox* Instance;
    // Where the box's warnings go; stderr unless the app sets it.
    static std::function<void(const std::string&)> logWarning;

    // storePagePrefix: the store page's address before the package identifier; empty when the
    // deployment settings are missing (Send then opens nothing).
    AlertMessageBox(plat::Engine& engine, plat::PrefsStore& prefs, plat::AppServices& services,
                    std::string storePagePrefix);
    ~AlertMessageBox();
    AlertMessageBox(const AlertMessageBox&) = delete;
    AlertMessageBox& operator=(const AlertMessageBox&) = delete;

    // Queues a message on the registered box; shown from the next frame on.
    static void Show(bool isRatePopup, std::string_view title, std::string message);
    static void Show(bool isRatePopup, std::string_view title, std::string message,
                     MessageBoxHandler callbackHandle);
    // Queues a question: onConfirm runs only when the player picks confirmLabel. Without a
    // registered box nothing is asked and nothing runs.
    static void ShowConfirm(std::string_view title, std::string message, std::string confirmLabel,
                            std::string cancelLabel, MessageBoxHandler onConfirm);
    // A yes-or-no question: Yes runs onYes, No or the back key nothing. Without a box nothing
    // runs (a question nobody saw is not answered Yes).
    static void Confirm(std::string_view title, std::string question, MessageBoxHandler onYes);
    // True when a box is registered and a message is on screen.
    static bool IsShowingDialog();

    // Bound to the box's buttons and stars.
    void ButtonSend_OnClick();
    void ButtonLater_OnClick();
    void ButtonNever_OnClick();
    void StarClicked(plat::Widget* star);

    bool CanMsgBoxShow() const;
    void ShowMsgDialog(MessageBoxMessage message);
    void FinishMsgDialog();
    // Once per frame: brings up the next queued message, hides an idle panel, and closes the
    // message on screen when the back key was pressed.
    void Step();

    std::deque<MessageBoxMessage> m_MessageBoxQueue;
    std::optional<MessageBoxMessage> m_CurrentMessage;

    // The box's widgets (on the overlay canvas).
    plat::Widget* PanelParent = nullptr;
    plat::Widget* SendButton = nullptr;
    plat::Widget* LaterButton = nullptr;
    plat::Widget* NeverButton = nullptr;
    plat::Text* titleLabelText = nullptr;
    plat::Widget* rateLabel = nullptr;  // the widget of rateLabelText
    plat::Text* rateLabelText = nullptr;
    plat::Widget* alertLabel = nullptr;  // the widget of alertLabelText
    plat::Text* alertLabelText = nullptr;
    plat::Widget* starsHolder = nullptr;

    // Hears how each message was closed, before its callback runs.
    std::function<void(const MessageBoxMessage&, MessageBoxButton)> onClosed;

  private:
    void BuildWidgets();
    void Close(MessageBoxButton how);
    plat::Routine StepEveryFrame();

    plat::Engine& engine_;
    plat::PrefsStore& prefs_;
    plat::AppServices& services_;
    std::string storePagePrefix_;
    plat::RoutineId stepRoutine_ = 0;
};
