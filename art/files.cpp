/*
 * Builds complete PNG and WAV files as byte vectors in memory, then writes each to disk in one
 * call. The encoders append through small byte-order helpers: big-endian for PNG fields and the
 * zlib checksum, little-endian for WAV fields and stored-block lengths. An empty vector stands for
 * failure, so an image that EncodePng rejects comes back from WritePng as false without a file
 * being opened. EncodeWav emits its header even when there are no samples, so silence of zero
 * length is still a 44-byte file.
 */
#include "art/files.h"

#include <array>
#include <fstream>

namespace art {
namespace {

// Entry n is the CRC remainder of the single byte n, worked low bit first, hence the right shifts.
// The table is built on the first call and shared afterwards.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    PutLe16(out, v & 0xffffu);
    PutLe16(out, v >> 16);
}

// Appends one PNG chunk: length, type, data and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    // Marks the first type byte, because the CRC leaves out the length field before it.
    size_t start = out.size();
    // Stops after four characters to drop the string's terminating zero.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(&out[start], out.size() - start));
}

bool WriteBytes(const std::vector<uint8_t>& bytes, const std::string& path) {
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

uint32_t Crc32(const uint8_t* data, std::size_t n, uint32_t crc) {
    const auto& table = CrcTable();
    // Inverting here and again on return lets calls be chained: this inversion undoes the last one
    // of the previous call, so two pieces give the same CRC as the joined data.
    uint32_t c = crc ^ 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xffu] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

uint32_t Adler32(const uint8_t* data, std::size_t n) {
    constexpr uint32_t kMod = 65521;
    // Since a starts at 1, empty input gives 1. The single byte 97 makes both sums 98, giving
    // 0x00620062.
    uint32_t a = 1, b = 0;
    while (n > 0) {
        // 5552 bytes is the longest run whose sums cannot overflow 32 bits.
        std::size_t run = n < 5552 ? n : 5552;
        n -= run;
        while (run-- > 0) {
            a += *data++;
            b += a;
        }
        a %= kMod;
        b %= kMod;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> EncodePng(const Image& img) {
    // The row copies below rely on this size check to stay inside the pixel buffer.
    if (img.width <= 0 || img.height <= 0 ||
        img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4) {
        return {};
    }
    // Scanlines, each behind its filter byte 0 (none).
    const size_t stride = static_cast<size_t>(img.width) * 4;
    std::vector<uint8_t> raw;
    // One extra byte per row for the filter: a 2 x 3 image has a stride of 8 and 27 raw bytes.
    raw.reserve((stride + 1) * img.height);
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0);
        auto row = img.rgba.begin() + static_cast<std::ptrdiff_t>(y * stride);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }
    // A zlib stream of stored blocks of at most 65535 bytes each.
    std::vector<uint8_t> z{0x78, 0x01};
    size_t pos = 0;
    // 70000 raw bytes become a block of 65535 with flag 0 and one of 4465 with flag 1.
    do {
        size_t len = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);
        PutLe16(z, static_cast<uint32_t>(len));
        // The format wants each length followed by its one's complement.
        PutLe16(z, static_cast<uint32_t>(~len & 0xffffu));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
    } while (pos < raw.size());
    // Taken over the raw scanlines, not over the block headers in z.
    PutBe32(z, Adler32(raw.data(), raw.size()));

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, static_cast<uint32_t>(img.width));
    PutBe32(ihdr, static_cast<uint32_t>(img.height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

bool WritePng(const Image& img, const std::string& path) {
    return WriteBytes(EncodePng(img), path);
}

namespace {
// A four-letter chunk tag (byte by byte: GCC 12 misreads an initializer-list insert at -O3).
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

std::vector<uint8_t> EncodeWav(const Pcm& pcm) {
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    const uint32_t rate = static_cast<uint32_t>(pcm.sampleRate);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size omits its own tag and size field, 8 of the 44 header bytes. With 100 samples
    // it is 236 and the file has 244 bytes.
    PutLe32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe32(out, 16);
    PutLe16(out, 1);  // PCM
    PutLe16(out, 1);  // mono
    PutLe32(out, rate);
    PutLe32(out, rate * 2);  // bytes per second
    PutLe16(out, 2);         // bytes per frame
    PutLe16(out, 16);        // bits per sample
    PutTag(out, "data");
    PutLe32(out, dataBytes);
    // The cast keeps the two's complement bits, so -2 is stored as fe ff.
    for (int16_t s : pcm.samples) PutLe16(out, static_cast<uint16_t>(s));
    return out;
}

bool WriteWav(const Pcm& pcm, const std::string& path) {
    return WriteBytes(EncodeWav(pcm), path);
}

}  // namespace art
