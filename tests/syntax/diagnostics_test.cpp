/*
 * Checks how findings become text, are counted and kept, and are echoed to a stream. The first
 * test calls formatDiagnostic directly; the others report through a Diagnostics object built with
 * a stream or null.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "syntax/diagnostics.h"

namespace {

TEST(Diagnostics, FormatsFileLineAndMessage) {
    const std::pair<Diagnostic, const char*> cases[] = {
        {{Severity::Error, "a.scn", 12, "Bad nesting", ""}, "a.scn:12: Bad nesting"},
        {{Severity::Error, "a.scn", 3, "parse error", "rotate"},
         "a.scn:3: parse error near \"rotate\""},
        {{Severity::Error, "a.scn", 3, "parse error", "\"x\"\t\x01"},
         "a.scn:3: parse error near \"\\\"x\\\"\\x09\\x01\""},
        {{Severity::Warning, "b.geo", 1, "ignored text \"ive\"", ""},
         "b.geo:1: warning: ignored text \"ive\""},
        {{Severity::Error, "b.geo", 0, "Unable to read geometry", ""},
         "b.geo: Unable to read geometry"},
        {{Severity::Error, "", 0, "parse error", ""}, "parse error"},
    };
    for (const auto& [diagnostic, text] : cases)
        EXPECT_EQ(formatDiagnostic(diagnostic), text);
}

TEST(Diagnostics, CountsErrorsButNotWarnings) {
    Diagnostics diagnostics(nullptr);
    diagnostics.warning("a.scn", 1, "ignored text \"x\"");
    EXPECT_EQ(diagnostics.errorCount(), 0);
    diagnostics.error("a.scn", 2, "Bad nesting");
    diagnostics.error("a.scn", 4, "Unable to read geometry");
    EXPECT_EQ(diagnostics.errorCount(), 2);
    EXPECT_EQ(diagnostics.warningCount(), 1);
    // Warnings and errors share one list in report order: the warning is entry 0, the errors 1 and
    // 2.
    ASSERT_EQ(diagnostics.entries().size(), 3u);
    EXPECT_EQ(diagnostics.entries()[1].message, "Bad nesting");
    EXPECT_EQ(diagnostics.entries()[2].line, 4);

    diagnostics.clear();
    EXPECT_EQ(diagnostics.errorCount(), 0);
    EXPECT_TRUE(diagnostics.entries().empty());
}

TEST(Diagnostics, PrintsEachFindingAsItIsReported) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    Diagnostics diagnostics(stream);
    diagnostics.error("a.scn", 7, "parse error", "}");
    diagnostics.warning("a.scn", 8, "ignored text \"q\"");
    diagnostics.setEcho(nullptr);
    diagnostics.error("a.scn", 9, "not printed");

    // Switching a stream from writing to reading needs a reposition; this one also returns to the
    // first finding.
    std::rewind(stream);
    char buffer[256] = {};
    std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, stream);
    std::fclose(stream);
    EXPECT_EQ(std::string(buffer, n),
              "a.scn:7: parse error near \"}\"\na.scn:8: warning: ignored text \"q\"\n");
    // The error reported after echoing stopped is absent from the text but still counted.
    EXPECT_EQ(diagnostics.errorCount(), 2);
}

} // namespace
