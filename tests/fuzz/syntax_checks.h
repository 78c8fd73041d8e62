#pragma once

// What the loaders rely on from a scan and a parse of any input, checked the same way for
// both languages. A broken promise stops the fuzz run at once.
#include <cstddef>
#include <string>
#include <string_view>

#include "syntax/diagnostics.h"
#include "syntax/parse_result.h"
#include "syntax/syntax_input.h"

// The token codes a language's scanner may return: every one from `first` to `last`, with
// STRING among them.
struct TokenCodes {
    int first;
    int last;
    int string;
};

// Scans `text` to its end with `next`. Every code must be the language's, the STRING values
// together can hold no more than the input (less their quotes), and no error is reported:
// memory never fails to read.
template <class Scanner, class Value>
void checkScan(std::string_view text, const std::string& fileName, int (*next)(Scanner&, Value&),
               TokenCodes codes) {
    Diagnostics scanned(nullptr);
    {
        Scanner scanner(SyntaxInput::memory(text), fileName, scanned);
        Value value{};
        std::size_t bytes = 0;
        while (int code = next(scanner, value)) {
            if (code < codes.first || code > codes.last)
                __builtin_trap();
            if (code == codes.string)
                bytes += scanner.text(value.string).size() + 2;
            if (bytes > text.size())
                __builtin_trap();
        }
    }
    if (scanned.errorCount() != 0)
        __builtin_trap();
}

// A parse of `text` from `fileName` reports exactly one error when it fails and none when it
// succeeds; it never ends as an input failure, and each finding names the file and a line the
// input can have.
inline void checkParse(std::string_view text, const std::string& fileName, ParseResult result,
                       const Diagnostics& diagnostics) {
    if ((result == ParseResult::Accepted) != (diagnostics.errorCount() == 0))
        __builtin_trap();
    if (diagnostics.errorCount() > 1 || result == ParseResult::InputFailed)
        __builtin_trap();
    for (const Diagnostic& d : diagnostics.entries())
        if (d.file != fileName || d.line < 1 || static_cast<std::size_t>(d.line) > text.size() + 1)
            __builtin_trap();
}
