#pragma once

#include <optional>
#include <string>

// The integer that a count or index written as a number stands for: its value truncated toward
// zero (2.7 gives 2, -0.5 gives 0). Nothing when the number is not finite or lies beyond
// what a long long holds, so that no conversion can overflow.
std::optional<long long> truncatedInteger(float value);

// The number as a diagnostic shows it: an integral value without a decimal point, otherwise
// the shortest text that reads back as the same float.
std::string numberText(float value);
