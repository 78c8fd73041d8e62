/*
 * Feeds geometry text to parseGeometry and checks three things: the result code, the action calls
 * that reached the recorder, and the reported errors. Most tests go through parse(), which builds
 * a fresh recorder and Diagnostics per text, so nothing carries over from one text to the next.
 * Expected calls are written as the recorder's text lines, which lets a whole parse be compared
 * with one vector comparison. The tests for bad input also check which calls were made before the
 * parse stopped, since actions run while parsing goes on and are not held back until the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/geometry_parser.h"
#include "geometry_recorder.h"
#include "tests/syntax/parsed.h"

namespace {

// The file name given here is the prefix of formatted errors, so expected messages start with
// "mesh.geo:". The text has to outlive the parse only, because the results are gathered into
// Parsed before returning.
Parsed parse(std::string_view text) {
    GeometryRecorder recorder;
    Diagnostics diagnostics(nullptr);
    ParseResult result =
        parseGeometry(SyntaxInput::memory(text), "mesh.geo", recorder, diagnostics);
    return parsedFrom(result, recorder, diagnostics);
}

// Shared by the one-line and the many-line test, which proves that layout does not change the
// calls. In a "t" line the first three numbers are vertex indices and the fourth is the material,
// so "t 0 2 1 0" is face 0, 2, 1 with material 0.
const Calls tetrahedron = {
    "vertices 4", "v 0 0 0",   "v 1 0 0",   "v 0 1 0",   "v 0 0 1",     "triangles 4",
    "t 0 2 1 0",  "t 0 1 3 0", "t 0 3 2 0", "t 1 2 3 0", "materials 1", "color 0 1 0 0",
};

TEST(GeometryParser, TheTetrahedronOnOneLine) {
    Parsed p = parse("4 vertices (0 0 0) (1 0 0) (0 1 0) (0 0 1) 4 triangles (0 2 1 0) "
                     "(0 1 3 0) (0 3 2 0) (1 2 3 0) 1 materials color 0 (1 0 0)");
    EXPECT_EQ(p.result, ParseResult::Accepted);
    EXPECT_TRUE(p.errors.empty());
    EXPECT_EQ(p.calls, tetrahedron);
}

TEST(GeometryParser, TheTetrahedronOnManyLines) {
    Parsed p = parse("# a tetrahedron\r\n"
                     "4 vertices\r\n"
                     "  (0 0 0) (1 0 0)\r\n"
                     "  (0 1 0)\r\n"
                     "  (0 0\r\n"
                     "   1)\r\n"
                     "4\r\ntriangles\r\n"
                     "  (0 2 1 0) # base\r\n"
                     "  (0 1 3 0)\r\n  (0 3 2 0)\r\n  (1 2 3 0)\r\n"
                     "1 materials\r\n"
                     "  color 0 (1 0 0)\r\n");
    EXPECT_EQ(p.result, ParseResult::Accepted);
    EXPECT_TRUE(p.errors.empty());
    EXPECT_EQ(p.calls, tetrahedron);
    EXPECT_EQ(p.lines, (std::vector<int>{2, 3, 3, 4, 6, 8, 9, 10, 11, 12, 13, 14}));
}

TEST(GeometryParser, BlocksInAnyOrderAndNumber) {
    // The triangles come before the vertices they index, so the parser cannot check indices as it
    // goes. Ten numbers in one element select the textured form: 2 1 0 are the indices, 0 the
    // material, then the pairs (0,0), (1,0) and (0.5,1). A repeated color statement is passed on
    // twice, and a block of count 0 still makes its header call.
    Parsed p = parse("2 materials texture 0 (\"wood.png\") diffuse 1 (0.5 0.5 0.5)\n"
                     "specular 1 (1 1 1) color 1 (0 0 1) color 1 (0 1 0)\n"
                     "2 triangles (0 1 2 1) (2 1 0 0 0 0 1 0 0.5 1)\n"
                     "3 vertices (0 0 0) (1 0 0) (0 1 0)\n"
                     "0 vertices 0 triangles 0 materials");
    EXPECT_EQ(p.result, ParseResult::Accepted);
    EXPECT_EQ(p.calls, (Calls{"materials 2", "texture 0 wood.png", "diffuse 1 0.5 0.5 0.5",
                              "specular 1 1 1 1", "color 1 0 0 1", "color 1 0 1 0", "triangles 2",
                              "t 0 1 2 1", "tt 2 1 0 0 0 0 1 0 0.5 1", "vertices 3", "v 0 0 0",
                              "v 1 0 0", "v 0 1 0", "vertices 0", "triangles 0", "materials 0"}));
}

TEST(GeometryParser, ATextureNameRunsToTheLastQuoteOfItsLine) {
    // Matching to the last quote makes one name of a.png") ("b.png, and the final parenthesis
    // closes the statement. The color on the next line shows that the match stops at the line end.
    Parsed p = parse("1 materials texture 0 (\"a.png\") (\"b.png\")\ncolor 0 (1 1 1)");
    EXPECT_EQ(p.result, ParseResult::Accepted);
    EXPECT_EQ(p.calls, (Calls{"materials 1", "texture 0 a.png\") (\"b.png", "color 0 1 1 1"}));
}

TEST(GeometryParser, AnUnreadableFileIsACountedErrorNotTheEnd) {
    // Opening a directory for reading succeeds on Linux and the first read fails, which gives a
    // read error without needing a damaged file.
    std::FILE* directory = std::fopen(std::filesystem::temp_directory_path().c_str(), "r");
    ASSERT_NE(directory, nullptr);
    GeometryRecorder recorder;
    Diagnostics diagnostics(nullptr);
    EXPECT_EQ(parseGeometry(SyntaxInput::file(directory), "dir.geo", recorder, diagnostics),
              ParseResult::InputFailed);
    std::fclose(directory);
    ASSERT_EQ(diagnostics.entries().size(), 1u);
    EXPECT_EQ(formatDiagnostic(diagnostics.entries()[0]),
              "dir.geo:1: input in flex scanner failed");
    EXPECT_EQ(diagnostics.errorCount(), 1);
}

TEST(GeometryParser, FilesWithoutBlocksAreAccepted) {
    for (const char* text : {"", "# nothing\n\n  \t# at all"}) {
        Parsed p = parse(text);
        EXPECT_EQ(p.result, ParseResult::Accepted) << text;
        EXPECT_TRUE(p.calls.empty()) << text;
    }
}

TEST(GeometryParser, TheFirstSyntaxErrorEndsTheParse) {
    struct Case {
        const char* text;
        // Calls already made when the error is met; they are not taken back.
        Calls before;
        int line;
        // The token at which parsing stopped, or empty when the input ended too early; the message
        // then has no "near" part.
        const char* token;
    };
    // The token named is the first one that cannot continue, not always the wrong word. In "3
    // vertex (0 0 0)" the scanner skips "vertex", so the parser sees 3 followed by "(" and names
    // the parenthesis. In the texture row with # "b", the string runs to the last quote and
    // swallows the closing parenthesis, so input ends where ")" was needed.
    const Case cases[] = {
        {"2 vertices (0 0 0)\n(1 2)", {"vertices 2", "v 0 0 0"}, 2, ")"},
        {"1 triangles (0 1 2 3 4)", {"triangles 1"}, 1, ")"},
        {"vertices (0 0 0)", {}, 1, "vertices"},
        {"3 vertex (0 0 0)", {}, 1, "("},
        {"4 Vertices (0 0 0)", {}, 1, "("},
        {"1 material color 0 (1 0 0)", {}, 1, "material"},
        {"1 vertices (0 0 0) scale", {"vertices 1", "v 0 0 0"}, 1, "scale"},
        {"1 materials rotate", {"materials 1"}, 1, "rotate"},
        {"translate", {}, 1, "translate"},
        {"1 materials texture 0 (\"a.png\" # \"b\"\n1 vertices", {"materials 1"}, 2, "1"},
        {"1 materials texture 0 (\"a.png\") # \"b\"", {"materials 1"}, 1, ""},
        {"1 vertices (0 0 0", {"vertices 1"}, 1, ""},
        {"1 materials color 0 (1 1 1) (0 0 0)", {"materials 1", "color 0 1 1 1"}, 1, "("},
        {"1 vertices\n\n2", {"vertices 1"}, 3, ""},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.text);
        EXPECT_EQ(p.result, ParseResult::SyntaxError) << c.text;
        EXPECT_EQ(p.calls, c.before) << c.text;
        // Skipped words such as "vertex" give warnings as well, but these are not among the
        // errors, so one entry is expected.
        ASSERT_EQ(p.errors.size(), 1u) << c.text;
        EXPECT_EQ(formatDiagnostic(p.errors[0]),
                  "mesh.geo:" + std::to_string(c.line) + ": parse error" +
                      (*c.token ? std::string(" near \"") + c.token + '"' : std::string()))
            << c.text;
    }
}

TEST(GeometryParser, BlockLengthsUpToTheStackLimit) {
    struct Case {
        const char* name;
        std::string before; // earlier blocks, each lowering the limit by one
        std::string block;  // count and keyword
        std::string element;
        int fits; // elements that parse; one more overflows
    };
    // In these rows the elements that fit, plus the tokens of one element, plus the earlier
    // blocks, come to 9996: 9991 + 5, 9989 + 5 + 2, 9990 + 6 and 9984 + 12. The declared count
    // sets no limit, as "1 vertices" followed by 9989 elements is accepted.
    const Case cases[] = {
        {"vertices", "", "9992 vertices\n", "(0 0 0)\n", 9991},
        {"vertices after two blocks", "0 materials 0 triangles ", "1 vertices\n", "(1 2 3)\n",
         9989},
        {"triangles", "", "1 triangles\n", "(0 1 2 0)\n", 9990},
        {"textured triangles", "", "1 triangles\n", "(0 1 2 0 0 0 1 0 0 1)\n", 9984},
    };
    for (const Case& c : cases) {
        Parsed fits = parse(c.before + c.block + repeat(c.element, c.fits));
        EXPECT_EQ(fits.result, ParseResult::Accepted) << c.name;
        EXPECT_TRUE(fits.errors.empty()) << c.name;

        Parsed over = parse(c.before + c.block + repeat(c.element, c.fits + 1));
        EXPECT_EQ(over.result, ParseResult::StackOverflow) << c.name;
        ASSERT_EQ(over.errors.size(), 1u) << c.name;
        EXPECT_EQ(over.errors[0].message, "parser stack overflow") << c.name;
        EXPECT_EQ(over.errors[0].line, c.fits + 2) << c.name;
        // The element that overflows makes no call, so both parses record the same number.
        EXPECT_EQ(over.calls.size(), fits.calls.size()) << c.name;
    }
}

TEST(GeometryParser, MaterialStatementsHaveNoLimit) {
    Parsed p = parse("1 materials\n" + repeat("color 0 (1 1 1) diffuse 0 (0 0 0)\n", 20000));
    EXPECT_EQ(p.result, ParseResult::Accepted);
    // One header call and two calls for each of 20000 repeats; far more than the block limits
    // above, and well past the declared count of 1.
    EXPECT_EQ(p.calls.size(), 40001u);
}

} // namespace
