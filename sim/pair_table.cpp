/*
 * Reads try the sparse written entries first, then the per-body defaults.
 */
#include "sim/pair_table.h"

#include <algorithm>

float PairTable::operator()(int a, int b) const {
    if (!written_.empty()) {
        const auto it = written_.find(orderedPairKey(a, b));
        if (it != written_.end())
            return it->second;
    }
    // The later body has the larger index: pair (2, 5) reads added_[5].
    return added_[std::max(a, b)];
}

void PairTable::set(int a, int b, float value) {
    written_[orderedPairKey(a, b)] = value;
}
