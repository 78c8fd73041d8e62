#include "geometry/file_number.h"

#include <charconv>
#include <cmath>

std::optional<long long> truncatedInteger(float value) {
    // 2^62 is exactly representable and leaves room below the limit of long long.
    constexpr float limit = 4.611686e18f;
    if (!std::isfinite(value) || std::fabs(value) >= limit)
        return std::nullopt;
    return static_cast<long long>(value); // the conversion truncates toward zero
}

std::string numberText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
