// The calls from the game into the page (platform/web/runtime.js), and the page-facing
// services built on them: graphics, storage, sound and device answers.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "art/sound.h"
#include "platform/web/browser.h"

// clang-format off
EM_JS(void, dominoes_js_announce, (const char* s), { Module.rt.announce(UTF8ToString(s)); });
// Sets the language on the page's root element, which screen readers use to choose pronunciation.
EM_JS(void, dominoes_js_set_lang, (const char* s), {
    document.documentElement.lang = UTF8ToString(s);
});
// Four bytes per pixel: a 2 by 2 picture is a view of 16 bytes at p.
EM_JS(int, dominoes_js_upload, (const uint8_t* p, int w, int h), {
    return Module.rt.upload(HEAPU8.subarray(p, p + w * h * 4), w, h);
});
EM_JS(void, dominoes_js_release, (int handle), { Module.rt.release(handle); });
// The page returns the handle and fills the size array; its two numbers are then copied to out[0]
// and out[1], so out needs room for two ints.
EM_JS(int, dominoes_js_text, (const char* s, int px, int wrap, int align, int* out), {
    const size = [0, 0];
    const handle = Module.rt.textTexture(UTF8ToString(s), px, wrap, align, size);
    HEAP32[out >> 2] = size[0];
    HEAP32[(out >> 2) + 1] = size[1];
    return handle;
});
EM_JS(int, dominoes_js_fit, (const char* s, int px, int w, int h), {
    return Module.rt.fitText(UTF8ToString(s), px, w, h);
});
// -1 means no entry, while 0 is an entry holding an empty text. The length is in UTF-8 bytes
// without the terminating zero, so one accented letter can count as 2.
EM_JS(int, dominoes_js_storage_length, (const char* key), {
    const v = Module.rt.storageGet(UTF8ToString(key));
    return v === null ? -1 : lengthBytesUTF8(v);
});
// size includes the terminating zero, so it must be the stored length plus one for the whole value
// to fit.
EM_JS(void, dominoes_js_storage_copy, (const char* key, char* out, int size), {
    const v = Module.rt.storageGet(UTF8ToString(key));
    stringToUTF8(v === null ? "" : v, out, size);
});
// The page answers with a reason, empty on success. The reason is cut to fit size bytes, and the
// result comes from the full text, not from the cut copy.
EM_JS(int, dominoes_js_storage_set, (const char* key, const char* value, char* err, int size), {
    const why = Module.rt.storageSet(UTF8ToString(key), UTF8ToString(value));
    stringToUTF8(why, err, size);
    return why === "" ? 1 : 0;
});
EM_JS(void, dominoes_js_storage_remove, (const char* key), {
    Module.rt.storageRemove(UTF8ToString(key));
});
// Just the two keys cross over; the value is copied within the page and never enters the game's
// memory.
EM_JS(int, dominoes_js_storage_copy_entry, (const char* from, const char* to, char* err, int size), {
    const why = Module.rt.storageCopy(UTF8ToString(from), UTF8ToString(to));
    stringToUTF8(why, err, size);
    return why === "" ? 1 : 0;
});
// n counts 16-bit samples, not bytes, and p >> 1 turns the byte address into a sample index. The
// view is good during the call; Ensure frees the samples right after it.
EM_JS(void, dominoes_js_audio_clip, (int id, const int16_t* p, int n, int rate), {
    Module.rt.audioClip(id, HEAP16.subarray(p >> 1, (p >> 1) + n), rate);
});
EM_JS(void, dominoes_js_audio_request, (int id, int track), {
    Module.rt.audioRequest(id, track);
});
EM_JS(void, dominoes_js_audio_play, (int voice, int id, float volume, int loop), {
    Module.rt.audioPlay(voice, id, volume, loop !== 0);
});
EM_JS(void, dominoes_js_audio_oneshot, (int voice, int id, float volume), {
    Module.rt.audioOneShot(voice, id, volume);
});
EM_JS(void, dominoes_js_audio_stop, (int voice), { Module.rt.audioStop(voice); });
EM_JS(void, dominoes_js_audio_volume, (int voice, float volume), {
    Module.rt.audioVolume(voice, volume);
});
EM_JS(void, dominoes_js_audio_mute, (int muted), { Module.rt.audioMute(muted !== 0); });
EM_JS(void, dominoes_js_log, (const char* s), { console.log(UTF8ToString(s)); });
// With noopener the new page gets no handle back to the game's window.
EM_JS(void, dominoes_js_open_url, (const char* s), {
    window.open(UTF8ToString(s), "_blank", "noopener");
});
EM_JS(int, dominoes_js_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

namespace plat::web {

int JsGraphics::Upload(const uint8_t* rgba, int w, int h) {
    // An empty picture gets handle 0 without asking the page.
    if (w <= 0 || h <= 0) return 0;
    return dominoes_js_upload(rgba, w, h);
}

draw::TextureInfo JsGraphics::RenderText(const std::string& text, int pixelSize, int wrapWidth,
                                         TextAlign align) {
    int size[2] = {0, 0};
    // The page's numbers for alignment, spelled out so that they do not depend on the enum's
    // order: left 0, center 1, right 2.
    const int a = align == TextAlign::Left ? 0 : align == TextAlign::Right ? 2 : 1;
    const int handle = dominoes_js_text(text.c_str(), pixelSize, wrapWidth, a, size);
    return {handle, size[0], size[1]};
}

int JsGraphics::FitText(const std::string& text, int pixelSize, int boxW, int boxH) {
    return dominoes_js_fit(text.c_str(), pixelSize, boxW, boxH);
}

void JsGraphics::Release(int handle) {
    dominoes_js_release(handle);
}

// Reads in two calls: the first gets the length or finds no entry, the second fills a buffer of
// that size.
std::optional<std::string> JsLocalStorage::Get(const std::string& key) {
    const int n = dominoes_js_storage_length(key.c_str());
    if (n < 0) return std::nullopt;
    // One byte more than the text, for the zero that stringToUTF8 writes. "abc" gives n = 3 and a
    // buffer of 4, cut back to 3 below.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    dominoes_js_storage_copy(key.c_str(), out.data(), n + 1);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool JsLocalStorage::Set(const std::string& key, const std::string& value, std::string& error) {
    // Holds up to 255 bytes of the reason and its terminating zero.
    char why[256] = {0};
    const bool ok = dominoes_js_storage_set(key.c_str(), value.c_str(), why, sizeof why) != 0;
    error = ok ? "" : why;
    return ok;
}

void JsLocalStorage::Remove(const std::string& key) {
    dominoes_js_storage_remove(key.c_str());
}

bool JsLocalStorage::Copy(const std::string& from, const std::string& to, std::string& error) {
    char why[256] = {0};
    const bool ok = dominoes_js_storage_copy_entry(from.c_str(), to.c_str(), why, sizeof why) != 0;
    error = ok ? "" : why;
    return ok;
}

namespace {

// What a registered clip's name asks for (shell/clips.h): "music_N" is music track N, "name_N"
// variant N of effect name ("domino_2"), any other name variant 0 of that effect.
struct ClipSource {
    std::string effect;  // empty for music
    int variant = 0;
};

// Splits at the last underscore when a short run of digits follows it; otherwise the whole name is
// the effect.
ClipSource ParseClipName(const std::string& name) {
    const auto us = name.rfind('_');
    // There must be something after the underscore, and at most 5 characters, so std::stoi below
    // gets 99999 at the most and cannot overflow. For "domino_2" us is 6 and the size 8, so the
    // difference of 2 passes.
    if (us != std::string::npos && us + 1 < name.size() && name.size() - us <= 6) {
        const std::string tail = name.substr(us + 1);
        // Digits alone count as a number: "tile_drop" would keep its full name and variant 0.
        if (std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const std::string base = name.substr(0, us);
            // "music_3" gives an empty effect and 3, "domino_2" gives "domino" and 2. A plain
            // "music" never gets here and is taken as an effect.
            return {base == "music" ? "" : base, std::stoi(tail)};
        }
    }
    return {name, 0};
}

}  // namespace

void WebAudioOutput::ClipRegistered(const AudioClip& clip) {
    // Registering an id again under the same name keeps what the page has; a new name makes the
    // next play send fresh samples. The comparison must come before the name is overwritten.
    if (names_[clip.id] != clip.name) sent_[clip.id] = false;
    names_[clip.id] = clip.name;
}

// Runs before each play, so a clip that is never played costs no synthesis. True does not mean
// that the samples are ready: a music track may still be computing.
bool WebAudioOutput::Ensure(int clipId) {
    auto it = names_.find(clipId);
    if (it == names_.end()) return false;
    if (sent_[clipId]) return true;
    // Set before the work is done, so playing a track again while the worker is busy does not ask
    // for it twice.
    sent_[clipId] = true;
    const ClipSource src = ParseClipName(it->second);
    if (src.effect.empty()) {
        dominoes_js_audio_request(clipId, src.variant);
    } else {
        // An effect is computed right here, within the first play call, and its samples are handed
        // over before that call goes on to play it.
        const art::Pcm pcm = art::SynthEffect(src.effect, src.variant);
        dominoes_js_audio_clip(clipId, pcm.samples.data(), static_cast<int>(pcm.samples.size()),
                               pcm.sampleRate);
    }
    return true;
}

// The order of the two calls counts: the page hears of the clip before it is told to play it. An
// unknown clip is silently skipped.
void WebAudioOutput::Play(int voice, int clipId, float volume, bool loop) {
    if (Ensure(clipId)) dominoes_js_audio_play(voice, clipId, volume, loop ? 1 : 0);
}

void WebAudioOutput::PlayOneShot(int voice, int clipId, float volume) {
    if (Ensure(clipId)) dominoes_js_audio_oneshot(voice, clipId, volume);
}

void WebAudioOutput::Stop(int voice) {
    dominoes_js_audio_stop(voice);
}

void WebAudioOutput::SetVolume(int voice, float volume) {
    dominoes_js_audio_volume(voice, volume);
}

void WebAudioOutput::SetMuted(bool muted) {
    dominoes_js_audio_mute(muted ? 1 : 0);
}

void WebAppServices::Announce(const std::string& text) {
    dominoes_js_announce(text.c_str());
}

void WebAppServices::LanguageChanged(const std::string& code) {
    dominoes_js_set_lang(code.c_str());
}

void WebAppServices::Log(const std::string& line) {
    dominoes_js_log(line.c_str());
}

void WebAppServices::OpenURL(const std::string& url) {
    dominoes_js_open_url(url.c_str());
}

// The browser's flag tells whether the device has a network connection, not whether a given server
// answers.
bool WebAppServices::networkReachable() {
    return dominoes_js_online() != 0;
}

}  // namespace plat::web
