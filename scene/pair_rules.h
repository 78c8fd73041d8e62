#pragma once

#include "sim/contact_model.h"

// What a pair statement, friction(i, j) = v or restitution(i, j) = v, did to its table.
enum class PairOutcome {
    Set,         // the entries of the pair rules were set
    NoneNamed,   // both indices negative: nothing to set
    UnknownBody, // a non-negative index names no body yet: nothing was set
};

// Sets the entries of `table` that the indices name, for the `bodies` created so far. The
// indices are truncated toward zero; a negative one stands for every body so far, so (i, -1)
// sets [i][k] and [k][i] for every k, and (i, j) sets [i][j] and [j][i]. Nothing outside the
// table's rows is ever written.
PairOutcome setPairValue(PairTable& table, int bodies, float i, float j, float value);
