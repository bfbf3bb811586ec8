/*
 * Checks the encoders' output against the file formats by taking the bytes apart again. Two small
 * readers pick numbers out of that output: PNG and zlib fields are big-endian, stored-block
 * lengths and WAV fields little-endian. The PNG test uses art::Crc32 and art::Adler32 to verify
 * the encoder's sums, so a failure in the checksum tests should be looked at first. The tests that
 * write to disk only compare the file with the in-memory encoding.
 */
#include "art/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Callers make sure that at + 3 is inside the buffer. The bytes are widened before shifting
// because a uint8_t would become a signed int, which a high byte shifted by 24 can overflow.
uint32_t Be32(const Bytes& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}
uint32_t Le(const Bytes& b, size_t at, int n) {
    uint32_t v = 0;
    // Goes from the last byte down so that the first ends up lowest: 0x22 0x56 gives 0x56, then
    // 0x5622 = 22050. The result holds at most four bytes.
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

std::string TempPath(const std::string& name) {
    return (support::TestTmpRoot() / name).string();
}

Bytes ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, so the comparison fails instead of
    // throwing.
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

TEST(Checksums, MatchPublishedCheckValues) {
    const std::string digits = "123456789";
    const auto* d = reinterpret_cast<const uint8_t*>(digits.data());
    EXPECT_EQ(art::Crc32(d, digits.size()), 0xCBF43926u);
    // Continuing a CRC over a split gives the CRC of the whole.
    EXPECT_EQ(art::Crc32(d + 4, 5, art::Crc32(d, 4)), 0xCBF43926u);
    const std::string wiki = "Wikipedia";
    EXPECT_EQ(art::Adler32(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()),
              0x11E60398u);
}

TEST(Checksums, AdlerOfLongRunsMatchesTheDefinition) {
    // Long enough for the sums to be reduced many times on the way.
    Bytes data(100000);
    // Values stay within 249 to 255, so the sums grow almost as fast as bytes allow.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(255 - i % 7);
    uint64_t a = 1, b = 0;
    for (uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(art::Adler32(data.data(), data.size()), static_cast<uint32_t>((b << 16) | a));
}

art::Image Pattern(int w, int h) {
    art::Image img{w, h, {}};
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    // i * 31 alone repeats every 256 bytes, exactly one row at width 64, and would hide swapped
    // rows. Adding i / 7 makes the rows differ.
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(i * 31 + i / 7);
    return img;
}

// Reads a PNG back the long way: chunks and their CRCs, the header, the zlib stream of stored
// blocks, its Adler-32, and the unfiltered rows.
class PngRoundTrip : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixels) {
    const auto [w, h] = GetParam();
    art::Image img = Pattern(w, h);
    Bytes png = art::EncodePng(img);
    const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_GE(png.size(), 8u);
    ASSERT_EQ(Bytes(png.begin(), png.begin() + 8), signature);

    std::vector<std::string> types;
    Bytes ihdr, zlib;
    size_t at = 8;
    // Length, type and CRC take 4 bytes each, so 12 is the smallest chunk. Leftover bytes end the
    // loop and fail the check after it.
    while (at + 12 <= png.size()) {
        uint32_t len = Be32(png, at);
        ASSERT_LE(at + 12 + len, png.size());
        std::string type(png.begin() + at + 4, png.begin() + at + 8);
        // The CRC covers the type and the data but not the length field.
        uint32_t crc = art::Crc32(&png[at + 4], len + 4);
        EXPECT_EQ(crc, Be32(png, at + 8 + len)) << "CRC of " << type;
        Bytes data(png.begin() + at + 8, png.begin() + at + 8 + len);
        if (type == "IHDR") ihdr = data;
        // The zlib stream may be split between chunks at any byte, so it is joined before being
        // read.
        if (type == "IDAT") zlib.insert(zlib.end(), data.begin(), data.end());
        types.push_back(type);
        at += 12 + len;
    }
    EXPECT_EQ(at, png.size());
    ASSERT_EQ(types.front(), "IHDR");
    ASSERT_EQ(types.back(), "IEND");
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(Be32(ihdr, 0), static_cast<uint32_t>(w));
    EXPECT_EQ(Be32(ihdr, 4), static_cast<uint32_t>(h));
    EXPECT_EQ(ihdr[8], 8);  // bits per channel
    EXPECT_EQ(ihdr[9], 6);  // RGBA

    ASSERT_GE(zlib.size(), 6u);
    // The two header bytes form a big-endian multiple of 31, for example 0x7801 = 30721 = 31 *
    // 991.
    EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0);
    EXPECT_EQ(zlib[0] & 0x0f, 8);  // deflate
    Bytes raw;
    size_t z = 2;
    bool final = false;
    while (!final) {
        ASSERT_LT(z + 5, zlib.size());
        // Bit 0 marks the last block and the next two bits give its type. Stored blocks end on a
        // byte boundary, so each header starts on a fresh byte.
        final = (zlib[z] & 1) != 0;
        ASSERT_EQ((zlib[z] >> 1) & 3, 0) << "stored block expected";
        uint32_t len = Le(zlib, z + 1, 2), nlen = Le(zlib, z + 3, 2);
        ASSERT_EQ(len ^ 0xffffu, nlen);
        ASSERT_LE(z + 5 + len, zlib.size());
        raw.insert(raw.end(), zlib.begin() + z + 5, zlib.begin() + z + 5 + len);
        z += 5 + len;
    }
    // Only the four bytes of the Adler-32 may remain. It covers the unpacked rows, not the block
    // headers.
    ASSERT_EQ(z + 4, zlib.size());
    EXPECT_EQ(Be32(zlib, z), art::Adler32(raw.data(), raw.size()));

    const size_t stride = static_cast<size_t>(w) * 4;
    ASSERT_EQ(raw.size(), (stride + 1) * h);
    Bytes pixels;
    for (int y = 0; y < h; ++y) {
        // Filter 0 leaves a row's bytes unchanged, so they can be compared directly with the
        // source.
        EXPECT_EQ(raw[y * (stride + 1)], 0) << "row filter";
        auto row = raw.begin() + y * (stride + 1) + 1;
        pixels.insert(pixels.end(), row, row + stride);
    }
    EXPECT_EQ(pixels, img.rgba);
}

// One pixel; rows that exactly fill one stored block (255 rows of 257 bytes = 65535) and one
// row more; rows longer than a block; a picture over several blocks.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(std::make_pair(1, 1), std::make_pair(64, 255),
                                           std::make_pair(64, 256), std::make_pair(16383, 2),
                                           std::make_pair(300, 200)));

TEST(PngFile, WritesTheEncodedBytesAndRefusesWhatItCannot) {
    art::Image img = Pattern(5, 3);
    std::string path = TempPath("art_writer_test.png");
    ASSERT_TRUE(art::WritePng(img, path));
    EXPECT_EQ(ReadFile(path), art::EncodePng(img));

    EXPECT_TRUE(art::EncodePng(art::Image{}).empty());
    EXPECT_FALSE(art::WritePng(art::Image{}, TempPath("art_empty.png")));
    // A 4 by 4 picture needs 64 bytes and this one has 10.
    art::Image wrongSize{4, 4, Bytes(10)};
    EXPECT_TRUE(art::EncodePng(wrongSize).empty());
    EXPECT_FALSE(art::WritePng(img, TempPath("no/such/folder/x.png")));
}

TEST(WavFile, HeaderDescribesMonoSixteenBitAndCarriesTheSamples) {
    art::Pcm pcm{22050, {0, 1, -1, 32767, -32768, 1234}};
    Bytes wav = art::EncodeWav(pcm);
    ASSERT_EQ(wav.size(), 44u + 12u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 56 - 8 = 48 here.
    EXPECT_EQ(Le(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le(wav, 20, 2), 1u);  // PCM
    EXPECT_EQ(Le(wav, 22, 2), 1u);  // mono
    EXPECT_EQ(Le(wav, 24, 4), 22050u);
    EXPECT_EQ(Le(wav, 28, 4), 44100u);
    EXPECT_EQ(Le(wav, 34, 2), 16u);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(Le(wav, 40, 4), 12u);
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        // The cast restores the sign: 0xffff reads as 65535 and becomes -1.
        EXPECT_EQ(static_cast<int16_t>(Le(wav, 44 + 2 * i, 2)), pcm.samples[i]);
    }
    std::string path = TempPath("art_writer_test.wav");
    ASSERT_TRUE(art::WriteWav(pcm, path));
    EXPECT_EQ(ReadFile(path), wav);
}

}  // namespace
