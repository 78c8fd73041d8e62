#include "scene/pair_rules.h"

#include <limits>
#include <optional>

#include "geometry/file_number.h"

namespace {

// Truncated toward zero; beyond any range it is clamped so that its sign still tells.
long long pairIndex(float value) {
    if (const std::optional<long long> n = truncatedInteger(value))
        return *n;
    return value < 0 ? -1 : std::numeric_limits<long long>::max();
}

} // namespace

PairOutcome setPairValue(PairTable& table, int bodies, float i, float j, float value) {
    const long long a = pairIndex(i);
    const long long b = pairIndex(j);
    if (a < 0 && b < 0)
        return PairOutcome::NoneNamed;
    if (a >= bodies || b >= bodies)
        return PairOutcome::UnknownBody;
    if (a >= 0 && b >= 0) {
        table(static_cast<int>(a), static_cast<int>(b)) = value;
        table(static_cast<int>(b), static_cast<int>(a)) = value;
        return PairOutcome::Set;
    }
    // One index negative: the other body's pairs with every body created so far.
    const int named = static_cast<int>(a >= 0 ? a : b);
    for (int k = 0; k < bodies; ++k) {
        table(named, k) = value;
        table(k, named) = value;
    }
    return PairOutcome::Set;
}
