#pragma once

#include <string_view>

// The value of a NUMBER token (optional sign, digits with an optional fraction, optional
// exponent) as the nearest float, whatever the process locale says about decimal points.
// Values beyond the float range become an infinity of their sign, tiny ones zero.
float convertNumber(std::string_view text);
