/*
 * Runs the program through runCli and judges it by exit status, standard output and error text.
 * Help and version requests must end with status 0 and answer on standard output, while argument
 * lists that cannot be run must end with status 2 and a message on the error stream. The bad
 * argument lists sit in tables, so a further case is one more row. The last test names a real
 * scene, because the limit it checks comes from inside that file.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"

namespace {

TEST(Usage, HelpAndVersionOnEveryCommand) {
    for (const char* command : {"", "check", "info", "simulate", "export"}) {
        std::vector<std::string> args;
        // The first entry means a call without a command, so nothing is pushed and --help becomes
        // the only argument.
        if (*command != '\0') {
            args.push_back(command);
        }
        args.push_back("--help");
        const CliRun help = runCli(args);
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("Usage: kestrel-cli"), std::string::npos) << command << help.out;
        // The option is the last argument, so overwriting it repeats the same call with --version.
        args.back() = "--version";
        const CliRun version = runCli(args);
        EXPECT_EQ(version.status, 0) << command;
        // rfind with position 0 can match only at the very start, so this is a prefix test,
        // stricter than the find used for the help text.
        EXPECT_EQ(version.out.rfind("kestrel-cli ", 0), 0u) << command << version.out;
    }
}

TEST(Usage, ErrorsExitWithStatusTwoAndOneLineOfHint) {
    // Some rows fail on a combination of values: 1e9 s in steps of 1e-6 s would be 1e15 steps,
    // 11000 x 11000 is 121 million pixels, and 5:2 runs backwards.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"check"},
        {"check", "a.scn", "b.scn"},
        {"info", "a.scn", "--yaml"},
        {"simulate", "a.scn"},
        {"simulate", "a.scn", "--seconds", "ten"},
        {"simulate", "a.scn", "--seconds", "1", "--step", "0"},
        {"simulate", "a.scn", "--seconds", "1", "--step", "-0.01"},
        {"simulate", "a.scn", "--seconds", "1e9", "--step", "1e-6"},
        {"simulate", "a.scn", "--seconds", "1", "--threads", "0"},
        {"simulate", "a.scn", "--seconds", "1", "--threads", "-4"},
        {"simulate", "a.scn", "--seconds", "1", "--threads", "100000000000"},
        {"simulate", "a.scn", "--seconds", "1", "--bounce-threshold", "-0.1"},
        {"simulate", "a.scn", "--seconds", "1", "--bounce-threshold", "fast"},
        {"export", "a.scn", "--bounce-threshold", "inf"},
        {"simulate", "a.scn", "--seconds", "1", "--no-sleep=maybe"},
        {"export", "a.scn", "--threads", "0"},
        {"export", "a.scn", "--threads", "1e9"},
        {"export", "a.scn", "--width", "-640"},
        {"export", "a.scn", "--height", "0"},
        {"export", "a.scn", "--dtime", "0"},
        {"export", "a.scn", "--tstart", "5", "--tend", "1"},
        {"export", "a.scn", "--tend", "1e30"},
        {"export", "a.scn", "--view-rotate", "1,2"},
        {"export", "a.scn", "--width", "11000", "--height", "11000"},
        {"simulate", "a.scn", "--seconds", "1", "--frames", "0:3"},
        {"export", "a.scn", "--frames", "5:2"},
        {"export", "a.scn", "--frames", "5"},
        {"export", "a.scn", "--frames", "-1:2"},
        {"export", "a.scn", "--frames", "1:x"},
        {"export", "a.scn", "--frames", "400:500"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& a : args) {
            shown += a + " ";
        }
        // The scene is never looked at: the options are checked first.
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << shown << run.err;
        const auto lines = linesOf(run.err);
        // An ASSERT, since lines[0] is read next and does not exist when nothing was printed.
        ASSERT_EQ(lines.size(), 1u) << shown << run.err;
        EXPECT_EQ(lines[0].rfind("kestrel-cli", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("--help"), std::string::npos) << lines[0];
        if (std::find(args.begin(), args.end(), "--frames") != args.end()) {
            EXPECT_NE(lines[0].find("--frames"), std::string::npos) << lines[0];
        }
        EXPECT_EQ(run.out, "") << shown;
    }
}

} // namespace

namespace {

// Steps that pass the option checks but would keep a run going for hours, cut by the scene's
// maxTimeStep into sub-steps.
TEST(Usage, StepsTooLongForTheScenesMaxStepAreRefused) {
    // One step of 1e6 s cut into pieces of 0.01 s makes 1e8 sub-steps.
    const std::vector<std::vector<std::string>> cases = {
        {"simulate", "data/scenes/stack.scn", "--seconds", "10", "--step", "1e6"},
        {"export", "data/scenes/stack.scn", "--dtime", "1e6", "--tend", "1e8"},
    };
    for (const auto& args : cases) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << args[0] << run.err;
        // The 0.01 is the value in stack.scn, so changing the scene's maxTimeStep means changing
        // this text too.
        EXPECT_NE(run.err.find("sub-steps of the scene's maxTimeStep (0.01 s)"), std::string::npos)
            << run.err;
    }
}

} // namespace
