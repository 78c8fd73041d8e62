/*
 * Merges and searches overlap keys held in sorted vectors.
 */
#include "sim/overlap_book.h"

#include <algorithm>
#include <iterator>

void OverlapBook::keepTentative() {
    std::vector<std::uint64_t> both;
    // A key in both lists is kept once, and the order overlappedBefore needs is preserved.
    std::set_union(accepted.begin(), accepted.end(), tentative.begin(), tentative.end(),
                   std::back_inserter(both));
    accepted.swap(both);
}

bool OverlapBook::overlappedBefore(std::uint64_t key) const {
    return std::binary_search(accepted.begin(), accepted.end(), key);
}
