#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "syntax/diagnostics.h"
#include "syntax/parse_result.h"

using Calls = std::vector<std::string>;

// What one parse left behind: how it ended, the actions it called with their lines, and the
// errors among its findings.
struct Parsed {
    ParseResult result;
    Calls calls;
    std::vector<int> lines;
    std::vector<Diagnostic> errors;
};

// Collects a finished parse from the recorder that took its actions; the error count the
// diagnostics keep must agree with the errors they list.
template <class Recorder>
Parsed parsedFrom(ParseResult result, const Recorder& recorder, const Diagnostics& diagnostics) {
    Parsed parsed{result, recorder.calls, recorder.lines, {}};
    for (const Diagnostic& d : diagnostics.entries())
        if (d.severity == Severity::Error)
            parsed.errors.push_back(d);
    EXPECT_EQ(diagnostics.errorCount(), static_cast<int>(parsed.errors.size()));
    return parsed;
}

inline std::string repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}
