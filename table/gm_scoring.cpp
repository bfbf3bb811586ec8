// All Fives: the open ends are counted after every lay; multiples of five score at once.
#include <algorithm>
#include <string>

#include "match/allfives.h"
#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "table/game_manager.h"

int GameManager::CalculateAllFivesPoints(bool estimation, int connected_id) {
    if (estimation)
        return EstimateAllFives(board, connected_id, touchedDM ? touchedDM->domino_id : -1);
    if (layed_ids.empty()) return 0;
    OpenEnds ends = CountOpenEnds(board);
    allFivesEndsToAnimate.clear();
    for (int id : ends.ends) allFivesEndsToAnimate.push_back(tileObjects[id].trans);
    layout_.topPartAllFivePtTextText->text = "+" + std::to_string(ends.sum);
    // The rules counted the board with the lay: what it scored is the step's count.
    int points = 0;
    for (const flow::Event& e : lastEvents)
        if (e.kind == flow::EventKind::Scored) points = e.points;
    if (points == 0) return 0;
    // Shown now; a hand's end the same lay brought is credited when the hand's end is shown.
    CreditAllFives(data(), playerTurn, data().playerCount, points, pointsTarget);
    if (ctx_.observer) ctx_.observer->OnScore(playerTurn, points);
    NoteCount(playerTurn, points);
    return points;
}

namespace {

// Half the side of a tile face on the table (a tile half is 2 x 2 table units).
constexpr float kFaceHalf = 0.93f;

PixelBox PixelsOfSquare(const plat::Camera& cam, float x, float z, float half) {
    const plat::Vec3 a = cam.WorldToScreenPoint({x - half, 0, z - half});
    const plat::Vec3 b = cam.WorldToScreenPoint({x + half, 0, z + half});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace

plat::Vec2 GameManager::PlaceEstimateLabelFor(int target, plat::Vec2 sizeUI,
                                              std::vector<PixelBox>& placed) const {
    const plat::Camera& cam = scene_.camera();
    const plat::Vec2 perUI{screenSize.x / screenSizeUI.x, screenSize.y / screenSizeUI.y};
    const plat::Vec2 size{sizeUI.x * perUI.x, sizeUI.y * perUI.y};

    // The faces of every laid tile, the target's own included: its open end stays readable.
    std::vector<PixelBox> blocked = placed;
    for (int id : layed_ids) {
        const plat::Transform* trans = tileObjects[id].trans;
        if (!trans) continue;
        const plat::Vec3 at = trans->position();
        const TilePlace& place = boardPlaces[id];
        const float tx = static_cast<float>(place.top_pos.x - place.bottom_pos.x);
        const float tz = static_cast<float>(place.top_pos.y - place.bottom_pos.y);
        blocked.push_back(PixelsOfSquare(cam, at.x, at.z, kFaceHalf));
        blocked.push_back(PixelsOfSquare(cam, at.x + tx, at.z + tz, kFaceHalf));
    }

    // The open end: the half of a tile with one link that touches nothing; a double or a lone
    // tile is open all round, from its middle.
    const DominoManager& dm = dominoManagers[target];
    const TilePlace& place = boardPlaces[target];
    const plat::Transform* trans = tileObjects[target].trans;
    const plat::Vec3 at = trans ? trans->position() : plat::Vec3{};
    const float tx = static_cast<float>(place.top_pos.x - place.bottom_pos.x);
    const float tz = static_cast<float>(place.top_pos.y - place.bottom_pos.y);
    float ox = tx * 0.5f, oz = tz * 0.5f;
    if (!dm.isDouble() && dm.connected_count == 1) {
        const int touching = dm.connected_dominoes.begin()->second;
        const bool topOpen = dm.values[0] == touching;
        ox = topOpen ? tx : 0;
        oz = topOpen ? tz : 0;
    }
    // The first choice: off the long side of the open end, above a tile lying across the
    // screen, towards the middle beside one lying up and down.
    float dx = 0, dz = 0;
    if (place.top_pos.y == place.bottom_pos.y)
        dz = kEstimateLabelOffset;
    else
        dx = place.top_pos.x >= 0 ? -kEstimateLabelOffset : kEstimateLabelOffset;
    const plat::Vec3 anchor3 = cam.WorldToScreenPoint({at.x + ox, at.y, at.z + oz});
    const plat::Vec3 first3 = cam.WorldToScreenPoint({at.x + ox + dx, at.y, at.z + oz + dz});
    const plat::Vec2 anchor{anchor3.x, anchor3.y};
    const plat::Vec2 first{first3.x, first3.y};

    // Labels stay in the board's band, between the top row and the player's hand.
    PixelBox area{{0, paddingDownUI * perUI.y},
                  {screenSize.x, (paddingDownUI + boardHeightUI) * perUI.y}};
    if (area.max.y <= area.min.y + size.y) area = {{0, 0}, screenSize};
    const PixelBox face = PixelsOfSquare(cam, 0, 0, kFaceHalf);
    const float facePixels = face.max.x - face.min.x;
    const float step = std::max(4.0f, std::min(size.x, size.y) * 0.25f);
    const float reach = std::max(size.x, size.y) + 4 * facePixels;
    const plat::Vec2 c = PlaceEstimateLabel(first, anchor, size, blocked, area, step, reach);
    placed.push_back({c - size * 0.5f, c + size * 0.5f});
    return c;
}
