/*
 * Queues messages and shows them one at a time on a single set of widgets. Show and ShowConfirm
 * append to the registered box's queue; a routine steps the box once per frame, and an idle box
 * then takes the front message and sets up the panel for it. A button or the back key closes the
 * message, which tells onClosed, runs the message's callback and then brings up the next one or
 * hides the panel. m_CurrentMessage is the state that ties this together: it keeps a value until a
 * close finds the queue empty.
 */
#include "shell/message_box.h"

#include <cctype>
#include <iostream>

#include "art/sprites.h"
#include "kit/widgets.h"
#include "platform/app.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "table/language.h"
#include "table/prefs_keys.h"

AlertMessageBox* AlertMessageBox::Instance = nullptr;
std::function<void(const std::string&)> AlertMessageBox::logWarning = [](const std::string& line) {
    std::cerr << line << '\n';
};

namespace {

constexpr plat::Color kLaterGrey{0.415f, 0.415f, 0.415f, 1};
constexpr int kStarCount = 5;

std::string Upper(std::string_view s) {
    std::string out(s);
    // Works byte by byte; the cast to unsigned char is needed because toupper is undefined for
    // negative values other than EOF.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

void Warn(const std::string& line) {
    // Calling an empty std::function throws, so with logWarning cleared the line is dropped.
    if (AlertMessageBox::logWarning) AlertMessageBox::logWarning(line);
}

}  // namespace

AlertMessageBox::AlertMessageBox(plat::Engine& engine, plat::PrefsStore& prefs,
                                 plat::AppServices& services, std::string storePagePrefix)
    : engine_(engine),
      prefs_(prefs),
      services_(services),
      storePagePrefix_(std::move(storePagePrefix)) {
    BuildWidgets();
    // Registered after the widgets are built, because Show refuses to queue on a box without them.
    Instance = this;
    stepRoutine_ = engine_.routines().Start(StepEveryFrame());
}

AlertMessageBox::~AlertMessageBox() {
    // The routine steps this box, so it has to stop before the widgets and members go.
    engine_.routines().Stop(stepRoutine_);
    if (PanelParent) PanelParent->Destroy();
    engine_.overlay().CollectDestroyed();
    // A newer box may have taken over the registration and must keep it.
    if (Instance == this) Instance = nullptr;
}

void AlertMessageBox::BuildWidgets() {
    using namespace kit;
    plat::Widget* root = &engine_.overlay().root();
    PanelParent = Stretch(root, "message_box");
    plat::Image* dim = PanelParent->AddImage();
    dim->sprite = art::kSpriteWhitePixel;
    dim->color = {0, 0, 0, 0.6f};
    dim->raycastTarget = true;  // nothing under the box can be touched

    plat::Widget* body = PanelBody(PanelParent, "message_body", {520, 440}, {0, 0});
    titleLabelText = TextNode(body, "message_title", {480, 60}, {0, 170}, 34, kGold);
    rateLabelText = TextNode(body, "message_rate_text", {460, 90}, {0, 95}, 24, plat::kWhite,
                             Text(texts::kRatePrompt));
    // TextNode hands back the text, so its widget is looked up by name; the two names must match.
    rateLabel = body->Find("message_rate_text");
    alertLabelText = TextNode(body, "message_alert_text", {460, 180}, {0, 40}, 26, plat::kWhite);
    alertLabel = body->Find("message_alert_text");

    starsHolder = Node(body, "message_stars", {400, 70}, {0, 10});
    for (int i = 0; i < kStarCount; ++i) {
        // The five stars stand 80 apart around the centre, at x -160, -80, 0, 80 and 160.
        // StarClicked reads the index out of the name, so the "star_" plus number form must stay.
        plat::Widget* star =
            ImageNode(starsHolder, "star_" + std::to_string(i), art::kSpriteStarEmpty, {64, 64},
                      {-160.0f + 80.0f * static_cast<float>(i), 0}, plat::kWhite, true);
        // The full picture must be the star's first child, as that is the one StarClicked switches
        // on and off.
        ImageNode(star, "star_" + std::to_string(i) + "_full", art::kSpriteStarFull, {64, 64},
                  {0, 0});
        star->onClick = [this, star] { StarClicked(star); };
    }

    NeverButton = Button(body, "never_button", {150, 64}, {-165, -150}, kRed, Text(texts::kNever));
    LaterButton =
        Button(body, "later_button", {150, 64}, {0, -150}, kLaterGrey, Text(texts::kLater));
    SendButton = Button(body, "send_button", {150, 64}, {165, -150}, kBlue, Text(texts::kSend));
    NeverButton->onClick = [this] { ButtonNever_OnClick(); };
    LaterButton->onClick = [this] { ButtonLater_OnClick(); };
    SendButton->onClick = [this] { ButtonSend_OnClick(); };

    PanelParent->SetActive(false);
}

void AlertMessageBox::Show(bool isRatePopup, std::string_view title, std::string message) {
    Show(isRatePopup, title, std::move(message), nullptr);
}

void AlertMessageBox::Show(bool isRatePopup, std::string_view title, std::string message,
                           MessageBoxHandler callbackHandle) {
    if (!Instance) {
        Warn("Show() - _Instance is null!!!");
        return;
    }
    // This asks whether the widgets exist, not whether the box is free: a message sent while
    // another is on screen waits its turn in the queue.
    if (Instance->CanMsgBoxShow()) {
        Instance->m_MessageBoxQueue.push_back(
            {isRatePopup, Upper(title), std::move(message), std::move(callbackHandle), nullptr});
        return;
    }
    // A box without its widgets can never close the message, so the callback runs at once. With no
    // registered box it does not run.
    if (callbackHandle) {
        Warn("Show() - Could not show message box so invoking function");
        callbackHandle();
    }
}

void AlertMessageBox::ShowConfirm(std::string_view title, std::string message,
                                  std::string confirmLabel, std::string cancelLabel,
                                  MessageBoxHandler onConfirm) {
    // SendButton is required here, unlike in Show, because it carries the confirming choice.
    if (!Instance || !Instance->CanMsgBoxShow() || !Instance->SendButton) {
        Warn("ShowConfirm() - no message box to ask with");
        return;
    }
    MessageBoxMessage m;
    m.Title = Upper(title);
    m.Message = std::move(message);
    m.OnConfirm = std::move(onConfirm);
    m.confirmLabel = std::move(confirmLabel);
    m.cancelLabel = std::move(cancelLabel);
    Instance->m_MessageBoxQueue.push_back(std::move(m));
}

void AlertMessageBox::Confirm(std::string_view title, std::string question,
                              MessageBoxHandler onYes) {
    ShowConfirm(title, std::move(question), Text(texts::kYes), Text(texts::kNo), std::move(onYes));
}

bool AlertMessageBox::IsShowingDialog() {
    return Instance && Instance->m_CurrentMessage.has_value();
}

bool AlertMessageBox::CanMsgBoxShow() const {
    return PanelParent && rateLabelText && alertLabelText && LaterButton;
}

void AlertMessageBox::ShowMsgDialog(MessageBoxMessage message) {
    if (!CanMsgBoxShow()) return;
    m_CurrentMessage = std::move(message);
    const MessageBoxMessage& m = *m_CurrentMessage;
    plat::Widget* laterLabel = LaterButton->childCount() > 0 ? LaterButton->child(0) : nullptr;
    plat::Widget* sendLabel =
        SendButton && SendButton->childCount() > 0 ? SendButton->child(0) : nullptr;
    // The rating flag wins over OnConfirm, so a message with both is shown as the rating prompt.
    const bool question = m.OnConfirm && !m.isRatePopup;
    if (sendLabel && sendLabel->text())
        sendLabel->text()->text = question ? m.confirmLabel : Text(texts::kSend);
    // A question's two buttons sit side by side; the rating prompt's three in a row.
    LaterButton->anchoredPosition = {question ? -100.0f : 0.0f, -150};
    // The buttons are 150 wide: a question's pair at -100 and 100 leaves a gap of 50, while the
    // prompt's three at -165, 0 and 165 leave 15.
    if (SendButton) SendButton->anchoredPosition = {question ? 100.0f : 165.0f, -150};
    // The three kinds of message share these widgets, so each branch sets the visibility of every
    // part, including those it hides; otherwise the previous message would show through.
    if (m.isRatePopup) {
        if (laterLabel && laterLabel->text()) laterLabel->text()->text = Text(texts::kLater);
        if (LaterButton->image()) LaterButton->image()->color = kLaterGrey;
        if (SendButton) SendButton->SetActive(true);
        if (NeverButton) NeverButton->SetActive(true);
        if (starsHolder) starsHolder->SetActive(true);
        if (alertLabel) alertLabel->SetActive(false);
        if (rateLabel) rateLabel->SetActive(true);
    } else if (m.OnConfirm) {
        // A question: cancel on the left of the two, the confirming choice on the right.
        if (laterLabel && laterLabel->text()) laterLabel->text()->text = m.cancelLabel;
        if (LaterButton->image()) LaterButton->image()->color = kLaterGrey;
        if (SendButton) SendButton->SetActive(true);
        if (NeverButton) NeverButton->SetActive(false);
        alertLabelText->text = m.Message;
        if (alertLabel) alertLabel->SetActive(true);
        if (rateLabel) rateLabel->SetActive(false);
        if (starsHolder) starsHolder->SetActive(false);
    } else {
        // A plain alert has no button of its own: the Later button becomes the green OK, so
        // onClosed hears Later when OK is tapped.
        if (laterLabel && laterLabel->text()) laterLabel->text()->text = Text(texts::kOk);
        if (LaterButton->image()) LaterButton->image()->color = kit::kGreen;
        if (SendButton) SendButton->SetActive(false);
        if (NeverButton) NeverButton->SetActive(false);
        alertLabelText->text = m.Message;
        if (alertLabel) alertLabel->SetActive(true);
        if (rateLabel) rateLabel->SetActive(false);
        if (starsHolder) starsHolder->SetActive(false);
    }
    PanelParent->SetActive(true);
    if (titleLabelText) titleLabelText->text = m.Title;
}

// Ends the current message. It stays in m_CurrentMessage while its callback runs, so
// IsShowingDialog is still true in there.
void AlertMessageBox::FinishMsgDialog() {
    if (m_CurrentMessage && m_CurrentMessage->CallBack) {
        // A copy: the callback may queue further messages.
        const MessageBoxHandler callback = m_CurrentMessage->CallBack;
        callback();
    }
    // Tested after the callback, so a message queued by it can come up right here without waiting
    // for the next frame, and the panel stays visible between the two.
    if (!m_MessageBoxQueue.empty()) {
        MessageBoxMessage next = std::move(m_MessageBoxQueue.front());
        m_MessageBoxQueue.pop_front();
        ShowMsgDialog(std::move(next));
        return;
    }
    m_CurrentMessage.reset();
    if (PanelParent && PanelParent->activeSelf()) PanelParent->SetActive(false);
}

void AlertMessageBox::Close(MessageBoxButton how) {
    // Must come before FinishMsgDialog, which replaces or clears the message that onClosed is
    // given by reference.
    if (onClosed && m_CurrentMessage) onClosed(*m_CurrentMessage, how);
    FinishMsgDialog();
}

// Serves Later, a question's cancel and an alert's OK alike; it stores nothing itself.
void AlertMessageBox::ButtonLater_OnClick() {
    Close(MessageBoxButton::Later);
}

void AlertMessageBox::ButtonNever_OnClick() {
    // Stored before closing, so onClosed and the callback already find the choice in the prefs.
    prefs_.SetInt(keys::kRating, 1);
    prefs_.Save();
    Close(MessageBoxButton::Never);
}

void AlertMessageBox::ButtonSend_OnClick() {
    if (m_CurrentMessage && m_CurrentMessage->OnConfirm && !m_CurrentMessage->isRatePopup) {
        // Copied out because Close drops the message that owns it. The confirm handler then runs
        // after the close, possibly with the next queued message already on screen.
        const MessageBoxHandler confirm = m_CurrentMessage->OnConfirm;
        Close(MessageBoxButton::Send);
        confirm();
        return;
    }
    Close(MessageBoxButton::Send);
    // A rating flag already set, by an earlier Send or by Never, means the store page is not
    // opened again.
    if (prefs_.GetInt(keys::kRating) != 0) return;
    prefs_.SetInt(keys::kRating, 1);
    if (!storePagePrefix_.empty())
        services_.OpenURL(storePagePrefix_ + services_.packageIdentifier());
}

// Fills the stars up to the tapped one, taking its index from the widget name: "star_3" gives 3,
// and so would "star_3_full", since the number ends at the next underscore. A name without a
// number changes nothing.
void AlertMessageBox::StarClicked(plat::Widget* star) {
    if (!star || !starsHolder) return;
    const std::string& name = star->name;
    const std::size_t first = name.find('_');
    if (first == std::string::npos) return;
    std::size_t end = name.find('_', first + 1);
    if (end == std::string::npos) end = name.size();
    const std::string digits = name.substr(first + 1, end - first - 1);
    // At most six digits keep n at 999999 or below, well within an int.
    if (digits.empty() || digits.size() > 6) return;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return;
        n = n * 10 + (c - '0');
    }
    int i = 0;
    for (plat::Widget* s : starsHolder->children()) {
        // Indices start at 0 and the tapped star counts, so n = 3 lights four stars and n = 0 one.
        // This relies on the children being in the order they were built.
        if (s->childCount() > 0) s->child(0)->SetActive(i <= n);
        ++i;
    }
}

void AlertMessageBox::Step() {
    if (!m_CurrentMessage) {
        if (!m_MessageBoxQueue.empty()) {
            MessageBoxMessage next = std::move(m_MessageBoxQueue.front());
            m_MessageBoxQueue.pop_front();
            ShowMsgDialog(std::move(next));
        } else if (PanelParent && PanelParent->activeSelf()) {
            PanelParent->SetActive(false);
        }
    }
    // The back key skips ButtonSend_OnClick and ButtonNever_OnClick, so a question's OnConfirm
    // does not run and the rating flag stays as it was.
    if (m_CurrentMessage && engine_.input().backKeyDown()) Close(MessageBoxButton::Back);
}

plat::Routine AlertMessageBox::StepEveryFrame() {
    while (true) {
        // Waiting comes first, so the constructor's Start does not itself run a step. The loop has
        // no end of its own; the destructor stops it.
        co_await plat::next_frame();
        Step();
    }
}
