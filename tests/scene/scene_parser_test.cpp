/*
 * Runs scene texts through parseScene and compares the result, the diagnostics and the recorded
 * actions with exact expectations. Most tests go through parse(), which gives each text its own
 * recorder and diagnostics and gathers the outcome in one Parsed value. Two tests call parseScene
 * directly because they read from a FILE instead of memory. Together they pin down when a
 * statement acts, which line and token an error names, and how many tokens fit on the parser's
 * stack.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "scene/scene_parser.h"
#include "scene_recorder.h"
#include "tests/syntax/parsed.h"

namespace {

// The recorder and diagnostics live only for this call, so parsedFrom has to collect all a test
// wants to look at before they go. The file name is fixed, and the error tests expect it back in
// the diagnostics.
Parsed parse(std::string_view text) {
    SceneRecorder recorder;
    Diagnostics diagnostics(nullptr);
    ParseResult result = parseScene(SyntaxInput::memory(text), "scene.scn", recorder, diagnostics);
    return parsedFrom(result, recorder, diagnostics);
}

TEST(SceneParser, EveryStatementActsInFileOrderWithItsValues) {
    Parsed p = parse(R"(gravity = (0, 0, -9.8);
maxTimeStep = 0.005;
light(0.2, 0.2, 0.2, 0.8, 0.8, 0.8, 0, 0, 10, 1);
inpath = "&MODELS&;.";
{ fixed = true; scale(10, 10, 1); body("floor.geo"); }
friction = 0.3;
{
  translate(0, 0, 2); rotate(0, 0, 1, 45); mass = 2;
  attach("lid.geo");
  body("box.geo");
}
restitution(0, 1) = 0.1;  friction(-1, 2) = 0.25;
restitution = 0.75;  penetrationThreshold = 0.002;
velocityDamper = 0.05;  inertialDamper = 0.02;  refreshRate = 0.02;
)");
    EXPECT_EQ(p.result, ParseResult::Accepted);
    EXPECT_TRUE(p.errors.empty());
    EXPECT_EQ(p.calls, (Calls{"gravity 0 0 -9.8",
                              "maxTimeStep 0.005",
                              "light 0.2 0.2 0.2 0.8 0.8 0.8 0 0 10 1",
                              "inpath &MODELS&;.",
                              "{",
                              "fixed 1",
                              "scale 10 10 1",
                              "body floor.geo",
                              "}",
                              "friction 0.3",
                              "{",
                              "translate 0 0 2",
                              "rotate 0 0 1 45",
                              "mass 2",
                              "attach lid.geo",
                              "body box.geo",
                              "}",
                              "pairRestitution 0 1 0.1",
                              "pairFriction -1 2 0.25",
                              "restitution 0.75",
                              "penetrationThreshold 0.002",
                              "velocityDamper 0.05",
                              "inertialDamper 0.02",
                              "refreshRate 0.02"}));
    EXPECT_EQ(p.lines, (std::vector<int>{1, 2, 3, 4,  5,  5,  5,  5,  5,  6,  7,  8,
                                         8, 8, 9, 10, 11, 12, 12, 13, 13, 14, 14, 14}));
}

TEST(SceneParser, TruthValues) {
    // A number counts as true when it is not zero, without first being cut to an integer: 0.5
    // gives 1, and so does -2. Negative zero equals zero and gives 0.
    const std::pair<const char*, const char*> cases[] = {
        {"fixed = true;", "fixed 1"}, {"fixed = 1;", "fixed 1"},     {"fixed = 0.5;", "fixed 1"},
        {"fixed = -2;", "fixed 1"},   {"fixed = 0;", "fixed 0"},     {"fixed = 0.0;", "fixed 0"},
        {"fixed = -0;", "fixed 0"},   {"fixed = false;", "fixed 0"},
    };
    for (const auto& [text, call] : cases) {
        Parsed p = parse(text);
        EXPECT_EQ(p.result, ParseResult::Accepted) << text;
        EXPECT_EQ(p.calls, Calls{call}) << text;
    }
}

TEST(SceneParser, FilesWithoutStatementsAreAccepted) {
    // The last text ends inside a comment without a newline, so the end of the input must close a
    // comment too.
    for (const char* text : {"", "\n\n", "# only a comment\n\t \n# and another"}) {
        Parsed p = parse(text);
        EXPECT_EQ(p.result, ParseResult::Accepted) << text;
        EXPECT_TRUE(p.calls.empty()) << text;
        EXPECT_TRUE(p.errors.empty()) << text;
    }
}

TEST(SceneParser, TheFirstSyntaxErrorEndsTheParse) {
    struct Case {
        const char* text;
        Calls before; // statements acted on before the error
        int line;
        const char* token; // offending token; empty at the end of the file
    };
    const Case cases[] = {
        {"mass = 1;\nrotate(0, 0, 1);\nmass = 2;", {"mass 1"}, 2, ")"},
        {"body(\"a.geo\"); # \"x\"\nmass = 2;", {}, 2, "mass"},
        {"{\nmass = 3", {"{"}, 2, ""},
        {"scale(1, 2, 3) mass = 1;", {}, 1, "mass"},
        {"friction(1, 2) = 3; friction(1) = 3;", {"pairFriction 1 2 3"}, 1, ")"},
        {"fixed = ;", {}, 1, ";"},
        {"inpath = 3;", {}, 1, "3"},
        {"body(x);", {}, 1, ")"},
        {"}}}\n,", {"}", "}", "}"}, 2, ","},
        {"gravity = (0, 0, -9.8)\n", {}, 1, ""},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.text);
        EXPECT_EQ(p.result, ParseResult::SyntaxError) << c.text;
        EXPECT_EQ(p.calls, c.before) << c.text;
        // Exactly one entry: the parser does not resume after an error, so later faults in the
        // same text are not reported. ASSERT is needed because the lines below index the entry.
        ASSERT_EQ(p.errors.size(), 1u) << c.text;
        EXPECT_EQ(p.errors[0].message, "parse error") << c.text;
        EXPECT_EQ(p.errors[0].file, "scene.scn") << c.text;
        EXPECT_EQ(p.errors[0].line, c.line) << c.text;
        EXPECT_EQ(p.errors[0].token, c.token) << c.text;
    }
}

TEST(SceneParser, BraceStatementsUpToTheStackLimit) {
    // Each brace is a statement of its own and takes one place on the stack, which is not given
    // back before the end of the file. Hence the number of statements is limited, not just the
    // nesting depth.
    Parsed fits = parse(repeat("{\n", 9997));
    EXPECT_EQ(fits.result, ParseResult::Accepted);
    EXPECT_EQ(fits.calls.size(), 9997u);
    EXPECT_TRUE(fits.errors.empty());

    // One brace more than fits. All 9998 actions have already run when the parse fails, so a
    // caller cannot take recorded actions as a sign of success.
    Parsed over = parse(repeat("{\n", 9998));
    EXPECT_EQ(over.result, ParseResult::StackOverflow);
    EXPECT_EQ(over.calls.size(), 9998u) << "the overflow comes at the end of the file";
    ASSERT_EQ(over.errors.size(), 1u);
    EXPECT_EQ(over.errors[0].message, "parser stack overflow");
    EXPECT_EQ(over.errors[0].line, 9998);
}

TEST(SceneParser, StatementsBeforeALongStatementLowerItsLimit) {
    // The statements before it plus its own 23 tokens may not exceed 9,998.
    const std::string light = "light(1,1,1,1,1,1,1,1,1,1);";
    // The light statement has 23 tokens: the keyword, two parentheses, ten numbers, nine commas
    // and the semicolon. With 9975 statements before it the sum is 9998, which just fits.
    Parsed fits = parse(repeat("}", 9975) + light);
    EXPECT_EQ(fits.result, ParseResult::Accepted);
    EXPECT_EQ(fits.calls.back(), "light 1 1 1 1 1 1 1 1 1 1");

    // Now the sum is 9976 + 23 = 9999. The overflow comes at the semicolon, the last of the 23
    // tokens, so the light itself is never acted on and only the braces are recorded.
    Parsed over = parse(repeat("}", 9976) + light);
    EXPECT_EQ(over.result, ParseResult::StackOverflow);
    EXPECT_EQ(over.calls.size(), 9976u);
    ASSERT_EQ(over.errors.size(), 1u);
    EXPECT_EQ(over.errors[0].message, "parser stack overflow");
    EXPECT_EQ(over.errors[0].token, ";");
}

TEST(SceneParser, ReadsAnOpenFileFromWhereItStands) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // The 20000-byte name makes a single token far longer than the text around it, so the string
    // has to survive being read from the file in parts.
    std::string text = "# header\nmass = 1;\nbody(\"" + std::string(20000, 'b') + "\");\n";
    std::fputs(text.c_str(), file);
    // Writing leaves the position at the end of the file. Parsing starts at the current position,
    // so without the rewind there would be nothing to read.
    std::rewind(file);
    SceneRecorder recorder;
    Diagnostics diagnostics(nullptr);
    EXPECT_EQ(parseScene(SyntaxInput::file(file), "scene.scn", recorder, diagnostics),
              ParseResult::Accepted);
    // The stream still belongs to the caller after the parse, so it is closed here.
    std::fclose(file);
    EXPECT_EQ(recorder.calls, (Calls{"mass 1", "body " + std::string(20000, 'b')}));
    EXPECT_EQ(recorder.lines, (std::vector<int>{2, 3}));
}

TEST(SceneParser, AnUnreadableFileIsACountedErrorNotTheEnd) {
    // On Linux a directory can be opened for reading, but every read from it fails. That gives a
    // real read error without special hardware or permissions.
    std::FILE* directory = std::fopen(std::filesystem::temp_directory_path().c_str(), "r");
    ASSERT_NE(directory, nullptr);
    // The null stream stands for a file that was never opened. It must end in the same result and
    // message as the failing read, not in a crash or an accepted empty scene.
    for (std::FILE* file : {directory, static_cast<std::FILE*>(nullptr)}) {
        SceneRecorder recorder;
        Diagnostics diagnostics(nullptr);
        EXPECT_EQ(parseScene(SyntaxInput::file(file), "dir.scn", recorder, diagnostics),
                  ParseResult::InputFailed);
        ASSERT_EQ(diagnostics.entries().size(), 1u) << "no parse error after it";
        EXPECT_EQ(diagnostics.errorCount(), 1);
        EXPECT_EQ(formatDiagnostic(diagnostics.entries()[0]),
                  "dir.scn:1: input in flex scanner failed");
        EXPECT_TRUE(recorder.calls.empty());
    }
    std::fclose(directory);
}

TEST(SceneParser, EachParseStartsAfresh) {
    Parsed first = parse("mass = 1;\n\nbody(\"half");
    EXPECT_EQ(first.result, ParseResult::SyntaxError);
    Parsed second = parse("body(\"whole.geo\");");
    EXPECT_EQ(second.result, ParseResult::Accepted);
    EXPECT_EQ(second.calls, Calls{"body whole.geo"});
    EXPECT_EQ(second.lines, std::vector<int>{1});
}

} // namespace
