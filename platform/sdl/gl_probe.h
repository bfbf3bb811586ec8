#pragma once
// Which of SDL's renderers draws the desktop window.
//
// On a graphics card SDL's OpenGL renderer is the one to use. Where OpenGL itself runs on the
// processor (Mesa's llvmpipe under Xvfb, in a virtual machine, on a machine without a graphics
// driver), SDL's own software renderer draws the same picture with a fraction of the memory
// (no shader compiler, no driver buffers) and about half the processor time. Which kind of
// OpenGL a machine has can only be asked of a context, and a driver once loaded stays mapped
// for the life of the process; so the question is asked by a short-lived child process forked
// at the start of main, and only its answer reaches the game.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace plat::sdl {

enum class RendererChoice { Auto, OpenGl, Software };

// "auto", "opengl" or "software"; nothing for any other name.
std::optional<RendererChoice> RendererChoiceNamed(std::string_view name);

// True when GL_RENDERER names a rasteriser that runs on the processor (llvmpipe, softpipe,
// swrast, Mesa's "Software Rasterizer", OpenSWR, Apple's software renderer, Windows' basic
// render driver).
bool IsSoftwareGlRenderer(std::string_view glRenderer);

// Whether the window is drawn with the software renderer: asked for by name, or, left to the
// game, when OpenGL here is itself software. Without an answer from the probe, OpenGL first.
bool DrawInSoftware(RendererChoice choice, const std::optional<std::string>& glRenderer);

// Whether asking is worth it: the game chooses (auto), the player set no SDL_RENDER_DRIVER of
// their own, and a real display is there (DISPLAY or WAYLAND_DISPLAY, and no SDL_VIDEODRIVER
// naming a driver that draws nowhere).
bool ShouldProbeGl(RendererChoice choice);

class GlProbe {
  public:
    GlProbe() = default;
    // Forks the child that makes a hidden OpenGL window and reports its GL_RENDERER. Call it
    // while the process has one thread and holds no locks (before SDL or the store's lock).
    static GlProbe Start();
    // The child's answer, waiting for it until deadlineMs after Start; nothing when it has none
    // (no OpenGL, no display) or takes longer (a hung driver: the child is killed). The child
    // is reaped either way.
    std::optional<std::string> Finish(int deadlineMs);
    ~GlProbe();
    GlProbe(GlProbe&& other) noexcept;
    GlProbe& operator=(GlProbe&& other) noexcept;
    GlProbe(const GlProbe&) = delete;
    GlProbe& operator=(const GlProbe&) = delete;

  private:
    // Closes the pipe and waits for the child (killed first when kill); its wait status.
    int Reap(bool kill);
    pid_t pid_ = -1;
    int fd_ = -1;
    double started_ = 0;  // seconds, CLOCK_MONOTONIC
};

}  // namespace plat::sdl
