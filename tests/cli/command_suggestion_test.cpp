/*
 * Checks the edit distance between two words and the pick of the known name nearest to a mistyped
 * one, with an empty string as the answer when none is close enough.
 */
#include <gtest/gtest.h>

#include "cli/command_suggestion.h"

namespace {

TEST(CommandSuggestion, EditsCountInsertionsDeletionsSubstitutionsAndSwaps) {
    struct Case {
        const char* a;
        const char* b;
        int edits;
    };
    // A swap of neighbours costs one edit: exprot to export is 1, where two substitutions would
    // make 2.
    const Case cases[] = {
        {"check", "check", 0}, {"chek", "check", 1},    {"chekc", "check", 1},
        {"", "info", 4},       {"exprot", "export", 1}, {"simulate", "stimulate", 1},
        {"info", "check", 5},  {"xeport", "export", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editDistance(c.a, c.b), c.edits) << c.a << " " << c.b;
        // The distance must be the same both ways round.
        EXPECT_EQ(editDistance(c.b, c.a), c.edits) << c.b << " " << c.a;
    }
}

TEST(CommandSuggestion, TheClosestWithinAThirdOfTheLengthOrNone) {
    const std::vector<std::string> names = {"check", "info", "simulate", "export"};
    EXPECT_EQ(closestName("chek", names), "check");
    EXPECT_EQ(closestName("ifno", names), "info");
    EXPECT_EQ(closestName("sim", names), "") << "five edits from simulate";
    EXPECT_EQ(closestName("simulte", names), "simulate");
    EXPECT_EQ(closestName("frobnicate", names), "");
    EXPECT_EQ(closestName("x", names), "");
}

} // namespace
