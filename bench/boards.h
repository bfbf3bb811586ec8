#pragma once
// Fixed boards for the benchmarks, built through the match's own LayDomino from a seeded search
// so every run measures the same positions.

#include <vector>

#include "match/records.h"
#include "match/saved.h"

namespace bench {

// A legal laying order of all 28 tiles under the All Fives rules, its first double posed as
// the spinner with all four arms taken. Found once by a seeded depth-first search.
const std::vector<LaidEntry>& FullSpinnerOrder();

// A board with the first `laidCount` entries of FullSpinnerOrder laid (spinner rules on).
Board BoardOfFirst(int laidCount);

// A hand of up to seven tiles not laid on `board`, in id order.
std::vector<int> HandBeside(const Board& board);

}  // namespace bench
