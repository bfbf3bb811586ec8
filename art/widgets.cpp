// Panels, buttons, stars, banner pieces, the app icon and the white menu icons.

#include <algorithm>

#include "art/painters.h"
#include "art/sprites.h"

namespace art::draw {
namespace {

constexpr float kPi = 3.14159265f;
constexpr Color kWhite{1, 1, 1, 1};

// Distances are negative inside a shape, so the smaller of two is negative wherever either shape
// covers the point.
float Union(float a, float b) {
    return std::min(a, b);
}
// Negating b swaps its inside and outside, so the result is negative just where the point is in a
// and not in b. With a = -0.05 and b = -0.02 it gives 0.02, a point in the hole. The order of the
// arguments matters.
float Cut(float a, float b) {
    return std::max(a, -b);
}

// ---- icons: white shapes in the unit square, tinted by whoever shows them ----

float GearSdf(Vec p) {
    Vec q = p - Vec{0.5f, 0.5f};
    constexpr int kTeeth = 8;
    float sector = 2 * kPi / kTeeth;
    float a = std::atan2(q.y, q.x);
    // Snap the angle to the nearest multiple of 45 degrees and turn the point back by it, so that
    // one tooth drawn on the +x axis serves for eight. A point at 100 degrees snaps to 90 and is
    // tested at 10.
    float snapped = std::round(a / sector) * sector;
    Vec t = Rotate(q, -snapped);
    // The tooth spans x = 0.25 to 0.41 and so starts inside the disc of radius 0.29, which leaves
    // no gap at its root.
    float tooth = RoundBox(t, Vec{0.33f, 0}, Vec{0.08f, 0.085f}, 0.025f);
    float body = Union(Circle(q, Vec{}, 0.29f), tooth);
    return Cut(body, Circle(q, Vec{}, 0.11f));
}

// Shaft and both barbs start at the same point, so their round ends merge into one blunt tip
// reaching x = 0.175.
float BackSdf(Vec p) {
    float r = 0.065f;
    float d = Capsule(p, {0.24f, 0.5f}, {0.78f, 0.5f}, r);
    d = Union(d, Capsule(p, {0.24f, 0.5f}, {0.47f, 0.27f}, r));
    return Union(d, Capsule(p, {0.24f, 0.5f}, {0.47f, 0.73f}, r));
}

float PlaySdf(Vec p) {
    // Subtracting from a distance grows the shape: the left edge moves from 0.36 out to 0.32.
    return Triangle(p, {0.36f, 0.26f}, {0.36f, 0.74f}, {0.76f, 0.5f}) - 0.04f;
}

// A circular arrow: an open ring running clockwise from a0 to a1, its head at a1 pointing on
// round the circle.
float CircularArrowSdf(Vec p, float r, float thick) {
    Vec c{0.5f, 0.5f};
    // With y pointing down, growing angles run clockwise. The ring goes from about -70 to 244
    // degrees, leaving 0.8 radians open around the top; the larger share, 0.45, is on the side of
    // the head.
    float a0 = -0.5f * kPi + 0.35f, a1 = 1.5f * kPi - 0.45f;
    float ring = Arc(p, c, r, a0, a1, thick);
    Vec out{std::cos(a1), std::sin(a1)};
    Vec along{-out.y, out.x};  // direction of travel at the head
    // This is where the ring's centre line ends, not the point of the arrow, which lies 1.6 * hs
    // further along the tangent.
    Vec tip = c + out * r;
    // Tying the head to the thickness keeps its proportions. For RestartSdf hs is 0.132, so the
    // head reaches 0.21 forward, just less than the gap's 0.224 of arc.
    float hs = 2.4f * thick;
    // The base corners sit 0.2 * hs behind the ring's end, so head and ring overlap without a
    // seam.
    float head = Triangle(p, tip + along * (1.6f * hs), tip + out * hs - along * (0.2f * hs),
                          tip - out * hs - along * (0.2f * hs));
    return Union(ring, head);
}

float RestartSdf(Vec p) {
    return CircularArrowSdf(p, 0.28f, 0.055f);
}

float ResumeSdf(Vec p) {
    // A wider, thinner ring than in RestartSdf makes room for the triangle in the middle.
    float arrow = CircularArrowSdf(p, 0.32f, 0.045f);
    float play = Triangle(p, {0.43f, 0.38f}, {0.43f, 0.62f}, {0.62f, 0.5f}) - 0.02f;
    return Union(arrow, play);
}

float LockSdf(Vec p) {
    // From pi to 2 pi is the upper half circle, as y points down. Its ends at x = 0.35 and 0.65
    // are carried on by the two capsules to y = 0.5, past the body's top edge at 0.45.
    float shackle = Arc(p, {0.5f, 0.4f}, 0.15f, kPi, 2 * kPi, 0.05f);
    shackle = Union(shackle, Capsule(p, {0.35f, 0.4f}, {0.35f, 0.5f}, 0.05f));
    shackle = Union(shackle, Capsule(p, {0.65f, 0.4f}, {0.65f, 0.5f}, 0.05f));
    float body = RoundBox(p, {0.5f, 0.64f}, {0.26f, 0.19f}, 0.05f);
    float hole =
        Union(Circle(p, {0.5f, 0.61f}, 0.05f), Capsule(p, {0.5f, 0.62f}, {0.5f, 0.72f}, 0.024f));
    // The keyhole is cut from the body before the shackle is joined on.
    return Union(shackle, Cut(body, hole));
}

float CheckSdf(Vec p) {
    float r = 0.07f;
    return Union(Capsule(p, {0.22f, 0.52f}, {0.42f, 0.72f}, r),
                 Capsule(p, {0.42f, 0.72f}, {0.8f, 0.3f}, r));
}

float CloseSdf(Vec p) {
    float r = 0.065f;
    return Union(Capsule(p, {0.28f, 0.28f}, {0.72f, 0.72f}, r),
                 Capsule(p, {0.72f, 0.28f}, {0.28f, 0.72f}, r));
}

float HomeSdf(Vec p) {
    float roof = Union(Capsule(p, {0.16f, 0.5f}, {0.5f, 0.18f}, 0.06f),
                       Capsule(p, {0.5f, 0.18f}, {0.84f, 0.5f}, 0.06f));
    float house = RoundBox(p, {0.5f, 0.63f}, {0.23f, 0.2f}, 0.03f);
    // The door reaches down to y = 0.87, below the house's base at 0.83, so the cut is open at the
    // bottom and leaves no sill.
    float door = RoundBox(p, {0.5f, 0.74f}, {0.07f, 0.13f}, 0.02f);
    return Union(roof, Cut(house, door));
}

float SpeakerSdf(Vec p) {
    // The box ends at x = 0.32 and the cone starts near 0.22; the overlap makes them one
    // silhouette.
    float back = RoundBox(p, {0.25f, 0.5f}, {0.07f, 0.1f}, 0.02f);
    float cone = Triangle(p, {0.22f, 0.5f}, {0.48f, 0.22f}, {0.48f, 0.78f}) - 0.015f;
    return Union(back, cone);
}

float SoundOnSdf(Vec p) {
    float d = SpeakerSdf(p);
    // Both waves are centred on the middle of the cone's mouth and open about 49 degrees to either
    // side of +x.
    d = Union(d, Arc(p, {0.48f, 0.5f}, 0.14f, -0.85f, 0.85f, 0.04f));
    return Union(d, Arc(p, {0.48f, 0.5f}, 0.27f, -0.85f, 0.85f, 0.04f));
}

float SoundOffSdf(Vec p) {
    float d = SpeakerSdf(p);
    // The cross starts at about x = 0.555, clear of the cone's edge near 0.495, so it needs no
    // cut-out like the one in MusicOffSdf.
    d = Union(d, Capsule(p, {0.6f, 0.4f}, {0.8f, 0.6f}, 0.045f));
    return Union(d, Capsule(p, {0.6f, 0.6f}, {0.8f, 0.4f}, 0.045f));
}

float NoteSdf(Vec p) {
    auto head = [&](Vec c) {
        // A tilted oval, as a circle in squeezed, rotated coordinates.
        Vec q = Rotate(p - c, 0.45f);
        // Squeezing x by 0.8 stretches the oval to 0.094 along that axis against 0.075 across. The
        // value is no longer a true distance, but its sign and zero line still hold, which is what
        // Union and Cut rely on.
        q.x *= 0.8f;
        return (Length(q) - 0.075f);
    };
    float d = Union(head({0.33f, 0.72f}), head({0.71f, 0.64f}));
    // Each stem stands 0.07 right of its head's centre. The second note is 0.08 higher at both
    // head and beam, so the stems have equal length.
    d = Union(d, Capsule(p, {0.4f, 0.72f}, {0.4f, 0.27f}, 0.03f));
    d = Union(d, Capsule(p, {0.78f, 0.64f}, {0.78f, 0.19f}, 0.03f));
    Vec b0{0.4f, 0.27f}, b1{0.78f, 0.19f};
    return Union(d, Union(Capsule(p, b0, b1, 0.055f),
                          Capsule(p, b0 + Vec{0, 0.11f}, b1 + Vec{0, 0.11f}, 0.03f)));
}

float MusicOffSdf(Vec p) {
    float slash = Capsule(p, {0.18f, 0.18f}, {0.82f, 0.82f}, 0.045f);
    // The same line as the slash but wider, leaving 0.055 clear on either side. In a one-colour
    // icon the slash would otherwise melt into the note. The gap must be cut before the slash is
    // added, or it would erase the slash too.
    float gap = Capsule(p, {0.18f, 0.18f}, {0.82f, 0.82f}, 0.1f);
    return Union(Cut(NoteSdf(p), gap), slash);
}

template <class Sdf>
void Icon(Canvas& c, Sdf sdf) {
    c.FillAll(sdf, Solid{kWhite});
}

// ---- panels and buttons ----

void Panel(Canvas& c) {
    // Layers go from back to front. The shadow is slightly larger than the body and 0.02 lower,
    // and its soft edge needs the margin left around the panel.
    c.FillAll(
        [](Vec p) {
            return RoundBox(p, {0.5f, 0.52f}, {0.45f, 0.45f}, 0.12f);
        },
        Solid{Rgb(0, 0, 0, 0.3f)}, 0.07f);
    c.FillAll(
        [](Vec p) {
            return RoundBox(p, {0.5f, 0.5f}, {0.44f, 0.44f}, 0.11f);
        },
        [](Vec p) {
            return Mix(Rgb(253, 251, 246), Rgb(234, 229, 218), SmoothStep(0.1f, 0.9f, p.y));
        });
    c.FillAll(
        [](Vec p) {
            // Taking the absolute distance turns the filled box into a line along its outline,
            // here 0.008 wide and 0.025 inside the panel's edge.
            return std::fabs(RoundBox(p, {0.5f, 0.5f}, {0.415f, 0.415f}, 0.09f)) - 0.004f;
        },
        Solid{Rgb(200, 188, 168, 0.8f)});
}

// A raised white shape: a soft shadow under it, a light-to-grey fall and a gloss on top.
template <class Sdf>
void Raised(Canvas& c, Sdf shape, float top, float bottom) {
    // Sampling the shape 0.05 higher draws it 0.05 lower. This is why callers centre their shapes
    // at y = 0.46: the shadow then has room below.
    c.FillAll([&](Vec p) { return shape(p - Vec{0, 0.05f}); }, Solid{Rgb(0, 0, 0, 0.3f)}, 0.05f);
    c.FillAll(shape, [&](Vec p) {
        // top and bottom must be the shape's own upper and lower edges, since the gradient and the
        // gloss are both measured from them. The pill's 0.46 plus or minus 0.38 gives 0.08 and
        // 0.84.
        float t = SmoothStep(top, bottom, p.y);
        Color col = Mix(Rgb(255, 255, 255), Rgb(206, 206, 206), t);
        float d = shape(p);
        // Darken a rim 0.04 wide so that the button keeps an edge when tinted.
        if (d > -0.04f) col = Shade(col, 0.86f);
        return col;
    });
    c.FillAll(
        [&](Vec p) { return std::max(shape(p) + 0.06f, p.y - (top + 0.42f * (bottom - top))); },
        Solid{Rgb(255, 255, 255, 0.35f)});
}

void StarFull(Canvas& c) {
    Vec ctr{0.5f, 0.53f};
    c.FillAll(
        [&](Vec p) {
            return Star5(p, ctr + Vec{0, 0.03f}, 0.44f, 0.48f);
        },
        Solid{Rgb(0, 0, 0, 0.3f)}, 0.04f);
    // One star at two offsets makes the border: grown by 0.015 in dark orange, then shrunk by 0.02
    // for the face, which leaves a rim 0.035 wide.
    c.FillAll([&](Vec p) { return Star5(p, ctr, 0.44f, 0.48f) - 0.015f; }, Solid{Rgb(196, 112, 8)});
    c.FillAll([&](Vec p) { return Star5(p, ctr, 0.44f, 0.48f) + 0.02f; },
              [](Vec p) {
                  return Mix(Rgb(255, 230, 110), Rgb(246, 160, 18), SmoothStep(0.1f, 0.9f, p.y));
              });
    c.FillAll([&](Vec p) { return std::max(Star5(p, ctr, 0.44f, 0.48f) + 0.06f, p.y - 0.5f); },
              Solid{Rgb(255, 255, 255, 0.3f)});
}

void StarEmpty(Canvas& c) {
    // Centre and star size must match StarFull, because the two are drawn on top of each other.
    Vec ctr{0.5f, 0.53f};
    c.FillAll([&](Vec p) { return Star5(p, ctr, 0.44f, 0.48f); }, Solid{Rgb(0, 0, 0, 0.22f)});
    // The outline runs from 0.03 inside the star's edge to 0.02 outside it, a little beyond the
    // full star's rim at 0.015.
    c.FillAll([&](Vec p) { return std::fabs(Star5(p, ctr, 0.44f, 0.48f) + 0.005f) - 0.025f; },
              Solid{Rgb(176, 176, 176)});
}

void BannerBackdrop(Canvas& c) {
    float w = c.Aspect();
    c.Paint([w](Vec p) {
        // Dividing by the width makes the fades a fixed share of any banner. The reversed edges in
        // the second SmoothStep give a falling ramp. At aspect 8 and x = 1.2, u is 0.15, halfway
        // up the ramp, so alpha at mid-height is 0.31.
        float u = p.x / w;
        float across = SmoothStep(0.0f, 0.3f, u) * SmoothStep(1.0f, 0.7f, u);
        float down = SmoothStep(0.0f, 0.2f, p.y) * SmoothStep(1.0f, 0.8f, p.y);
        return Color{0.02f, 0.03f, 0.05f, 0.62f * across * down};
    });
}

void BannerLine(Canvas& c) {
    float w = c.Aspect();
    c.Paint([w](Vec p) {
        float u = p.x / w;
        // Alpha ignores p.y: the line fills the sprite's whole height, and its thickness comes
        // from the size it is drawn at.
        return Color{1, 1, 1, SmoothStep(0.0f, 0.2f, u) * SmoothStep(1.0f, 0.8f, u)};
    });
}

void SelectionFrame(Canvas& c) {
    auto frame = [](Vec p) { return RoundBox(p, {0.5f, 0.5f}, {0.45f, 0.45f}, 0.13f); };
    // A wide, faint band with a soft edge goes down first as a glow; the crisp band on the same
    // outline covers its middle.
    c.FillAll([&](Vec p) { return std::fabs(frame(p)) - 0.04f; }, Solid{Rgb(255, 200, 40, 0.35f)},
              0.06f);
    c.FillAll([&](Vec p) { return std::fabs(frame(p)) - 0.022f; },
              [](Vec p) { return Mix(Rgb(255, 226, 110), Rgb(232, 160, 20), p.y); });
}

// A tilted ivory double five on a felt-green rounded square.
void AppIcon(Canvas& c) {
    c.FillAll(
        [](Vec p) {
            return RoundBox(p, {0.5f, 0.5f}, {0.48f, 0.48f}, 0.2f);
        },
        [](Vec p) {
            float r = Length(p - Vec{0.4f, 0.35f});
            return Mix(Rgb(52, 160, 92), Rgb(16, 86, 48), SmoothStep(0.0f, 0.75f, r));
        });
    constexpr float kTilt = -0.5f;
    Vec ctr{0.5f, 0.5f};
    // Turns the point instead of the tile, so that body, divider and pips can be written upright
    // around the origin with the long axis along y.
    auto local = [&](Vec p) { return Rotate(p - ctr, -kTilt); };
    Vec half{0.18f, 0.34f};
    c.FillAll(
        [&](Vec p) {
            // The offset is applied before the rotation, so the shadow falls to the lower right of
            // the canvas whatever the tilt.
            return RoundBox(local(p - Vec{0.025f, 0.035f}), {}, half, 0.05f);
        },
        Solid{Rgb(0, 0, 0, 0.4f)}, 0.04f);
    c.FillAll([&](Vec p) { return RoundBox(local(p), {}, half, 0.05f); },
              [&](Vec p) {
                  float d = RoundBox(local(p), {}, half, 0.05f);
                  Color col = Mix(Rgb(252, 247, 232), Rgb(226, 214, 188),
                                  SmoothStep(-0.3f, 0.3f, local(p).y));
                  return d > -0.015f ? Shade(col, 0.7f) : col;
              });
    c.FillAll(
        [&](Vec p) {
            return RoundBox(local(p), {}, {0.13f, 0.008f}, 0.008f);
        },
        Solid{Rgb(120, 110, 96)});
    // PipLayout fills in up to six centres, so the array must hold six even though a five is asked
    // for.
    Vec pips[6];
    float pr = 0;
    int n = PipLayout(5, pips, &pr);
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < n; ++i) {
            // Face square of side 0.32 centred at (0, side * 0.17) in tile coordinates.
            Vec at = Vec{(pips[i].x - 0.5f) * 0.3f, side * 0.17f + (pips[i].y - 0.5f) * 0.3f};
            c.FillAll([&](Vec p) { return Circle(local(p), at, pr * 0.3f); },
                      Solid{Rgb(28, 28, 32)});
        }
    }
}

}  // namespace

// Ids without a case leave the canvas untouched, so a new widget sprite needs its own entry here.
void PaintWidget(Canvas& c, int id) {
    switch (id) {
        case kSpriteSoundOn:
            Icon(c, SoundOnSdf);
            break;
        case kSpriteSoundOff:
            Icon(c, SoundOffSdf);
            break;
        case kSpriteMusicOn:
            Icon(c, NoteSdf);
            break;
        case kSpriteMusicOff:
            Icon(c, MusicOffSdf);
            break;
        case kSpriteStarFull:
            StarFull(c);
            break;
        case kSpriteStarEmpty:
            StarEmpty(c);
            break;
        case kSpritePanel:
            Panel(c);
            break;
        case kSpriteButton: {
            float w = c.Aspect();
            Raised(
                c,
                [w](Vec p) {
                    // The corner radius equals the half height, giving round ends at any width.
                    // The half width must not fall below 0.38, which takes an aspect of at least
                    // 0.88.
                    return RoundBox(p, {0.5f * w, 0.46f}, {0.5f * w - 0.06f, 0.38f}, 0.38f);
                },
                0.08f, 0.84f);
            break;
        }
        case kSpriteRoundButton:
            Raised(
                c,
                [](Vec p) {
                    return Circle(p, {0.5f, 0.46f}, 0.42f);
                },
                0.04f, 0.88f);
            break;
        case kSpriteBannerBackdrop:
            BannerBackdrop(c);
            break;
        case kSpriteBannerLine:
            BannerLine(c);
            break;
        case kSpriteWhitePixel:
            c.Paint([](Vec) { return kWhite; });
            break;
        case kSpriteAppIcon:
            AppIcon(c);
            break;
        case kSpriteIconSettings:
            Icon(c, GearSdf);
            break;
        case kSpriteIconBack:
            Icon(c, BackSdf);
            break;
        case kSpriteIconPlay:
            Icon(c, PlaySdf);
            break;
        case kSpriteIconResume:
            Icon(c, ResumeSdf);
            break;
        case kSpriteIconLock:
            Icon(c, LockSdf);
            break;
        case kSpriteIconCheck:
            Icon(c, CheckSdf);
            break;
        case kSpriteIconClose:
            Icon(c, CloseSdf);
            break;
        case kSpriteIconHome:
            Icon(c, HomeSdf);
            break;
        case kSpriteIconRestart:
            Icon(c, RestartSdf);
            break;
        case kSpriteSelectionFrame:
            SelectionFrame(c);
            break;
        default:
            break;
    }
}

}  // namespace art::draw
