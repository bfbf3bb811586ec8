// Board presentation: the layout pass, tile glides, camera framing and the All Fives pop-up.
#include <cmath>
#include <string>

#include "art/sprites.h"
#include "board/framing.h"
#include "board/layout.h"
#include "match/allfives.h"
#include "platform/camera.h"
#include "platform/easing.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "table/game_manager.h"
#include "table/language.h"

namespace {
plat::Vec3 ToVec3(Float3 f) {
    return {f.x, f.y, f.z};
}
}  // namespace

// The order matters: the layout pass fills boardPlaces, which both the glides and the camera
// framing read afterwards. The leading :: picks the free layout function over this method of the
// same name.
void GameManager::LayDominoesOnBoard() {
    ::LayDominoesOnBoard(board, boardRatio, layoutState, boardPlaces);
    for (int id : layed_ids) LayDominoInItsCoordinates(id);
    if (ctx_.observer) ctx_.observer->OnBoard();
    AdjustCamera();
}

void GameManager::LayDominoInItsCoordinates(int id) {
    TilePose pose = PoseOf(boardPlaces[id]);
    StartRoutine(MoveDominoToNewPlace(id, pose.position, pose.rotation));
}

// The glide starts from the pose where the tile last rested, so a tile whose place did not change
// still runs through here. The arguments are taken by value because the routine outlives the call
// that started it.
plat::Routine GameManager::MoveDominoToNewPlace(int id, Float3 pos, Float3 rot) {
    TileObject& obj = tileObjects[id];
    Glide glide = StartGlide(obj.lastLocalPosition, obj.lastLocalEulerAngles, pos, rot);
    TilePose shown;
    // With reduced motion the tile is at its place in the next frame.
    const auto step = [this] { return engine().reducedMotion() ? 1.0f : engine().deltaTime(); };
    // step() is asked again each frame, so switching reduced motion on during a glide takes effect
    // at the next step.
    while (StepGlide(glide, obj.lastLocalPosition, obj.lastLocalEulerAngles, step(), shown)) {
        obj.trans->localPosition = ToVec3(shown.position);
        obj.trans->localEulerAngles = ToVec3(shown.rotation);
        co_await plat::next_frame();
    }
    // The step that ends the glide leaves the loop without running its body, so the final pose has
    // to be written here.
    obj.trans->localPosition = ToVec3(shown.position);
    obj.trans->localEulerAngles = ToVec3(shown.rotation);
}

void GameManager::AdjustCamera() {
    FramingInputs in;
    in.screenRatio = screenRatio;
    in.screenSizeUI = {screenSizeUI.x, screenSizeUI.y};
    in.boardHeightUI = boardHeightUI;
    in.centerBoardFromCenterScreenUI = centerBoardFromCenterScreenUI;
    in.widthDominoOpponentsUI = widthDominoOpponentsUI;
    in.playerCount = data().playerCount;
    in.cameraHeight = scene_.camera().position.y;
    FramingTargets f = ComputeFraming(board, boardPlaces, in);
    layoutState.min_point = f.min_point;
    layoutState.max_point = f.max_point;
    // Targets are replaced even while an ease is running. The running routines read them afresh
    // each frame and bend towards the new framing, so each needs only one copy.
    targetCameraSize = f.targetCameraSize;
    targetCameraPos = ToVec3(f.targetCameraPos);
    if (!adjustingCamera) StartRoutine(AdjustCameraSize());
    if (!adjustingCameraPos) StartRoutine(AdjustCameraPos());
}

plat::Routine GameManager::AdjustCameraSize() {
    if (adjustingCamera) co_return;
    adjustingCamera = true;
    plat::Camera& cam = scene_.camera();
    while (!engine().reducedMotion()) {
        bool done = false;
        float next = EaseCameraSize(cameraSize, targetCameraSize, engine().deltaTime(), done);
        // The finishing value is dropped; the lines after the loop set the exact target, which
        // also serves reduced motion.
        if (done) break;
        cameraSize = next;
        cam.orthographicSize = cameraSize;
        co_await plat::next_frame();
    }
    cam.orthographicSize = targetCameraSize;
    adjustingCamera = false;
    cameraSize = targetCameraSize;
}

plat::Routine GameManager::AdjustCameraPos() {
    if (adjustingCameraPos) co_return;
    adjustingCameraPos = true;
    plat::Camera& cam = scene_.camera();
    while (true) {
        if (engine().reducedMotion()) {
            cam.position = targetCameraPos;
            break;
        }
        bool done = false;
        Float3 p{cam.position.x, cam.position.y, cam.position.z};
        Float3 target{targetCameraPos.x, targetCameraPos.y, targetCameraPos.z};
        Float3 next = EaseCameraPos(p, target, engine().deltaTime(), done);
        // Unlike the size ease, the position is written before done is tested, so the last eased
        // value is the one that stays.
        cam.position = ToVec3(next);
        if (done) break;
        co_await plat::next_frame();
    }
    adjustingCameraPos = false;
}

// Runs the pop-up of a scoring lay and then passes the turn on. playerTurn must stay the scorer's
// until the end, since it decides the message and the score the label flies to.
plat::Routine GameManager::DisplayAllFivePoints() {
    allFivesPopupRunning = true;
    co_await plat::wait_seconds(0.5f);
    PlaySound("match", 0.8f);

    // The count is read back from the label, which must be filled in beforehand: "+15" skips one
    // plus and gives 15, while an empty text or bare pluses give 0.
    std::string label = layout_.topPartAllFivePtTextText->text;
    size_t start = label.find_first_not_of('+');
    int n = start == std::string::npos ? 0 : std::atoi(label.c_str() + start);
    const bool ours = SideOfSeat(playerTurn, data().playerCount) == 0;
    DisplayMsg(Text(ours ? texts::kYouScore : texts::kOpponentScores, "10", std::to_string(n)),
               false);

    // A shadow over every scored end. It swells past its tile over the neighbours, so it is
    // drawn under every tile: bodies and faces take the orders 2k and 2k + 1 from 0 up.
    std::vector<plat::Transform*> shadows;
    std::vector<plat::SpriteRenderer*> shadowSprites;
    for (plat::Transform* end : allFivesEndsToAnimate) {
        plat::Transform* s = end->CreateChild("tile_shadow");
        plat::SpriteRenderer* sr = s->AddSprite();
        sr->sprite = art::kSpriteTileShadow;
        sr->size = {4.4f, 2.4f};
        sr->offset = {1.0f, 0.0f};
        sr->sortingOrder = -1;
        s->localPosition = {0, 0, 0};
        s->localEulerAngles = {0, 0, 0};
        s->localScale = {1, 1, 1};
        shadows.push_back(s);
        shadowSprites.push_back(sr);
    }
    float t2 = 0;
    const float initScale = shadows.empty() ? 1.0f : shadows[0]->localScale.x;
    plat::Color color{1, 1, 1, 1};

    plat::Widget* labelW = layout_.topPartAllFivePtText;
    labelW->SetActive(true);
    // The previous pop-up left the label under a score widget and shrunk, so parent, place and
    // scale are all set anew.
    labelW->SetParent(layout_.topPartTransform, false);
    labelW->anchoredPosition = {0, -220};
    labelW->localScale = {1, 1, 1};
    plat::Group* cg = layout_.topPartAllFivePtGroup;

    // Time runs at 1.2 per second, about 0.83 seconds in all; the shadows fade out as the label
    // fades in.
    while (t2 < 1) {
        float k = plat::smoothOut(5 * engine().MotionProgress(t2));
        color.a = 1 - t2;
        cg->alpha = t2;
        for (size_t i = 0; i < shadows.size(); ++i) {
            float sc = initScale * (k + 1);
            shadows[i]->localScale = {sc, sc, sc};
            shadowSprites[i]->color = color;
        }
        t2 += 1.2f * engine().deltaTime();
        co_await plat::next_frame();
    }
    for (plat::Transform* s : shadows) s->Destroy();
    co_await plat::wait_seconds(0.3f);

    // Keeping the place on screen turns anchoredPosition into the offset from the score widget, so
    // initPos must be read after this. Shrinking that offset to zero lands the label on the score:
    // at c = 0.5 it is halfway there at scale 0.6, and it ends near 0.2.
    labelW->SetParent(ours ? layout_.yourPointsCountWidget : layout_.yourOpponentCountWidget, true);
    t2 = 0;
    const plat::Vec2 initPos = labelW->anchoredPosition;
    while (t2 < 1) {
        float c = plat::smoothInSmoothOut(engine().MotionProgress(t2));
        labelW->anchoredPosition = initPos * (1 - c);
        float sc = 1 - 0.8f * c;
        labelW->localScale = {sc, sc, sc};
        t2 += 4 * engine().deltaTime();
        co_await plat::next_frame();
    }
    StartRoutine(IncrementScore());
    labelW->SetActive(false);
    allFivesPopupRunning = false;

    // The count ended the match when the rules say so (a hand's end the same lay brought is
    // shown by the turn cycle, award and all).
    bool countEndedMatch = false;
    // lastEvents must still be those of the scoring lay, so no other flow step may run during the
    // pop-up. With a hand end pending this stays false and NextTurn is called instead.
    for (const flow::Event& e : lastEvents)
        if (e.kind == flow::EventKind::MatchEnded) countEndedMatch = !handEndEvent;
    if (countEndedMatch) {
        EndOfGame();
    } else {
        NextTurn(true);
    }
}
