// Choosing the renderer: which OpenGL renderers run on the processor, what each choice draws
// with, when the question is asked at all, and the child that asks it.
#include "platform/sdl/gl_probe.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>

namespace plat::sdl {
namespace {

TEST(GlProbe, TellsSoftwareRasterisersFromGraphicsCards) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"SWR (LLVM 11.0.0, 256 bits)", true},
        {"Apple Software Renderer", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        // AMD's driver compiles with LLVM too: that word alone is no software renderer.
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (ANGLE)", false},
        {"Mali-G78 SWRBOX", false},  // a longer word holding "swr"
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSoftwareGlRenderer(c.renderer), c.software) << '"' << c.renderer << '"';
}

TEST(GlProbe, EachChoiceDrawsWithItsRenderer) {
    const std::optional<std::string> none;
    const std::optional<std::string> soft = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const std::optional<std::string> card = "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2";
    EXPECT_TRUE(DrawInSoftware(RendererChoice::Software, card));
    EXPECT_TRUE(DrawInSoftware(RendererChoice::Software, none));
    EXPECT_FALSE(DrawInSoftware(RendererChoice::OpenGl, soft));
    EXPECT_TRUE(DrawInSoftware(RendererChoice::Auto, soft));
    EXPECT_FALSE(DrawInSoftware(RendererChoice::Auto, card));
    // No answer: OpenGL first, as without the question.
    EXPECT_FALSE(DrawInSoftware(RendererChoice::Auto, none));

    EXPECT_EQ(RendererChoiceNamed("auto"), RendererChoice::Auto);
    EXPECT_EQ(RendererChoiceNamed("opengl"), RendererChoice::OpenGl);
    EXPECT_EQ(RendererChoiceNamed("software"), RendererChoice::Software);
    EXPECT_FALSE(RendererChoiceNamed("Software").has_value());
    EXPECT_FALSE(RendererChoiceNamed("").has_value());
}

// The environment a case sets, put back as it was afterwards.
struct Env {
    const char* name;
    std::optional<std::string> old;
    Env(const char* n, const char* value) : name(n) {
        if (const char* v = getenv(n)) old = v;
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~Env() {
        if (old)
            setenv(name, old->c_str(), 1);
        else
            unsetenv(name);
    }
};

TEST(GlProbe, AsksOnlyWhenTheGameChoosesOnARealDisplay) {
    struct Case {
        const char* what;
        RendererChoice choice;
        const char* display;
        const char* wayland;
        const char* videoDriver;
        const char* renderDriver;
        bool asks;
    };
    const Case cases[] = {
        {"auto on X", RendererChoice::Auto, ":0", nullptr, nullptr, nullptr, true},
        {"auto on Wayland", RendererChoice::Auto, nullptr, "wayland-0", nullptr, nullptr, true},
        {"X named as the driver", RendererChoice::Auto, ":0", nullptr, "x11", nullptr, true},
        {"no display", RendererChoice::Auto, nullptr, nullptr, nullptr, nullptr, false},
        {"an offscreen driver", RendererChoice::Auto, ":0", nullptr, "offscreen", nullptr, false},
        {"the player's own renderer", RendererChoice::Auto, ":0", nullptr, nullptr, "opengl",
         false},
        {"opengl asked for", RendererChoice::OpenGl, ":0", nullptr, nullptr, nullptr, false},
        {"software asked for", RendererChoice::Software, ":0", nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        Env display("DISPLAY", c.display);
        Env wayland("WAYLAND_DISPLAY", c.wayland);
        Env video("SDL_VIDEODRIVER", c.videoDriver);
        Env render("SDL_RENDER_DRIVER", c.renderDriver);
        EXPECT_EQ(ShouldProbeGl(c.choice), c.asks) << c.what;
    }
}

// A child that cannot make a window (here: a display that does not exist) has no answer, and
// says so long before the deadline; a probe never started has none at once.
TEST(GlProbe, AChildWithoutAWindowHasNoAnswer) {
    EXPECT_FALSE(GlProbe().Finish(1000).has_value());
    Env display("DISPLAY", ":9876");
    Env video("SDL_VIDEODRIVER", "x11");
    const auto start = std::chrono::steady_clock::now();
    GlProbe probe = GlProbe::Start();
    EXPECT_FALSE(probe.Finish(20000).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

}  // namespace
}  // namespace plat::sdl
