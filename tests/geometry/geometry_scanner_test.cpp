/*
 * Checks how geometry text is cut into tokens, below the level of the grammar. Tests call
 * nextGeometryToken until it returns 0 at the end of the text, either directly to see raw codes
 * and values or through scan(), which turns the tokens into readable words. Text that matches no
 * token is skipped and reported as a warning in the Diagnostics given to the scanner, so token
 * lists alone do not show it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/geometry_scanner.h"
#include "tests/syntax/token_words.h"

namespace {

// Every keyword and character token with the code the scanner must return for it.
const FixedToken fixedTokens[] = {
    {"diffuse", 258},   {"specular", 259},  {"texture", 260},   {"color", 261}, {"material", 262},
    {"vertices", 263},  {"triangles", 264}, {"materials", 265}, {"scale", 266}, {"rotate", 267},
    {"translate", 268}, {"(", 269},         {")", 270},
};

// The tokens of `text`, one word each: a fixed token as spelled, NUMBER as n:value, STRING as
// s:text.
std::vector<std::string> scan(std::string_view text, Diagnostics& diagnostics) {
    GeometryScanner scanner(SyntaxInput::memory(text), "test.geo", diagnostics);
    return tokenWords(scanner, nextGeometryToken, {.number = 272, .string = 271}, fixedTokens);
}

// For tests that look at tokens only; the warnings are dropped with the local Diagnostics.
std::vector<std::string> scan(std::string_view text) {
    Diagnostics quiet(nullptr);
    return scan(text, quiet);
}

using Tokens = std::vector<std::string>;

TEST(GeometryScanner, EveryFixedTokenHasItsCode) {
    for (const FixedToken& f : fixedTokens) {
        Diagnostics quiet(nullptr);
        GeometryScanner scanner(SyntaxInput::memory(f.text), "test.geo", quiet);
        GeometryValue value{};
        EXPECT_EQ(nextGeometryToken(scanner, value), f.code) << f.text;
        // The second call must reach the end, which shows that the first consumed the whole word
        // and left no rest behind.
        EXPECT_EQ(nextGeometryToken(scanner, value), 0) << f.text;
    }
    Diagnostics quiet(nullptr);
    GeometryScanner scanner(SyntaxInput::memory("\"a.png\" 2.5"), "test.geo", quiet);
    GeometryValue value{};
    EXPECT_EQ(nextGeometryToken(scanner, value), 271);
    // The value refers to the string through the scanner, and the quotes are not part of it. It is
    // looked up before the next call, which is given the same value object.
    EXPECT_EQ(scanner.text(value.string), "a.png");
    EXPECT_EQ(nextGeometryToken(scanner, value), 272);
    EXPECT_EQ(value.number, 2.5f);
}

struct Example {
    const char* text;
    Tokens tokens;
};

TEST(GeometryScanner, LongestMatchExamples) {
    // Keywords are matched without regard to word ends: "colors" gives color and skips the "s",
    // while "materials" wins over "material" because it is longer. A sign belongs to a number only
    // when it touches it, so "- 1" is 1 but "-.5" is -0.5, and "1e" is 1 with the "e" skipped. A
    // quote with no partner on its line starts no string.
    const Example examples[] = {
        {"colors 0 (1 0 0)", {"color", "n:0", "(", "n:1", "n:0", "n:0", ")"}},
        {"3 vertex (0 0 0)", {"n:3", "(", "n:0", "n:0", "n:0", ")"}},
        {"(0 1 2 0) # first face", {"(", "n:0", "n:1", "n:2", "n:0", ")"}},
        {"1x2", {"n:1", "n:2"}},
        {"texture 0 (\"a.png\") (\"b.png\")", {"texture", "n:0", "(", "s:a.png\") (\"b.png", ")"}},
        {"( 1, 2, 3 )", {"(", "n:1", "n:2", "n:3", ")"}},
        {"4 Vertices", {"n:4"}},
        {"material materials materialsx", {"material", "materials", "materials"}},
        {"- 1 -.5 +.25e1 .5 5. 1e", {"n:1", "n:-0.5", "n:2.5", "n:0.5", "n:5", "n:1"}},
        {"\"no end\n(", {"("}},
        {"scalerotatetranslate", {"scale", "rotate", "translate"}},
        {"# (1 2 3)\r\n\t\n", {}},
    };
    for (const Example& e : examples)
        EXPECT_EQ(scan(e.text), e.tokens) << e.text;
}

TEST(GeometryScanner, IgnoredTextBecomesWarningsWithTheirLines) {
    Diagnostics diagnostics(nullptr);
    scan("3 vertex (0,0,0)\r\n(1 \xc3\xa9 2)", diagnostics);
    std::vector<std::string> seen;
    for (const Diagnostic& d : diagnostics.entries())
        seen.push_back(d.file + ":" + std::to_string(d.line) + " " + d.message);
    // Neighbouring ignored characters share one warning, as the six letters of "vertex" and the
    // two bytes of the accented letter do; the commas are parted by a number and give two. Bytes
    // outside ASCII are shown as \x escapes.
    EXPECT_EQ(seen, (std::vector<std::string>{"test.geo:1 ignored text \"vertex\"",
                                              "test.geo:1 ignored text \",\"",
                                              "test.geo:1 ignored text \",\"",
                                              "test.geo:2 ignored text \"\\xc3\\xa9\""}));
}

TEST(GeometryScanner, TextureNamesOfAnyLengthAreKeptWhole) {
    // Long enough to show that the name is not cut at a small fixed buffer size.
    std::string name(5000, 'n');
    EXPECT_EQ(scan("texture 1 (\"" + name + "\")"),
              (Tokens{"texture", "n:1", "(", "s:" + name, ")"}));
}

} // namespace
