/*
 * Checks convertNumber, which turns number text into a float, against exact expected values and
 * signs. The first test runs a table of plain, signed, rounded, overflowing and underflowing
 * texts. The second switches the process to a locale whose decimal point is a comma, converts two
 * texts and compares the results after the old locale is back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "syntax/number_text.h"

namespace {

TEST(NumberText, ConvertsEveryNumberForm) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<const char*, float> cases[] = {
        {"12", 12.0f},
        {"-.5", -0.5f},
        {"+3.25e-2", 0.0325f},
        {"1E4", 1e4f},
        {"0.1", 0.1f},
        {"9.8", 9.8f},
        {"-0", -0.0f},
        {"16777217", 16777216.0f}, // rounds to the nearest float
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"1e39", inf},
        {"-1e39", -inf},
        {"1e400", inf},
        {"123456789012345678901234567890123456789012345e-3", inf},
        {"1e-50", 0.0f},
        {"-1e-400", -0.0f},
        {"0.000000000000000000000000000000000000000000000000001", 0.0f},
        {"1e-45", std::numeric_limits<float>::denorm_min()},
        {"0e99999999999", 0.0f},
        {"1e99999999999999999999", inf},
    };
    for (const auto& [text, value] : cases) {
        float got = convertNumber(text);
        // EXPECT_EQ holds for 0.0f and -0.0f alike, so the sign bit is compared separately; this
        // is what tells "-1e-400" from "1e-50".
        EXPECT_EQ(got, value) << text;
        EXPECT_EQ(std::signbit(got), std::signbit(value)) << text;
    }
}

// Switches the C locale to one that writes 0,5, compiling one from the system's locale
// sources when none is installed. False when neither works.
bool useDecimalCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            return true;
    std::string dir = testing::TempDir() + "kestrel_locales";
    std::filesystem::create_directories(dir);
    std::string command = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(NumberText, IgnoresADecimalCommaLocale) {
    // The text is copied because the buffer setlocale returns may be overwritten by the next call.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!useDecimalCommaLocale())
        GTEST_SKIP() << "no decimal-comma locale can be had";
    bool comma = std::string(std::localeconv()->decimal_point) == ",";
    // Convert first and assert later: ASSERT_TRUE returns from the test on failure, and by then
    // the locale must be restored.
    float half = convertNumber("0.5");
    float tiny = convertNumber("-2.5e-3");
    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LOCPATH");
    ASSERT_TRUE(comma);
    EXPECT_EQ(half, 0.5f);
    EXPECT_EQ(tiny, -2.5e-3f);
}

} // namespace
