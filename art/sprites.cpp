/*
 * Maps sprite ids to their specs: name, aspect, height, and the tile, slice and tint settings. The
 * table is filled in one go when a valid id is first looked up, and is read-only from then on. The
 * name and width queries both go through SpriteInfo, so its id check covers them too.
 */
#include "art/sprites.h"

#include <array>
#include <cmath>

namespace art {
namespace {

// Builds the whole catalogue once, with names that stay valid for the program's life.
struct Catalogue {
    // An id the constructor doesn't set keeps a default SpriteSpec.
    std::array<SpriteSpec, kSpriteCount> specs{};
    // Storage for the generated names of the per-design sprites.
    std::array<std::array<char, 24>, kSpriteCount> names{};

    // The parameters run tint, slice, tile, so that the commoner options come first, while
    // SpriteSpec is filled as tile, slice, tint. The id is not range-checked here.
    void Set(int id, const char* name, float aspect, int height, bool tint = false,
             float slice = 0.0f, bool tile = false) {
        specs[id] = SpriteSpec{name, aspect, height, tile, slice, tint};
    }
    // Builds a name in the id's own slot and returns a pointer into it, so a spec's name is good
    // only while this object stays where it is; a copy would still point at the original's
    // storage. Each number becomes one character, so a and b must be 0 to 9: stem "face_" with 2
    // and 5 gives "face_2_5". A negative b leaves out the second part.
    const char* Named(int id, const char* stem, int a, int b = -1) {
        auto& n = names[id];
        int len = 0;
        // Stopping at 18 characters leaves room for two digits, the underscore and the terminator:
        // at most 22 of the 24 bytes.
        for (const char* s = stem; *s != '\0' && len < 18; ++s) n[len++] = *s;
        n[len++] = static_cast<char>('0' + a);
        if (b >= 0) {
            n[len++] = '_';
            n[len++] = static_cast<char>('0' + b);
        }
        n[len] = '\0';
        return n.data();
    }

    Catalogue() {
        for (int d = 0; d < kDesignCount; ++d) {
            Set(TileBodySprite(d), Named(TileBodySprite(d), "tile_body_", d), 2.0f, 64);
            Set(TileBackSprite(d), Named(TileBackSprite(d), "tile_back_", d), 2.0f, 64);
            for (int p = 0; p < kFacesPerDesign; ++p) {
                int id = FaceSprite(d, p);
                Set(id, Named(id, "face_", d, p), 1.0f, 64);
            }
        }
        for (int b = 0; b < kBackgroundCount; ++b) {
            int id = BackgroundSprite(b);
            Set(id, Named(id, "background_", b), 1.0f, 256, false, 0.0f, true);
        }
        Set(ModeTitleSprite(0), "title_draw", 4.0f, 96);
        Set(ModeTitleSprite(1), "title_block", 4.0f, 96);
        Set(ModeTitleSprite(2), "title_all_fives", 4.0f, 96);
        Set(ModePlaqueSprite(0), "plaque_draw", 4.0f, 96);
        Set(ModePlaqueSprite(1), "plaque_block", 4.0f, 96);
        Set(ModePlaqueSprite(2), "plaque_all_fives", 4.0f, 96);
        Set(kSpriteSoundOn, "icon_sound_on", 1.0f, 72, true);
        Set(kSpriteSoundOff, "icon_sound_off", 1.0f, 72, true);
        Set(kSpriteMusicOn, "icon_music_on", 1.0f, 72, true);
        Set(kSpriteMusicOff, "icon_music_off", 1.0f, 72, true);
        Set(kSpriteStarFull, "star_full", 1.0f, 64);
        Set(kSpriteStarEmpty, "star_empty", 1.0f, 64);
        Set(kSpritePanel, "panel", 1.0f, 128, false, 0.25f);
        Set(kSpriteButton, "button", 3.0f, 80, true, 0.5f);
        Set(kSpriteRoundButton, "round_button", 1.0f, 80, true);
        Set(kSpriteDividerLine, "divider_line", 0.0625f, 64, true);
        Set(kSpriteTileShadow, "tile_shadow", 2.0f, 64, true);
        Set(kSpriteBannerBackdrop, "banner_backdrop", 6.0f, 64);
        Set(kSpriteBannerLine, "banner_line", 64.0f, 2, true);
        Set(kSpriteWhitePixel, "white", 1.0f, 1, true);
        Set(kSpriteHighlightGlow, "highlight_glow", 2.0f, 64, true);
        Set(kSpriteAppIcon, "app_icon", 1.0f, 256);
        Set(kSpriteIconSettings, "icon_gear", 1.0f, 64, true);
        Set(kSpriteIconBack, "icon_back", 1.0f, 64, true);
        Set(kSpriteIconPlay, "icon_play", 1.0f, 64, true);
        Set(kSpriteIconResume, "icon_resume", 1.0f, 64, true);
        Set(kSpriteIconLock, "icon_lock", 1.0f, 64, true);
        Set(kSpriteIconCheck, "icon_check", 1.0f, 64, true);
        Set(kSpriteIconClose, "icon_close", 1.0f, 64, true);
        Set(kSpriteIconHome, "icon_home", 1.0f, 64, true);
        Set(kSpriteIconRestart, "icon_restart", 1.0f, 64, true);
        Set(kSpriteVignette, "vignette", 0.5625f, 256);  // smooth: stretch it
        Set(kSpriteSelectionFrame, "selection_frame", 1.0f, 96, false, 0.25f);
    }
};

const Catalogue& TheCatalogue() {
    static const Catalogue catalogue;
    return catalogue;
}

}  // namespace

// An invalid id gets a shared default spec, so the returned reference can be kept either way.
const SpriteSpec& SpriteInfo(int id) {
    static const SpriteSpec none{};
    if (!IsValidSprite(id)) return none;
    return TheCatalogue().specs[id];
}

const char* SpriteName(int id) {
    return SpriteInfo(id).name;
}

int SpriteWidthFor(int id, int pixelHeight) {
    // Aspect is width over height: 0.0625 at 64 pixels high gives 4. At 4 high it gives 0.25,
    // which rounds to 0 and is raised to 1 below.
    int w = static_cast<int>(std::lround(SpriteInfo(id).aspect * static_cast<float>(pixelHeight)));
    return w < 1 ? 1 : w;
}

}  // namespace art
