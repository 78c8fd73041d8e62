#pragma once

#include <cmath>
#include <optional>
#include <string>

// The integer that a count or index written as a number stands for: its value truncated toward
// zero (2.7 gives 2, -0.5 gives 0). Nothing when the number is not finite or lies beyond
// what a long long holds, so that no conversion can overflow.
// Inline: a geometry file's loader asks this eight times a triangle.
inline std::optional<long long> truncatedInteger(float value) {
    // 2^62 is exactly representable and leaves room below the limit of long long.
    constexpr float limit = 4.611686e18f;
    if (!std::isfinite(value) || std::fabs(value) >= limit)
        return std::nullopt;
    return static_cast<long long>(value); // the conversion truncates toward zero
}

// The number as a diagnostic shows it: an integral value without a decimal point, otherwise
// the shortest text that reads back as the same float.
std::string numberText(float value);
