// Music rendered as it plays: a stream read in pieces of any size gives exactly the samples of
// the whole track, so a player may hold a fraction of a second instead of minutes of sound.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "art/sound.h"

namespace {

// Reads the whole stream with reads of the given sizes, in turn.
std::vector<int16_t> ReadAll(art::MusicStream& stream, const std::vector<std::size_t>& sizes) {
    std::vector<int16_t> out;
    std::vector<int16_t> buf;
    for (std::size_t turn = 0; !stream.done(); ++turn) {
        const std::size_t want = sizes[turn % sizes.size()];
        buf.assign(want, int16_t{12345});
        const std::size_t got = stream.Read(buf.data(), want);
        EXPECT_LE(got, want);
        if (got == 0) break;
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(got));
        EXPECT_EQ(stream.position(), out.size());
    }
    return out;
}

TEST(MusicStream, PiecesOfAnySizeAddUpToTheWholeTrack) {
    // Odd sizes, single samples and pieces longer than a note, so notes and fades cross the
    // boundaries of reads in every way.
    const std::vector<std::size_t> sizes{1, 7, 4096, 333, 65536, 2, 1025, 44100};
    for (int t = 0; t < art::MusicTrackCount(); ++t) {
        const art::Pcm whole = art::SynthMusic(t);
        art::MusicStream stream(t);
        EXPECT_EQ(stream.sampleRate(), whole.sampleRate);
        ASSERT_EQ(stream.size(), whole.samples.size()) << "track " << t;
        const std::vector<int16_t> pieces = ReadAll(stream, sizes);
        ASSERT_EQ(pieces.size(), whole.samples.size()) << "track " << t;
        std::size_t firstDiff = pieces.size();
        for (std::size_t i = 0; i < pieces.size() && firstDiff == pieces.size(); ++i)
            if (pieces[i] != whole.samples[i]) firstDiff = i;
        EXPECT_EQ(firstDiff, pieces.size())
            << "track " << t << " differs from sample " << firstDiff;
        int16_t after = 7;
        EXPECT_EQ(stream.Read(&after, 1), 0u) << "nothing after the end";
        EXPECT_EQ(after, 7);
    }
}

TEST(MusicStream, RewindStartsTheTrackAgain) {
    art::MusicStream stream(1);
    std::vector<int16_t> first(60000), again(60000);
    ASSERT_EQ(stream.Read(first.data(), first.size()), first.size());
    stream.Rewind();
    EXPECT_EQ(stream.position(), 0u);
    ASSERT_EQ(stream.Read(again.data(), 30000), 30000u);
    ASSERT_EQ(stream.Read(again.data() + 30000, 30000), 30000u);
    EXPECT_EQ(first, again);
    // The music is not silence there (the fade-in is one second long).
    int16_t loudest = 0;
    for (int16_t s : first) loudest = std::max<int16_t>(loudest, s < 0 ? int16_t(-s) : s);
    EXPECT_GT(loudest, 1000);
}

TEST(MusicStream, UnknownTracksAreEmpty) {
    for (int t : {-1, art::MusicTrackCount(), 1000}) {
        art::MusicStream stream(t);
        int16_t s = 3;
        EXPECT_EQ(stream.size(), 0u) << t;
        EXPECT_TRUE(stream.done()) << t;
        EXPECT_EQ(stream.Read(&s, 1), 0u) << t;
        EXPECT_EQ(s, 3);
    }
}

}  // namespace
