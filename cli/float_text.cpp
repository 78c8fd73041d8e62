/*
 * Converts floats to their shortest text and to the double which that text denotes. Widening
 * 0.005f directly would give 0.004999999888; going through "0.005" gives the double that prints as
 * 0.005.
 */
#include "cli/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

std::string floatText(float value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

double floatForJson(float value) {
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    const std::string text = floatText(value);
    double result = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}
