#pragma once
// The catalogue of every picture the game draws. The game ships no image files: each sprite is
// an integer id that the backend turns into pixels with RenderSprite (render.h) at the size it
// needs. Ids are stable (they may be stored in scenes and tests) and 0 means "no sprite".
//
// Tile geometry: a table tile is 4 x 2 units with its long axis along x; the body sprite has
// the same 2:1 shape and carries no pips. A face sprite is one square half, transparent except
// for its pips, drawn over the body (0.93 of the short side in the hand widgets). Designs and
// faces are laid out design after design, so the face of pip p in design d is
// kFaceBase + p + 7 * d, and entry p + 7 * d of the face table.

#include <cstdint>

namespace art {

inline constexpr int kDesignCount = 6;      // tile designs
inline constexpr int kBackgroundCount = 6;  // table and menu backgrounds
inline constexpr int kFacesPerDesign = 7;   // pips 0..6
inline constexpr int kModeCount = 3;        // Draw, Block, All Fives

inline constexpr int kSpriteNone = 0;

// Ranges of the per-design sprites.
inline constexpr int kTileBodyBase = 1;                                             // 1..6
inline constexpr int kTileBackBase = kTileBodyBase + kDesignCount;                  // 7..12
inline constexpr int kFaceBase = kTileBackBase + kDesignCount;                      // 13..54
inline constexpr int kBackgroundBase = kFaceBase + kDesignCount * kFacesPerDesign;  // 55..60
inline constexpr int kModeTitleBase = kBackgroundBase + kBackgroundCount;           // 61..63

// Single sprites.
inline constexpr int kSpriteSoundOn = kModeTitleBase + kModeCount;  // 64
inline constexpr int kSpriteSoundOff = 65;
inline constexpr int kSpriteMusicOn = 66;
inline constexpr int kSpriteMusicOff = 67;
inline constexpr int kSpriteStarFull = 68;        // filled star of the rating row
inline constexpr int kSpriteStarEmpty = 69;       // its empty outline, drawn under the filled one
inline constexpr int kSpritePanel = 70;           // rounded panel body (nine-slice)
inline constexpr int kSpriteButton = 71;          // pill button, white so a tint gives its colour
inline constexpr int kSpriteRoundButton = 72;     // circular button, white
inline constexpr int kSpriteDividerLine = 73;     // thin upright line across a tile, white
inline constexpr int kSpriteTileShadow = 74;      // soft white 2:1 tile shape, tinted by the user
inline constexpr int kSpriteBannerBackdrop = 75;  // dark strip fading out at both ends
inline constexpr int kSpriteBannerLine = 76;      // white line fading out at both ends
inline constexpr int kSpriteWhitePixel = 77;      // plain white: dimmers, covers, rectangles
inline constexpr int kSpriteHighlightGlow = 78;   // soft white 2:1 glow for legal targets
inline constexpr int kSpriteAppIcon = 79;
inline constexpr int kSpriteIconSettings = 80;  // gear
inline constexpr int kSpriteIconBack = 81;      // left arrow
inline constexpr int kSpriteIconPlay = 82;      // triangle
inline constexpr int kSpriteIconResume = 83;    // circular arrow around a triangle
inline constexpr int kSpriteIconLock = 84;
inline constexpr int kSpriteIconCheck = 85;
inline constexpr int kSpriteIconClose = 86;       // cross
inline constexpr int kSpriteIconHome = 87;        // house
inline constexpr int kSpriteIconRestart = 88;     // circular arrow
inline constexpr int kSpriteVignette = 89;        // transparent centre, darker edges; stretch over
inline constexpr int kSpriteSelectionFrame = 90;  // gold frame around the chosen design button
// The mode titles' plaques without their English word (91..93): other languages letter them
// with the font, over the plaque.
inline constexpr int kModePlaqueBase = 91;

// One past the last id: valid ids are 1 .. kSpriteCount - 1.
inline constexpr int kSpriteCount = kModePlaqueBase + kModeCount;

// Body of a face-up tile in design 0..5 (no pips).
constexpr int TileBodySprite(int design) {
    return kTileBodyBase + design;
}
// Back of a face-down tile in design 0..5 (opponents' rows, the boneyard).
constexpr int TileBackSprite(int design) {
    return kTileBackBase + design;
}
// Pips 0..6 of one tile half in design 0..5.
constexpr int FaceSprite(int design, int pip) {
    return kFaceBase + pip + kFacesPerDesign * design;
}
// Table and menu background 0..5.
constexpr int BackgroundSprite(int idx) {
    return kBackgroundBase + idx;
}
// Title of the mode panel for mode 0 (Draw), 1 (Block) or 2 (All Fives).
constexpr int ModeTitleSprite(int mode) {
    return kModeTitleBase + mode;
}
// The plaque of mode 0..2's title with no word on it.
constexpr int ModePlaqueSprite(int mode) {
    return kModePlaqueBase + mode;
}

constexpr bool IsValidSprite(int id) {
    return id > 0 && id < kSpriteCount;
}

// What the backend needs to know about a sprite before it renders it.
struct SpriteSpec {
    const char* name = "none";
    float aspect = 1.0f;    // natural width / height
    int naturalHeight = 0;  // pixel height on the reference 540 x 960 screen
    bool tileable = false;  // repeats seamlessly in x and y (backgrounds)
    float sliceBorder = 0;  // nine-slice border as a fraction of the height; 0 = stretch whole
    bool tintable = false;  // drawn white/grey so that a colour multiplies into it
};

// Name, shape and natural size of id; the "none" entry for ids outside the catalogue.
const SpriteSpec& SpriteInfo(int id);
// Short stable name of id ("tile_body_2", "face_1_5", "icon_gear"); "none" when invalid.
const char* SpriteName(int id);
// Pixel width of id rendered at pixelHeight: the natural aspect, rounded, at least 1.
int SpriteWidthFor(int id, int pixelHeight);

}  // namespace art
