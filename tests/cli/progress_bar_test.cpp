/*
 * Checks the text of a progress line by itself, then the bytes a ProgressBar writes to a file when
 * enabled and when disabled.
 */
#include "cli/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(ProgressLine, FillsInProportionAndClamps) {
    EXPECT_EQ(progressLine(0, "t=0.000000", 10), "[..........]   0% t=0.000000");
    // 42 % of ten cells is 4.2, and only whole cells are filled.
    EXPECT_EQ(progressLine(42, "", 10), "[####......]  42%");
    EXPECT_EQ(progressLine(100, "done", 10), "[##########] 100% done");
    EXPECT_EQ(progressLine(-7, "", 4), "[....]   0%");
    EXPECT_EQ(progressLine(250, "", 4), "[####] 100%");
}

// The inner block destroys the bar before the file is read back, so anything written on
// destruction, such as a closing line end, is part of the result.
std::string drawnBy(bool enabled) {
    std::FILE* file = std::tmpfile();
    {
        ProgressBar bar(file, enabled);
        bar.update(10, "t=1");
        bar.update(10, "t=2"); // same percentage at once: not drawn yet
        bar.update(20, "a longer status");
        bar.update(30, "short");
    }
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return text;
}

TEST(ProgressBar, DrawsInPlaceOnlyWhenEnabled) {
    EXPECT_EQ(drawnBy(false), "");
    const std::string text = drawnBy(true);
    EXPECT_EQ(text.front(), '\r');
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\n'), text.size() - 1); // one line, redrawn
    EXPECT_EQ(text.find("t=2"), std::string::npos);
    // A shorter line blanks what is left of the longer one before it.
    const std::string last = text.substr(text.rfind('\r') + 1);
    EXPECT_EQ(last.substr(0, last.find(" short")), progressLine(30, "").substr(0));
    // The blanks must cover the longer line drawn before; the extra 1 is the line end.
    EXPECT_GE(last.size(), progressLine(20, "a longer status").size() + 1);
}

} // namespace
