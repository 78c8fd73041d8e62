/*
 * Checks the parts of the application that need no window: the popup's entries, the OpenGL info
 * text, the status line, the speed steps, the real-time meter and the choice of the first scene.
 * Plain values go in and the returned text or struct is compared, with times and existing files
 * supplied by the test, so neither a clock nor the disk decides a result.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/navigation.h"
#include "app/ogl_info.h"
#include "app/popup_menu.h"
#include "app/sim_speed.h"
#include "app/startup_scene.h"
#include "app/status_line.h"

namespace {

TEST(PopupMenu, ChecksTheCurrentModeAndOffersGoOrStop) {
    for (int mode : {NavigateRotate, NavigatePan, NavigateZoom}) {
        for (bool stopped : {true, false}) {
            const auto entries = popupEntries(mode, stopped);
            ASSERT_EQ(entries.size(), 5u);
            const char* names[] = {"Rotate", "Pan", "Zoom"};
            const int commands[] = {Command::Rotate, Command::Pan, Command::Zoom};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(entries[i].text, names[i]);
                EXPECT_EQ(entries[i].command, commands[i]);
                // The mode doubles as an index into the entries, so this also holds the navigation
                // modes to 0, 1 and 2 in the order Rotate, Pan, Zoom.
                EXPECT_EQ(entries[i].checked, i == mode) << "mode " << mode << " entry " << i;
            }
            EXPECT_TRUE(entries[3].separator);
            EXPECT_EQ(entries[4].text, stopped ? "Go" : "Stop");
            EXPECT_EQ(entries[4].command, stopped ? Command::Go : Command::Stop);
            EXPECT_FALSE(entries[4].checked);
        }
    }
}

TEST(OglInfo, OnlyTheGenericRendererGetsTheHint) {
    EXPECT_EQ(oglInfoText("Mesa", "llvmpipe"), "Vendor: Mesa\nRenderer: llvmpipe\n");
    const std::string generic = oglInfoText("Microsoft Corporation", "GDI Generic");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text has this prefix.
    EXPECT_EQ(generic.rfind("Vendor: Microsoft Corporation\nRenderer: GDI Generic\n\n!!!Either", 0),
              0u);
    EXPECT_NE(generic.find("or I screwd up the drivers again!!!\nPlaying some Quake"),
              std::string::npos);
    EXPECT_TRUE(generic.ends_with("(I'm serious)"));
    EXPECT_EQ(oglInfoText("Microsof", "x").find("!!!"), std::string::npos);
}

TEST(StatusLine, ReportsTimeRateSpeedBodiesAndPassBoundHitsEachWithItsMeaning) {
    StatusValues v;
    EXPECT_EQ(statusLine(v), "No scene loaded");
    // The same values are built up from here on, so what is set for one expected line still holds
    // in the next. The two lines together cover singular and plural of both bodies and hits.
    v.loaded = true;
    v.simulatedTime = 1.5;
    v.bodies = 1;
    v.passBoundHits = 2;
    EXPECT_EQ(statusLine(v), "t = 1.500 s    stopped    speed 1x    1 body    2 pass-bound hits");
    v.running = true;
    v.realTimeFactor = 0.5;
    v.bodies = 24;
    v.passBoundHits = 1;
    v.speed = "1/4x";
    EXPECT_EQ(statusLine(v),
              "t = 1.500 s    0.50x real time    speed 1/4x    24 bodies    1 pass-bound hit");
    // Passes and halvings are totals, shown divided by the sub-steps: 12 / 8 is 1.50, and 1 / 8 is
    // 0.125, cut to two digits as 0.12. The two lines above, made before these were set, have no
    // island fields.
    v.islands = 3;
    v.largestIsland = 10;
    v.islandSubSteps = 8;
    v.passes = 12;
    v.halvings = 1;
    EXPECT_EQ(statusLine(v),
              "t = 1.500 s    0.50x real time    speed 1/4x    24 bodies    3 islands "
              "(largest 10)    1.50 passes, 0.12 halvings per island step    1 "
              "pass-bound hit");
    for (const StatusField& field : statusFields(v)) {
        EXPECT_GT(field.tip.size(), 20u) << field.text << " is explained";
    }
    EXPECT_NE(statusFields(v).back().tip.find("2000 passes"), std::string::npos);
}

TEST(SimulationSpeed, DoublesAndHalvesBetweenASixteenthAndSixteenTimes) {
    SimulationSpeed speed;
    EXPECT_EQ(speed.factor(), 1.0);
    EXPECT_EQ(speed.text(), "1x");
    std::vector<std::string> seen;
    // faster() has to return false at the limit or this loop would not end. Four doublings lead
    // from 1 to 16, and eight halvings from there to 1/16. Powers of two are exact in binary, so
    // the factors can be compared with ==.
    while (speed.faster()) {
        seen.push_back(speed.text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2x", "4x", "8x", "16x"}));
    EXPECT_EQ(speed.factor(), 16.0) << "stays at the top";
    while (speed.slower()) {
    }
    EXPECT_EQ(speed.factor(), 1.0 / 16.0);
    EXPECT_EQ(speed.text(), "1/16x");
    EXPECT_FALSE(speed.slower());
    EXPECT_TRUE(speed.faster());
    EXPECT_EQ(speed.text(), "1/8x");
}

TEST(RealTimeMeter, RatioOfSimulatedToWallTimeOverTheRecentWindow) {
    RealTimeMeter meter(1.0);
    EXPECT_FALSE(meter.factor());
    meter.record(10.0, 0.033);
    EXPECT_FALSE(meter.factor()) << "one frame spans no time";
    for (int i = 1; i <= 60; ++i) {
        meter.record(10.0 + i * 0.066, 0.033); // half speed
    }
    ASSERT_TRUE(meter.factor());
    EXPECT_NEAR(*meter.factor(), 0.5, 1e-9);
    for (int i = 1; i <= 30; ++i) {
        // Thirty frames of 0.033 s span 0.99 s, just short of the one-second window, so a slow
        // frame may still lie at its edge. Hence the wide tolerance of 0.05 here against 1e-9
        // above.
        meter.record(10.0 + 60 * 0.066 + i * 0.033, 0.033); // full speed for a second
    }
    EXPECT_NEAR(*meter.factor(), 1.0, 0.05) << "old frames leave the window";
    meter.clear();
    EXPECT_FALSE(meter.factor());
}

TEST(StartupScene, NamedThenDefaultThenBundled) {
    struct Case {
        const char* what;
        std::optional<std::string> named;
        std::vector<std::string> existing;
        StartupScene expected;
    };
    const std::vector<std::string> bundled = {"/data/demo.scn", "/data/other.scn"};
    // The expected values are path, named and exists. In the first case the default exists and
    // still loses to a missing named scene; in the fourth, demo.scn is missing, so the second
    // bundled path is taken.
    const Case cases[] = {
        {"named, even if missing", "mine.scn", {DefaultScenePath}, {"mine.scn", true, false}},
        {"named and there", "mine.scn", {"mine.scn"}, {"mine.scn", true, true}},
        {"the default when it exists",
         std::nullopt,
         {DefaultScenePath, "/data/demo.scn"},
         {DefaultScenePath, false, true}},
        {"else the first bundled one there",
         std::nullopt,
         {"/data/other.scn"},
         {"/data/other.scn", false, true}},
        {"nothing anywhere", std::nullopt, {}, {DefaultScenePath, false, false}},
    };
    for (const Case& c : cases) {
        // Stands in for the file system: only the paths listed in the case exist.
        const auto exists = [&](const std::string& p) {
            return std::find(c.existing.begin(), c.existing.end(), p) != c.existing.end();
        };
        const StartupScene got = chooseStartupScene(c.named, bundled, exists);
        EXPECT_EQ(got.path, c.expected.path) << c.what;
        EXPECT_EQ(got.named, c.expected.named) << c.what;
        EXPECT_EQ(got.exists, c.expected.exists) << c.what;
    }
}

} // namespace
