/*
 * Checks how scene text is cut into tokens: their codes, values, text and lines, and the warnings
 * for characters that belong to none. Most tests use scan(), which runs a scanner over a whole
 * text and turns the tokens into words that can be compared as a list. Tests that need the raw
 * codes or the scanner's state call nextSceneToken in a loop of their own, where code 0 marks the
 * end. Several inputs are very long, so that tokens and ignored runs outgrow any buffer and must
 * still come out whole.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "scene/scene_scanner.h"
#include "tests/syntax/token_words.h"

namespace {

// Every keyword and character token with the code the scanner must return for it.
const FixedToken fixedTokens[] = {
    {"rotate", 258},
    {"translate", 259},
    {"scale", 260},
    {"attach", 261},
    {"body", 262},
    {"(", 263},
    {")", 264},
    {"{", 265},
    {"}", 266},
    {",", 267},
    {"true", 268},
    {"false", 269},
    {"=", 270},
    {"fixed", 271},
    {"mass", 272},
    {";", 273},
    {"light", 274},
    {"maxTimeStep", 275},
    {"gravity", 276},
    {"penetrationThreshold", 277},
    {"velocityDamper", 278},
    {"inertialDamper", 279},
    {"friction", 280},
    {"restitution", 281},
    {"inpath", 282},
    {"refreshRate", 283},
};

// The tokens of `text`, one word each: a fixed token as spelled, NUMBER as n:value, STRING as
// s:text. Warnings about ignored text go to `diagnostics`.
std::vector<std::string> scan(std::string_view text, Diagnostics& diagnostics) {
    // The scanner reads the caller's memory, so text has to stay alive until the words have been
    // collected.
    SceneScanner scanner(SyntaxInput::memory(text), "test.scn", diagnostics);
    // 284 and 285 follow directly on the codes of the fixed tokens. These two need separate
    // treatment because they carry a value as well as a code.
    return tokenWords(scanner, nextSceneToken, {.number = 284, .string = 285}, fixedTokens);
}

// For tests that look only at the tokens; the warnings are dropped with the local diagnostics.
std::vector<std::string> scan(std::string_view text) {
    Diagnostics quiet(nullptr);
    return scan(text, quiet);
}

using Tokens = std::vector<std::string>;

TEST(SceneScanner, EveryFixedTokenHasItsCode) {
    for (const FixedToken& f : fixedTokens) {
        Diagnostics quiet(nullptr);
        SceneScanner scanner(SyntaxInput::memory(f.text), "test.scn", quiet);
        SceneValue value{};
        EXPECT_EQ(nextSceneToken(scanner, value), f.code) << f.text;
        // The second call must give the end code. Anything else would mean that part of the word
        // was left over, as when a short keyword matches the start of a longer one.
        EXPECT_EQ(nextSceneToken(scanner, value), 0) << f.text;
        EXPECT_EQ(quiet.entries().size(), 0u) << f.text;
    }
}

TEST(SceneScanner, ValueTokensHaveTheirCodesAndValues) {
    Diagnostics quiet(nullptr);
    SceneScanner scanner(SyntaxInput::memory("-2.5 \"file.geo\""), "test.scn", quiet);
    SceneValue value{};
    ASSERT_EQ(nextSceneToken(scanner, value), 284);
    // -2.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(value.number, -2.5f);
    ASSERT_EQ(nextSceneToken(scanner, value), 285);
    // The value only refers to the string, and the scanner hands out its text, without the quotes.
    // The scanner must therefore outlive the use of the value.
    EXPECT_EQ(scanner.text(value.string), "file.geo");
    EXPECT_EQ(nextSceneToken(scanner, value), 0);
    EXPECT_EQ(nextSceneToken(scanner, value), 0) << "the end stays the end";
}

struct Example {
    const char* text;
    Tokens tokens;
};

TEST(SceneScanner, LongestMatchExamples) {
    // The scanner takes the longest match at each position and drops a character where nothing
    // matches. So "1.2.3" gives 1.2, after which ".3" is a number of its own, and "--1" loses its
    // first sign and gives -1. In "2e" the exponent has no digits, so the number is 2 and the e is
    // ignored. Keywords are case-sensitive, which is why "Mass" gives nothing.
    const Example examples[] = {
        // Keywords are found inside longer words; the other letters vanish.
        {"massive = 3;", {"mass", "=", "n:3", ";"}},
        {"translatex(1, 2, 3);", {"translate", "(", "n:1", ",", "n:2", ",", "n:3", ")", ";"}},
        {"falsetrue bodybody", {"false", "true", "body", "body"}},
        {"Mass MASS rotat", {}},
        // A sign apart from its digits is lost.
        {"gravity = (0, 0, - 9.8);",
         {"gravity", "=", "(", "n:0", ",", "n:0", ",", "n:9.8", ")", ";"}},
        // A STRING runs to the last quote of its line, never past it.
        {"body(\"a.geo\"); # the \"box\"", {"body", "(", "s:a.geo\"); # the \"box"}},
        {"\"one\" \"two\"\n\"three\"", {"s:one\" \"two", "s:three"}},
        {"\"\"", {"s:"}},
        {"\"open\nbody", {"body"}},
        // NUMBER forms.
        {"12 -.5 +3.25e-2 1E4 007", {"n:12", "n:-0.5", "n:0.0325", "n:10000", "n:7"}},
        {"1. 5.e3 2e", {"n:1", "n:5", "n:3", "n:2"}},
        {"1.2.3", {"n:1.2", "n:0.3"}},
        {"--1 +-2", {"n:-1", "n:-2"}},
        // Comments, blanks and line ends are skipped.
        {"# mass = 1;\n\tmass\r\n", {"mass"}},
        {"", {}},
    };
    for (const Example& e : examples)
        EXPECT_EQ(scan(e.text), e.tokens) << e.text;
}

TEST(SceneScanner, StringsOfAnyLengthAreKeptWhole) {
    // Runs from short names to 40000 bytes; a fixed-size buffer for strings would cut or split the
    // longer ones.
    for (std::size_t length : {62u, 63u, 300u, 40000u}) {
        std::string path(length, 'p');
        EXPECT_EQ(scan("inpath = \"" + path + "\";"), (Tokens{"inpath", "=", "s:" + path, ";"}))
            << length;
    }
}

TEST(SceneScanner, IgnoredTextBecomesWarningsWithTheirLines) {
    Diagnostics diagnostics(nullptr);
    // The default rule of a flex scanner copies unmatched text to standard output. The capture
    // shows that ignored text reaches the diagnostics instead; it has to be fetched again to end
    // the capture.
    testing::internal::CaptureStdout();
    scan("massive = 3;\r\n\nrefreshRate = - 1; \"\n\xe9t\xe9", diagnostics);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "standard output is the tools'";
    std::vector<std::string> seen;
    for (const Diagnostic& d : diagnostics.entries()) {
        EXPECT_EQ(d.severity, Severity::Warning);
        EXPECT_EQ(d.file, "test.scn");
        seen.push_back(std::to_string(d.line) + " " + d.message);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1 ignored text \"ive\"", "3 ignored text \"-\"",
                                              "3 ignored text \"\\\"\"",
                                              "4 ignored text \"\\xe9t\\xe9\""}));
    EXPECT_EQ(diagnostics.errorCount(), 0);
}

TEST(SceneScanner, NulBytesAreIgnoredTextNotTheEnd) {
    Diagnostics diagnostics(nullptr);
    // The array's size is used because a length found by searching for the terminator would stop
    // at the NUL inside. Subtracting 1 leaves out the terminator of the literal itself.
    const char text[] = "mass\0= 1;";
    EXPECT_EQ(scan(std::string_view(text, sizeof text - 1), diagnostics),
              (Tokens{"mass", "=", "n:1", ";"}));
    ASSERT_EQ(diagnostics.entries().size(), 1u);
    EXPECT_EQ(diagnostics.entries()[0].message, "ignored text \"\\x00\"");
}

TEST(SceneScanner, EndlessIgnoredTextIsSummarised) {
    Diagnostics diagnostics(nullptr);
    std::string text;
    // Each x stands on its own line, so the 500 runs cannot merge into one warning. The first 100
    // are listed, and a single closing entry stands for the other 400.
    for (int i = 0; i < 500; ++i)
        text += "x\n";
    EXPECT_TRUE(scan(text, diagnostics).empty());
    ASSERT_EQ(diagnostics.entries().size(), 101u);
    EXPECT_EQ(diagnostics.entries()[99].line, 100);
    EXPECT_EQ(diagnostics.entries()[100].message, "more ignored text not listed");
}

TEST(SceneScanner, TokensAcrossBufferBoundariesAreWhole) {
    // Numbers every few bytes so that many of them straddle the ends of the scanner's reads.
    std::string text;
    int count = 0;
    while (text.size() < 50000) {
        // Four digits before the point and two after it make six significant digits, just what the
        // default stream format can show without rounding.
        text += std::to_string(1000 + count % 9000) + ".25 ";
        ++count;
    }
    Tokens tokens = scan(text);
    ASSERT_EQ(tokens.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::ostringstream want;
        // The sum is worked out before it is streamed, so this writes one number, such as
        // n:1000.25. The fraction .25 is exact in a float, which keeps both texts equal.
        want << "n:" << 1000 + i % 9000 + 0.25f;
        ASSERT_EQ(tokens[i], want.str()) << i;
    }
}

TEST(SceneScanner, LongLinesScanWholeAndKeepTheLineCount) {
    // Each line is longer than any buffer the scanner starts with; what follows it must still
    // be found, on the right line.
    const std::string run(3'000'000, 'x');
    struct LongLine {
        const char* what;
        std::string line;
        Tokens tokens;
    };
    // In the last case the quote has no partner on its line, so it is ignored alone and mass
    // behind the blanks is still found. It is also the case where looking for a closing quote must
    // go through the whole line in vain.
    const LongLine cases[] = {
        {"comment", "# " + run, {}},
        {"comment with quotes", "#\"" + run + "\"", {}},
        {"blanks", std::string(3'000'000, ' ') + "\t mass", {"mass"}},
        {"string", "\"" + run + "\"", {"s:" + run}},
        {"unclosed quote", "\"" + std::string(1'000'000, ' ') + "mass", {"mass"}},
    };
    for (const LongLine& c : cases) {
        Diagnostics diagnostics(nullptr);
        Tokens want = c.tokens;
        // Every case ends in the same word after the long line. If the scanner lost its place,
        // this token would be missing or wrong.
        want.push_back("fixed");
        EXPECT_EQ(scan(c.line + "\n\nfixed", diagnostics), want) << c.what;
        const std::string text = c.line + "\nfixed"; // outlives the scan, as memory input must
        SceneScanner scanner(SyntaxInput::memory(text), "test.scn", diagnostics);
        SceneValue value{};
        // Stops at the fixed token, or at the end if it is never found, so a faulty scanner cannot
        // make the loop run on past the input.
        while (int code = nextSceneToken(scanner, value))
            if (code == SceneFixed)
                break;
        EXPECT_EQ(scanner.state().tokenLine(), 2) << c.what;
    }
}

TEST(SceneScanner, ALongRunOfIgnoredTextIsShownByItsStart) {
    Diagnostics diagnostics(nullptr);
    // The message shows the first 80 bytes of the run and counts the rest: 1,000,000 - 80 =
    // 999,920. The limit is on input bytes, not on the printed form, where each NUL takes four
    // characters.
    scan(std::string(1'000'000, '\0') + "\nz", diagnostics);
    ASSERT_EQ(diagnostics.entries().size(), 2u);
    std::string start;
    for (int i = 0; i < 80; ++i)
        start += "\\x00";
    EXPECT_EQ(diagnostics.entries()[0].message,
              "ignored text \"" + start + "\" and 999920 more bytes");
    EXPECT_EQ(diagnostics.entries()[1].message, "ignored text \"z\"");
    EXPECT_EQ(diagnostics.entries()[1].line, 2);
}

TEST(SceneScanner, TokenTextAndLineFollowTheScan) {
    Diagnostics quiet(nullptr);
    SceneScanner scanner(SyntaxInput::memory("mass\n\n  \"a b\" # c\n"), "test.scn", quiet);
    SceneValue value{};
    nextSceneToken(scanner, value);
    EXPECT_EQ(scanner.tokenText(), "mass");
    EXPECT_EQ(scanner.state().tokenLine(), 1);
    nextSceneToken(scanner, value);
    // The token text keeps its quotes, unlike the string value, because it is the text as it
    // stands in the file.
    EXPECT_EQ(scanner.tokenText(), "\"a b\"");
    EXPECT_EQ(scanner.state().tokenLine(), 3);
    EXPECT_EQ(nextSceneToken(scanner, value), 0);
    // At the end the text is empty and no longer that of the last token; an error there can thus
    // be told from one at a real token.
    EXPECT_EQ(scanner.tokenText(), "");
}

} // namespace
