// shot_check FILE.png [--region NAME X0 Y0 X1 Y1 MINFRACTION]... [--plain NAME X0 Y0 X1 Y1
// MAXFRACTION]...
//
// Checks a screenshot of the desktop game: the file is a PNG of a sensible size, the picture is
// not one plain colour, and in each named region (fractions of the width and height, from the
// top-left) at least MINFRACTION of the pixels stand out from the region's typical colour (its
// per-channel median) by a clear margin. A blank, black or background-only region fails. A
// --plain region is the opposite: at most MAXFRACTION of it may stand out (a bare panel).
// Prints one line per region; exits 0 when every check passes, 1 otherwise, 2 on bad usage.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;  // 3 bytes per pixel, rows top to bottom
};

uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// 8-bit RGB or RGBA, not interlaced: what the game writes.
bool ReadPng(const std::string& path, Picture& out, std::string& why) {
    std::ifstream f(path, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(f)), {});
    static const uint8_t sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (d.size() < 8 || !std::equal(sig, sig + 8, d.begin())) return why = "not a PNG file", false;
    std::vector<uint8_t> z;
    int depth = 0, colour = 0, interlace = 0;
    for (std::size_t i = 8; i + 12 <= d.size();) {
        const uint32_t len = Be32(&d[i]);
        if (i + 12 + len > d.size()) return why = "truncated chunk", false;
        const std::string type(reinterpret_cast<const char*>(&d[i + 4]), 4);
        const uint8_t* body = &d[i + 8];
        if (type == "IHDR" && len >= 13) {
            out.w = static_cast<int>(Be32(body));
            out.h = static_cast<int>(Be32(body + 4));
            depth = body[8];
            colour = body[9];
            interlace = body[12];
        } else if (type == "IDAT") {
            z.insert(z.end(), body, body + len);
        } else if (type == "IEND") {
            break;
        }
        i += 12 + len;
    }
    if (out.w <= 0 || out.h <= 0 || out.w > 20000 || out.h > 20000) return why = "bad size", false;
    if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0)
        return why = "not 8-bit RGB(A) without interlace", false;
    const int bpp = colour == 6 ? 4 : 3;
    const std::size_t stride = static_cast<std::size_t>(out.w) * bpp;
    std::vector<uint8_t> raw((stride + 1) * out.h);
    uLongf rawLen = raw.size();
    if (uncompress(raw.data(), &rawLen, z.data(), z.size()) != Z_OK || rawLen != raw.size())
        return why = "bad image data", false;
    std::vector<uint8_t> prev(stride, 0), cur(stride);
    out.rgb.resize(static_cast<std::size_t>(out.w) * out.h * 3);
    for (int y = 0; y < out.h; ++y) {
        const uint8_t* row = &raw[y * (stride + 1)];
        const int filter = row[0];
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= static_cast<std::size_t>(bpp) ? cur[x - bpp] : 0;
            const int b = prev[x];
            const int c = x >= static_cast<std::size_t>(bpp) ? prev[x - bpp] : 0;
            int v = row[1 + x];
            switch (filter) {
                case 0:
                    break;
                case 1:
                    v += a;
                    break;
                case 2:
                    v += b;
                    break;
                case 3:
                    v += (a + b) / 2;
                    break;
                case 4:
                    v += Paeth(a, b, c);
                    break;
                default:
                    return why = "bad row filter", false;
            }
            cur[x] = static_cast<uint8_t>(v);
        }
        for (int x = 0; x < out.w; ++x)
            for (int k = 0; k < 3; ++k)
                out.rgb[(static_cast<std::size_t>(y) * out.w + x) * 3 + k] = cur[x * bpp + k];
        std::swap(prev, cur);
    }
    return true;
}

// The share of the region's pixels that differ from its median colour by more than margin
// (sum of the three channels' differences).
double StandOut(const Picture& p, int x0, int y0, int x1, int y1, int margin) {
    std::vector<uint8_t> ch[3];
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int k = 0; k < 3; ++k)
                ch[k].push_back(p.rgb[(static_cast<std::size_t>(y) * p.w + x) * 3 + k]);
    if (ch[0].empty()) return 0;
    int median[3];
    for (int k = 0; k < 3; ++k) {
        std::vector<uint8_t> v = ch[k];
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        median[k] = v[v.size() / 2];
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < ch[0].size(); ++i) {
        const int diff = std::abs(ch[0][i] - median[0]) + std::abs(ch[1][i] - median[1]) +
                         std::abs(ch[2][i] - median[2]);
        if (diff > margin) ++n;
    }
    return static_cast<double>(n) / static_cast<double>(ch[0].size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: shot_check FILE.png [--region NAME X0 Y0 X1 Y1 MINFRACTION]...\n");
        return 2;
    }
    Picture pic;
    std::string why;
    if (!ReadPng(argv[1], pic, why)) {
        std::printf("%s: %s\n", argv[1], why.c_str());
        return 1;
    }
    bool ok = true;
    const double whole = StandOut(pic, 0, 0, pic.w, pic.h, 60);
    std::printf("%s: %d x %d, %.1f%% of the picture stands out\n", argv[1], pic.w, pic.h,
                whole * 100);
    if (pic.w < 100 || pic.h < 100 || whole < 0.01) ok = false;
    for (int i = 2; i < argc; ++i) {
        const bool plain = std::string(argv[i]) == "--plain";
        if ((std::string(argv[i]) != "--region" && !plain) || i + 6 >= argc) {
            std::fprintf(stderr, "shot_check: bad arguments near %s\n", argv[i]);
            return 2;
        }
        const std::string name = argv[i + 1];
        const double fx0 = std::atof(argv[i + 2]), fy0 = std::atof(argv[i + 3]);
        const double fx1 = std::atof(argv[i + 4]), fy1 = std::atof(argv[i + 5]);
        const double want = std::atof(argv[i + 6]);
        i += 6;
        const int x0 = static_cast<int>(fx0 * pic.w), y0 = static_cast<int>(fy0 * pic.h);
        const int x1 = static_cast<int>(fx1 * pic.w), y1 = static_cast<int>(fy1 * pic.h);
        const double got = StandOut(pic, x0, y0, x1, y1, 60);
        const bool pass = plain ? got <= want : got >= want;
        std::printf("  %-10s [%d,%d)-[%d,%d): %.1f%% stands out (want %s %.1f%%) %s\n",
                    name.c_str(), x0, y0, x1, y1, got * 100, plain ? "at most" : "at least",
                    want * 100, pass ? "ok" : "FAIL");
        ok = ok && pass;
    }
    return ok ? 0 : 1;
}
