// The in-place map of a tile's links behaves as the ordered map it replaced: ascending ids,
// one entry per neighbour, overwriting, lookups of absent or impossible ids, and equality.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "match/records.h"

namespace {

using Links = std::vector<std::pair<int, int>>;

TEST(LinkMap, IteratesAscendingIdsWithTheirPipsEdgesIncluded) {
    LinkMap links;
    EXPECT_TRUE(links.empty());
    EXPECT_EQ(links.begin(), links.end());
    links.Set(27, 6);
    links.Set(0, 0);
    links.Set(13, 2);
    links.Set(13, 3);  // overwritten, not added
    EXPECT_EQ(Links(links.begin(), links.end()), (Links{{0, 0}, {13, 3}, {27, 6}}));
    EXPECT_EQ(links.size(), 3u);
    EXPECT_EQ(links.at(13), 3);
    EXPECT_EQ(links.find(27)->second, 6);
}

TEST(LinkMap, AbsentAndImpossibleIdsAreNotFound) {
    LinkMap links;
    links.Set(5, 1);
    links.Set(-1, 4);  // not a tile: ignored
    links.Set(28, 4);
    EXPECT_EQ(links.size(), 1u);
    for (int id : {-1, 4, 6, 28, 31, 32, 1000}) {
        EXPECT_EQ(links.count(id), 0u) << id;
        EXPECT_EQ(links.find(id), links.end()) << id;
        EXPECT_THROW(static_cast<void>(links.at(id)), std::out_of_range) << id;
    }
}

TEST(LinkMap, EqualWhenTheSameLinksWhateverTheOrderOfSetting) {
    LinkMap a, b;
    a.Set(3, 1);
    a.Set(20, 5);
    b.Set(20, 5);
    b.Set(3, 1);
    EXPECT_EQ(a, b);
    b.Set(3, 2);
    EXPECT_NE(a, b);
    b.clear();
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b, LinkMap{});
}

}  // namespace
