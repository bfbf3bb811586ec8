#pragma once
// The web backend in the browser (Emscripten only): the page's graphics, storage, sound and
// device answers behind the engine's interfaces, and the frame loop driven by the browser's
// animation frames. The page's side of it is platform/web/runtime.js.
//
// Input: the page's first pointer is the game's one touch (pointer.h); Escape and the
// browser's back gesture are the back key. Pause: the page becoming hidden is the app going to
// the background (the match is saved and the store written); shown again, it comes back.
// While hidden the browser sends no animation frames, so the game does not step.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/draw/scene_walk.h"
#include "platform/draw/texture_cache.h"
#include "platform/engine.h"
#include "platform/web/draw_list.h"
#include "platform/web/pointer.h"
#include "platform/web/storage.h"

namespace plat::web {

// WebGL textures and the canvas's text drawing.
class JsGraphics final : public draw::TextureGraphics {
  public:
    int Upload(const uint8_t* rgba, int w, int h) override;
    draw::TextureInfo RenderText(const std::string& text, int pixelSize, int wrapWidth,
                                 TextAlign align) override;
    int FitText(const std::string& text, int pixelSize, int boxW, int boxH) override;
    void Release(int handle) override;
};

// The page's localStorage.
class JsLocalStorage final : public KeyValueStore {
  public:
    std::optional<std::string> Get(const std::string& key) override;
    bool Set(const std::string& key, const std::string& value, std::string& error) override;
    void Remove(const std::string& key) override;
    bool Copy(const std::string& from, const std::string& to, std::string& error) override;
};

// Sound through WebAudio. An effect's samples are synthesised from its name (shell/clips.h)
// when it is first played; a music track takes a noticeable moment to compute, so the page's
// music worker computes it and its play starts when it is ready. The page holds the samples
// and starts the audio context on the first touch.
class WebAudioOutput final : public AudioOutput {
  public:
    void ClipRegistered(const AudioClip& clip) override;
    void Play(int voice, int clipId, float volume, bool loop) override;
    void PlayOneShot(int voice, int clipId, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetMuted(bool muted) override;

  private:
    // Makes sure the page has (or is getting) the clip's samples; false for an unknown clip.
    bool Ensure(int clipId);
    std::map<int, std::string> names_;
    std::map<int, bool> sent_;  // the samples went to the page, or the worker was asked
};

// The browser's answers to the app: log lines on the console, pages opened in a new tab.
class WebAppServices final : public AppServices {
  public:
    void Log(const std::string& line) override;
    void OpenURL(const std::string& url) override;
    std::string deviceModel() override { return "Web"; }
    bool networkReachable() override;
    std::string packageIdentifier() override { return "org.example.dominoes"; }
    // Into the page's live region, for screen readers.
    void Announce(const std::string& text) override;
    void LanguageChanged(const std::string& code) override;
};

class WebBackend {
  public:
    WebBackend();
    ~WebBackend();
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // The game area in drawable pixels, for the engine's screen size.
    const draw::WindowLayout& layout() const { return layout_; }

    // Starts the frame loop; returns at once (the browser calls back every animation frame).
    // beforeFrame may be empty.
    void Run(Engine& engine, AppServices& services, std::function<void()> beforeFrame);

    // From the page.
    void OnPointer(PointerKind kind, Vec2 drawable);
    void OnBack();
    // A key of keyboard play (the number of a plat::Key); other numbers are ignored.
    void OnKey(int key);
    // The browser's prefers-reduced-motion, at the start and whenever it changes.
    void OnReducedMotion(bool reduce);
    // The page's mirror of the index-th button was pressed (by a screen reader).
    void OnPress(int index);
    void OnWheel(float lines);
    void OnVisibility(bool hidden);
    // The page's GPU context came back after a loss: the textures are made again.
    void OnContextRestored();

    // A drawable pixel of the canvas in CSS pixels (what the page's events use).
    Vec2 DrawableToCss(Vec2 drawable) const;
    float devicePixelRatio() const { return dpr_; }

    static WebBackend* current() { return current_; }

  private:
    static void FrameThunk(void* self);
    void Frame();
    void UpdateLayout();

    static WebBackend* current_;
    Engine* engine_ = nullptr;
    AppServices* services_ = nullptr;
    std::function<void()> beforeFrame_;
    JsGraphics graphics_;
    draw::TextureCache textures_{graphics_};
    draw::DrawListBuilder builder_{textures_};
    std::vector<float> packed_;
    PointerInput pointer_;
    draw::WindowLayout layout_;
    float dpr_ = 1;
    double start_ = 0;
    double last_ = 0;
    bool hidden_ = false;
    bool redraw_ = true;
    std::string buttonNames_;  // what the page's button mirror shows now
};

}  // namespace plat::web
