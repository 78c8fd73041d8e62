#include "syntax/number_text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// Decimal exponent of the leading non-zero digit of `text` (no sign); only its sign matters,
// to tell an overflow from an underflow once both float and double gave up.
long magnitude(std::string_view text) {
    std::size_t end = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, end);
    std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::size_t lead = mantissa.find_first_not_of("0.");
    if (lead == std::string_view::npos)
        return -1;
    long leading =
        lead < point ? static_cast<long>(point - lead - 1) : -static_cast<long>(lead - point);
    long exponent = 0;
    if (end != std::string_view::npos) {
        std::string_view e = text.substr(end + 1);
        bool negative = !e.empty() && e[0] == '-';
        if (!e.empty() && (e[0] == '-' || e[0] == '+'))
            e.remove_prefix(1);
        for (char c : e) {
            if (exponent < 1000000) // saturate: only far beyond any float range matters
                exponent = exponent * 10 + (c - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    return leading + exponent;
}

} // namespace

float convertNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1); // from_chars takes no '+', and the sign is applied below
    }
    const char* first = text.data();
    const char* last = first + text.size();
    float value = 0.0f;
    auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc()) {
        double wide = 0.0;
        auto wider = std::from_chars(first, last, wide);
        if (wider.ec == std::errc() && wide <= std::numeric_limits<float>::max())
            value = static_cast<float>(wide);
        else if (wider.ec == std::errc() || magnitude(text) >= 0)
            value = std::numeric_limits<float>::infinity();
        else
            value = 0.0f;
    }
    return negative ? -value : value;
}
