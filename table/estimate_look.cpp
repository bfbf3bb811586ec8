/*
 * Prepares the estimate labels: EstimateLookFor turns a sum into text and colours, and
 * PlaceEstimateLabel finds a place for a label's box by testing candidates against the blocked
 * boxes. Nothing is kept between calls, so a caller placing several labels must add each placed
 * box to blocked itself.
 */
#include "table/estimate_look.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kit/widgets.h"

EstimateLook EstimateLookFor(int sum) {
    EstimateLook look;
    // Zero is also a multiple of five, hence the first test: 15 gives "+15", while 0 and 12 give
    // "0" and "12".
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

bool BoxesOverlap(const PixelBox& a, const PixelBox& b, float margin) {
    // Negative when the boxes lie apart: 0 to 10 against 13 to 20 gives -3.
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > margin && h > margin;
}

namespace {

PixelBox BoxAt(plat::Vec2 centre, plat::Vec2 size) {
    return {centre - size * 0.5f, centre + size * 0.5f};
}

bool IsFree(const PixelBox& box, const std::vector<PixelBox>& blocked, const PixelBox& area) {
    if (box.min.x < area.min.x || box.min.y < area.min.y || box.max.x > area.max.x ||
        box.max.y > area.max.y)
        return false;
    return std::none_of(blocked.begin(), blocked.end(),
                        [&](const PixelBox& b) { return BoxesOverlap(box, b, 0.5f); });
}

}  // namespace

plat::Vec2 PlaceEstimateLabel(plat::Vec2 preferred, plat::Vec2 anchor, plat::Vec2 size,
                              const std::vector<PixelBox>& blocked, const PixelBox& area,
                              float step, float reach) {
    if (IsFree(BoxAt(preferred, size), blocked, area)) return preferred;
    // Without a positive step the ring loop below would never reach its end.
    if (step <= 0) return preferred;
    // Sixteen directions a ring, ordered by how far they turn from the preferred side.
    constexpr int kDirections = 16;
    constexpr float kPi = 3.14159265f;
    const plat::Vec2 toPreferred = preferred - anchor;
    // With preferred on the anchor there is no side to favour, so the search starts along positive
    // y.
    const float base = (toPreferred.x == 0 && toPreferred.y == 0)
                           ? kPi / 2
                           : std::atan2(toPreferred.y, toPreferred.x);
    std::array<int, kDirections> order{};
    for (int i = 0; i < kDirections; ++i) order[static_cast<size_t>(i)] = i;
    // Index 15 turns as little as index 1, so the order becomes 0, 1, 15, 2, 14 and so on to 8;
    // the stable sort settles the ties.
    auto turn = [](int i) { return i <= kDirections / 2 ? i : kDirections - i; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return turn(a) < turn(b); });
    for (float r = step; r <= reach; r += step) {
        for (int i : order) {
            const float a = base + 2 * kPi * static_cast<float>(i) / kDirections;
            const plat::Vec2 at = anchor + plat::Vec2{std::cos(a), std::sin(a)} * r;
            if (IsFree(BoxAt(at, size), blocked, area)) return at;
        }
    }
    return preferred;
}
