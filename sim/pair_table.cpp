#include "sim/contact_model.h"

#include <algorithm>

void PairTable::ensure(int size) {
    if (size <= capacity) {
        return;
    }
    // Doubling keeps the copies of a growing scene linear in the table's final size; the first
    // block has room for 20 bodies.
    int grown = capacity > 0 ? capacity : 20;
    while (grown < size) {
        grown *= 2;
    }
    // Row i starts at i * capacity, so every kept entry moves to its new row start.
    std::vector<float> wider(static_cast<size_t>(grown) * grown, 0.0f);
    for (int a = 0; a < capacity; ++a) {
        std::copy_n(values.begin() + static_cast<ptrdiff_t>(a) * capacity, capacity,
                    wider.begin() + static_cast<ptrdiff_t>(a) * grown);
    }
    values = std::move(wider);
    capacity = grown;
}
