#include "shell/rating.h"

#include <algorithm>

#include "platform/prefs.h"
#include "shell/message_box.h"
#include "table/language.h"
#include "table/prefs_keys.h"

bool RatingCheck::ShowRating(std::function<void()> onClosed) {
    if (prefs_.GetInt(keys::kRating) == 1) return false;
    // A damaged store may hold any count; anything from handCountShow - 1 up means "ask now".
    const int n = prefs_.HasKey(keys::kRateCalls)
                      ? std::min(prefs_.GetInt(keys::kRateCalls), handCountShow - 1) + 1
                      : 1;
    if (n < handCountShow) {
        prefs_.SetInt(keys::kRateCalls, n);
        return false;
    }
    // Without a message box nobody could ever close the prompt (and load the next hand), so
    // the chance is kept for the next continuation instead.
    if (!AlertMessageBox::Instance) return false;
    prefs_.SetInt(keys::kRateCalls, 0);
    AlertMessageBox::Show(true, Text(texts::kRateTitle), Text(texts::kOk), std::move(onClosed));
    return true;
}
