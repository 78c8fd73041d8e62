#pragma once

#include <vector>

// One row of the table of keys and mouse actions that Help > Keys shows and the README lists.
struct KeyRow {
    const char* keys;
    const char* does;
};

const std::vector<KeyRow>& keyTable();
