/*
 * The buffer gets no terminator, so the returned end sets the length.
 */
#include "geometry/file_number.h"

#include <charconv>

std::string numberText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
