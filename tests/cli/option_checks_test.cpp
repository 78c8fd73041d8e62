/*
 * Checks how option text becomes a plan for the export and simulate commands, without running
 * either. A check returns an empty message and fills the plan it is handed, or returns a message
 * that names the fault. Most tests walk a table of inputs and look for a part of the message, so
 * the wording around that part can change freely. The accepted cases compare the plan's values,
 * including the step and frame counts worked out from times in single precision.
 */
#include "cli/option_checks.h"
#include "collision/collision_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace {

// One refused set of options. Each is the default set with a single setting or pair of settings
// changed, so the message can only be about that change.
struct BadExport {
    const char* what;
    ExportOptions options;
    const char* expected; // part of the message
};

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. The scene is
// filled in first, which leaves the change as the only thing that can be wrong.
ExportOptions exportWith(void (*change)(ExportOptions&)) {
    ExportOptions o;
    o.scene = "scene.scn";
    change(o);
    return o;
}

TEST(ExportOptionChecks, DefaultsAreTheSaveFramesDefaults) {
    ExportPlan plan;
    ASSERT_EQ(checkExportOptions(exportWith([](ExportOptions&) {}), &plan), "");
    const FrameExportSettings& s = plan.settings;
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.tstart, 0.0f);
    EXPECT_EQ(s.tend, 10.0f);
    EXPECT_EQ(s.dTime, 0.0333333f);
    EXPECT_EQ(s.prefix, "animation");
    EXPECT_EQ(s.where, "");
    EXPECT_EQ(plan.steps.warmUpSteps, 0);
    // 300 steps of 0.0333333 come to 9.99999, still short of 10, so frames 0 to 300 are taken.
    EXPECT_EQ(plan.steps.frames, 301);
    // The window's initial view: eye 13 out on z, not turned.
    EXPECT_EQ(plan.viewTranslation.z, -13.0f);
    EXPECT_EQ(plan.viewTranslation.x, 0.0f);
    // Two elements stand for the whole matrix here: 1 on the diagonal and 0 beside it, as in the
    // identity.
    EXPECT_EQ(plan.viewRotation.m[0], 1.0f);
    EXPECT_EQ(plan.viewRotation.m[1], 0.0f);
}

TEST(ExportOptionChecks, WarmUpAndViewOptions) {
    ExportPlan plan;
    ASSERT_EQ(checkExportOptions(exportWith([](ExportOptions& o) {
                                     o.tstart = "1";
                                     o.viewDistance = "20";
                                     o.viewRotate = "0,0,2,90";
                                 }),
                                 &plan),
              "");
    // 30 steps reach only 0.999999, short of the start at 1, so a 31st is needed.
    EXPECT_EQ(plan.steps.warmUpSteps, 31);
    EXPECT_EQ(plan.viewTranslation.z, -20.0f);
    // The axis is taken as a direction: a long axis does not turn further than the angle.
    Mat4 quarter;
    mat4Rotation(&quarter, 0, 0, 1, 90);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(plan.viewRotation.m[i], quarter.m[i], 1e-6) << i;
    }
}

TEST(ExportOptionChecks, NonsenseIsRefusedWithTheOptionNamed) {
    // Some values parse well and fail only in combination or by size: 100000 is a valid width, but
    // squared it makes 1e10 pixels; 1e39 is finite as a double but beyond a float; 1e9 seconds at
    // the default step would be about 3e10 frames.
    const BadExport cases[] = {
        {"negative width", exportWith([](ExportOptions& o) { o.width = "-5"; }), "--width"},
        {"zero height", exportWith([](ExportOptions& o) { o.height = "0"; }), "--height"},
        {"width with letters", exportWith([](ExportOptions& o) { o.width = "640px"; }),
         "--width: expected a whole number"},
        {"width beyond int", exportWith([](ExportOptions& o) { o.width = "99999999999"; }),
         "--width"},
        {"huge frame", exportWith([](ExportOptions& o) { o.width = o.height = "100000"; }),
         "too large"},
        {"zero step", exportWith([](ExportOptions& o) { o.dtime = "0"; }), "--dtime"},
        {"negative step", exportWith([](ExportOptions& o) { o.dtime = "-0.1"; }), "--dtime"},
        {"step not a number", exportWith([](ExportOptions& o) { o.dtime = "nan"; }), "--dtime"},
        {"tend before tstart", exportWith([](ExportOptions& o) { o.tend = "-1"; }), "--tend"},
        {"tend at tstart", exportWith([](ExportOptions& o) { o.tstart = o.tend = "2"; }), "--tend"},
        {"infinite tend", exportWith([](ExportOptions& o) { o.tend = "inf"; }), "--tend"},
        {"tend beyond float", exportWith([](ExportOptions& o) { o.tend = "1e39"; }), "--tend"},
        {"absurd frame count", exportWith([](ExportOptions& o) { o.tend = "1e9"; }), "frames"},
        // t stops growing long before 1e9 at this step: the export's loop would never end.
        {"step lost in t", exportWith([](ExportOptions& o) { o.dtime = "1e-9"; }), "frames"},
        {"warm-up past tend", exportWith([](ExportOptions& o) {
             // The 31 warm-up steps end at about 1.0333, already past 1.01, so no frame is left to
             // write although tend is greater than tstart.
             o.tstart = "1";
             o.tend = "1.01";
         }),
         "no frame"},
        {"missing folder", exportWith([](ExportOptions& o) { o.where = "/no/such/folder"; }),
         "--where"},
        {"view distance", exportWith([](ExportOptions& o) { o.viewDistance = "far"; }),
         "--view-distance"},
        {"three rotate values", exportWith([](ExportOptions& o) { o.viewRotate = "1,0,0"; }),
         "X,Y,Z,DEGREES"},
        {"five rotate values", exportWith([](ExportOptions& o) { o.viewRotate = "1,0,0,5,6"; }),
         "--view-rotate"},
        {"zero axis", exportWith([](ExportOptions& o) { o.viewRotate = "0,0,0,30"; }), "axis"},
    };
    for (const BadExport& c : cases) {
        // A new plan for each case, so that nothing carries over from the one before.
        ExportPlan plan;
        const std::string message = checkExportOptions(c.options, &plan);
        EXPECT_NE(message.find(c.expected), std::string::npos)
            << c.what << ": \"" << message << "\"";
    }
}

TEST(ExportOptionChecks, AnExistingFolderIsAccepted) {
    ExportPlan plan;
    const std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(checkExportOptions(exportWith([](ExportOptions& o) {
                                     // Asked for again rather than taken from the variable above,
                                     // because a lambda that captures does not convert to the
                                     // function pointer exportWith takes.
                                     o.where = std::filesystem::temp_directory_path().string();
                                 }),
                                 &plan),
              "");
    EXPECT_EQ(plan.settings.where, folder);
}

TEST(NumberOptions, ReadExactlyOrNotAtAll) {
    float f = 0.0f;
    EXPECT_EQ(parseFloatOption("--x", "0.0333333", &f), "");
    EXPECT_EQ(f, 0.0333333f); // correctly rounded to single precision
    EXPECT_EQ(parseFloatOption("--x", "+2.5e-1", &f), "");
    EXPECT_EQ(f, 0.25f);
    // The whole text has to be the number: empty text, a trailing unit and a leading space are all
    // refused, and so is 1e400, which is too large even for a double.
    EXPECT_NE(parseFloatOption("--x", "", &f), "");
    EXPECT_NE(parseFloatOption("--x", "1.5s", &f), "");
    EXPECT_NE(parseFloatOption("--x", " 1", &f), "");
    EXPECT_NE(parseFloatOption("--x", "1e400", &f), "");
    int i = 0;
    EXPECT_EQ(parseIntOption("--n", "-12", &i), "");
    EXPECT_EQ(i, -12);
    // A whole number must be written as one: 1.0 is refused despite its value.
    EXPECT_NE(parseIntOption("--n", "1.0", &i), "");
}

TEST(SimulateOptionChecks, FramesCoverTheSecondsDespiteRounding) {
    struct Case {
        float seconds, step;
        long long frames;
    } cases[] = {
        {0.099f, 0.033f, 3},  {0.1f, 0.033f, 4},    {1.0f, 0.033f, 31},       {0.1f, 0.01f, 10},
        {0.0001f, 0.033f, 1}, {3.0f, 0.001f, 3000}, {10.0f, 0.0333333f, 301},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(framesToCover(c.seconds, c.step), c.frames) << c.seconds << " / " << c.step;
    }
}

// Leaves step and csv absent when given no value. That differs from an empty string, which counts
// as given: an empty csv is refused below, an absent one is not.
SimulateOptions simulateOptions(const std::string& seconds, std::optional<std::string> step,
                                std::optional<std::string> csv) {
    SimulateOptions options;
    options.scene = "s.scn";
    options.seconds = seconds;
    options.step = std::move(step);
    options.csv = std::move(csv);
    return options;
}

TEST(SimulateOptionChecks, NonsenseIsRefused) {
    struct Case {
        const char* seconds;
        std::optional<std::string> step;
        std::optional<std::string> csv;
        const char* expected;
    } cases[] = {
        {"abc", {}, {}, "--seconds"}, {"0", {}, {}, "--seconds"},    {"-1", {}, {}, "--seconds"},
        {"inf", {}, {}, "--seconds"}, {"1", "0", {}, "--step"},      {"1", "-0.01", {}, "--step"},
        {"1", "nan", {}, "--step"},   {"1e6", "1e-6", {}, "frames"}, {"1", {}, "", "--csv"},
    };
    for (const Case& c : cases) {
        SimulatePlan plan;
        const std::string message =
            checkSimulateOptions(simulateOptions(c.seconds, c.step, c.csv), &plan);
        EXPECT_NE(message.find(c.expected), std::string::npos)
            << c.seconds << ": \"" << message << "\"";
    }
    // The accepted case: a csv of "-" passes, and the numbers arrive as the nearest floats.
    SimulatePlan plan;
    EXPECT_EQ(checkSimulateOptions(simulateOptions("2", "0.01", "-"), &plan), "");
    EXPECT_EQ(plan.seconds, 2.0f);
    EXPECT_EQ(plan.step, 0.01f);
}

// Zero threads would measure nothing and a million is a typing slip: both are named.
TEST(ThreadsOptionCheck, AWholeNumberFromOneToTheLimit) {
    struct Case {
        std::optional<std::string> text;
        // An absent option is accepted and gives 0, a value that cannot be asked for by typing it,
        // since "0" is refused.
        int threads; // -1: refused
    } cases[] = {
        {{}, 0},
        {"1", 1},
        {"+8", 8},
        {std::to_string(MaxKitThreads), MaxKitThreads},
        {"0", -1},
        {"-1", -1},
        {std::to_string(MaxKitThreads + 1), -1},
        {"99999999999", -1},
        {"", -1},
        {"two", -1},
        {"2.5", -1},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so an absent option has to write its 0 rather than
        // leave the variable alone.
        int threads = 99;
        const std::string message = parseThreadsOption(c.text, &threads);
        if (c.threads >= 0) {
            EXPECT_EQ(message, "") << c.text.value_or("(absent)");
            EXPECT_EQ(threads, c.threads);
        } else {
            // rfind from position 0 can match only at the very start, so the message must begin
            // with the option's name, not merely contain it.
            EXPECT_EQ(message.rfind("--threads: ", 0), 0u) << c.text.value_or("") << message;
        }
    }
}

// The switches reach the simulation as given; a bounce threshold must be a speed.
TEST(MotionSwitchesCheck, FlagsAndTheBounceThreshold) {
    struct Case {
        // The two flags switch things off while the plan says what is on, so true, true here
        // becomes false, false there.
        MotionSwitches given;
        bool valid;
        MotionPlan plan;
    } cases[] = {
        {{}, true, {true, true, 0.0f}},
        {{true, true, std::nullopt}, true, {false, false, 0.0f}},
        {{false, false, "0.05"}, true, {true, true, 0.05f}},
        {{false, false, "0"}, true, {true, true, 0.0f}},
        {{false, false, "-1"}, false, {}},
        {{false, false, "nan"}, false, {}},
        {{false, false, ""}, false, {}},
    };
    for (const Case& c : cases) {
        MotionPlan plan;
        const std::string message = checkMotionSwitches(c.given, &plan);
        const std::string shown = c.given.bounceThreshold.value_or("(absent)");
        if (!c.valid) {
            EXPECT_EQ(message.rfind("--bounce-threshold: ", 0), 0u) << shown << message;
            // After a refusal the plan's contents are not looked at; the empty plan in those rows
            // is only a filler.
            continue;
        }
        EXPECT_EQ(message, "") << shown;
        EXPECT_EQ(plan.sleep, c.plan.sleep) << shown;
        EXPECT_EQ(plan.gapKeeping, c.plan.gapKeeping) << shown;
        EXPECT_EQ(plan.bounceThreshold, c.plan.bounceThreshold) << shown;
    }
}

} // namespace
