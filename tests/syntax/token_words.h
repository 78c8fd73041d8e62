#pragma once

#include <span>
#include <sstream>
#include <string>
#include <vector>

// A keyword or character token of a language and the code its scanner returns for it.
struct FixedToken {
    const char* text;
    int code;
};

// The codes a language gives its two value tokens.
struct ValueCodes {
    int number;
    int string;
};

// Reads `scanner` to its end with `next` and gives one word per token: a fixed token as
// spelled in `fixed`, NUMBER as n:value, STRING as s:text, any other code as ?code. Written
// once for both languages' scanners, which share their shape but not their types.
template <class Scanner, class Value>
std::vector<std::string> tokenWords(Scanner& scanner, int (*next)(Scanner&, Value&),
                                    ValueCodes codes, std::span<const FixedToken> fixed) {
    std::vector<std::string> words;
    Value value{};
    while (int code = next(scanner, value)) {
        std::ostringstream out;
        if (code == codes.number) {
            out << "n:" << value.number;
        } else if (code == codes.string) {
            out << "s:" << scanner.text(value.string);
        } else {
            out << "?" << code;
            for (const FixedToken& f : fixed)
                if (f.code == code)
                    out.str(f.text);
        }
        words.push_back(out.str());
    }
    return words;
}
