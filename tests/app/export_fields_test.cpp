/*
 * Pins down how the texts typed for a frame export become numbers, settings and a folder. The two
 * scan functions are tested first, on single texts; an empty optional means no usable number.
 * readExportFields is then tested on whole sets of texts and gives either settings or a message
 * naming the field at fault. The last test covers the folder text shown to the user.
 */
#include "app/export_fields.h"

#include <clocale>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(ExportFields, IntegersReadAsPercentD) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Leading blanks are skipped and reading stops at the first character that does not fit, so
    // "12.9" gives 12. No digits, or a value beyond int such as 99999999999, gives nothing.
    const Case cases[] = {
        {"640", 640},
        {"  \t640", 640},
        {"640px", 640},
        {"+5", 5},
        {"-3", -3},
        {"12.9", 12},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"px640", std::nullopt},
        {"+-1", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scanInt(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ExportFields, DecimalsReadAsPercentFWithAPointInAnyLocale) {
    // The window runs in the user's locale; a comma locale must not change how fields read.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // If this locale is not installed the call changes nothing, and the cases must hold all the
    // same. The old name was copied into a string because a later setlocale may overwrite the
    // returned buffer.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    // "1,5" stops at the comma and gives 1 although the comma is the decimal point in this locale;
    // 1e50 is beyond float and gives nothing.
    const Case cases[] = {
        {"0.0333333", 0.0333333f}, {" 2.5e1s", 25.0f},     {".5", 0.5f},   {"1,5", 1.0f},
        {"+0.25", 0.25f},          {"-10", -10.0f},        {"10.", 10.0f}, {"abc", std::nullopt},
        {"", std::nullopt},        {"1e50", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scanFloat(c.text), c.value) << '"' << c.text << '"';
    }
    // The scan accepts the word; readExportFields is what turns an infinite tend down, as a case
    // further down shows.
    EXPECT_TRUE(std::isinf(*scanFloat("inf")));
    // The locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ExportFields, DefaultTextsGiveTheDefaultSettings) {
    const ExportFields fields = readExportFields({});
    ASSERT_TRUE(fields.settings) << fields.message;
    EXPECT_EQ(fields.settings->width, 640);
    EXPECT_EQ(fields.settings->height, 480);
    EXPECT_EQ(fields.settings->tstart, 0.0f);
    EXPECT_EQ(fields.settings->tend, 10.0f);
    EXPECT_EQ(fields.settings->dTime, 0.0333333f);
    EXPECT_EQ(fields.settings->prefix, "animation");
    EXPECT_EQ(fields.settings->where, "");
}

TEST(ExportFields, ValuesThatCannotWorkNameTheFieldAndRunNothing) {
    struct Case {
        const char* what;
        ExportFieldTexts texts;
        const char* mentions;
    };
    // Starts from the default texts, so what a case changes is the sole cause of its message.
    auto with = [](auto change) {
        ExportFieldTexts t;
        change(t);
        return t;
    };
    // An end of 1e9 at the default step means about 30 billion frames. A float grown by 0.0333333
    // stalls at 1048576, where neighbours lie 0.125 apart and the sum rounds back, so it never
    // gets to 1e7.
    const Case cases[] = {
        {"width not a number", with([](auto& t) { t.width = "wide"; }), "Width"},
        {"zero width", with([](auto& t) { t.width = "0"; }), "Width"},
        {"negative height", with([](auto& t) { t.height = "-480"; }), "Height"},
        {"huge frame", with([](auto& t) { t.width = t.height = "100000"; }), "too large"},
        {"empty tstart", with([](auto& t) { t.tstart = ""; }), "tstart"},
        {"empty tend", with([](auto& t) { t.tend = " "; }), "tend"},
        {"zero step", with([](auto& t) { t.dTime = "0"; }), "dTime"},
        {"negative step", with([](auto& t) { t.dTime = "-0.1"; }), "dTime"},
        {"step not a number", with([](auto& t) { t.dTime = "nan"; }), "dTime"},
        {"infinite tend", with([](auto& t) { t.tend = "inf"; }), "tend"},
        {"absurd frame count", with([](auto& t) { t.tend = "1e9"; }), "tend"},
        {"t stops growing before tstart", with([](auto& t) { t.tstart = "1e7"; }), "tstart"},
    };
    for (const Case& c : cases) {
        const ExportFields fields = readExportFields(c.texts);
        EXPECT_FALSE(fields.settings) << c.what;
        EXPECT_NE(fields.message.find(c.mentions), std::string::npos)
            << c.what << ": " << fields.message;
    }
}

} // namespace

namespace {

TEST(ExportFields, TheFolderIsShownInFullWhereTheFramesGo) {
    const std::string here = std::filesystem::current_path().string();
    // Relative folders start at the current directory, backslashes count as separators and ".." is
    // resolved. The prefix's own directory part is added and its last part dropped: "shots/take"
    // under /srv/frames gives /srv/frames/shots/.
    struct Case {
        const char* where;
        const char* prefix;
        std::string expected;
    } cases[] = {
        {"", "animation", here + "/"},
        {"out", "animation", here + "/out/"},
        {"out\\sub", "animation", here + "/out/sub/"},
        {"a/../b/", "animation", here + "/b/"},
        {"/srv/frames", "animation", "/srv/frames/"},
        {"/srv/frames", "shots/take", "/srv/frames/shots/"},
        {"out", "/tmp/abs/shot", "/tmp/abs/"}, // an absolute prefix keeps its own folder
    };
    for (const Case& c : cases) {
        ExportFieldTexts texts;
        texts.where = c.where;
        texts.prefix = c.prefix;
        EXPECT_EQ(exportFolderText(texts), c.expected) << c.where << " " << c.prefix;
    }
    // A zero-width space follows each slash, giving a label places to wrap a long path.
    EXPECT_EQ(breakablePathText("/a/bc"), "/\u200ba/\u200bbc");
}

} // namespace
