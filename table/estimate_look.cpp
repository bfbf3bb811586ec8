#include "table/estimate_look.h"

#include "kit/widgets.h"

EstimateLook EstimateLookFor(int sum) {
    EstimateLook look;
    look.scores = sum > 0 && sum % 5 == 0;
    if (look.scores) {
        look.text = "+" + std::to_string(sum);
        look.textColor = plat::kWhite;
        look.backColor = {0.16f, 0.62f, 0.34f, 0.95f};
    } else {
        look.text = std::to_string(sum);
        look.textColor = {0.78f, 0.78f, 0.78f, 1};
        look.backColor = {0.1f, 0.1f, 0.1f, 0.7f};
    }
    return look;
}
