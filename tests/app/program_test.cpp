// The kestrel program's answers that need no window: usage errors and the lack of a display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/render/export_scene.h"

namespace {

// The status of -1 is no exit code a program can return, so an outcome that was never filled in
// matches no expected status.
struct Outcome {
    int status = -1;
    std::string errors;
};

// Runs the program with `arguments` in an environment without a display.
Outcome runWithoutDisplay(const std::string& arguments, const std::string& environment = "") {
    TemporaryFolder folder;
    const std::string errors = (folder.path() / "stderr").string();
    // env handles the -u options first and the assignments in `environment` after them, so a case
    // can put back a variable that was just removed. Standard error goes to a file to be read, and
    // standard output is dropped.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                environment + " " KESTREL_PROGRAM " " + arguments + " 2>" + errors +
                                " >/dev/null";
    const int raw = std::system(command.c_str());
    Outcome out;
    // A program ended by a signal gives 128 plus its number, as shells report it: signal 11
    // becomes 139 and is not taken for an exit code of 1 or 2.
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::ostringstream text;
    text << std::ifstream(errors).rdbuf();
    out.errors = text.str();
    return out;
}

// Counts line ends, so text after the last newline is not counted. A message of one line must end
// in a newline to give 1.
int lines(const std::string& text) {
    int n = 0;
    for (char c : text) {
        n += c == '\n';
    }
    return n;
}

TEST(Program, WithoutADisplaySaysSoOnOneLineAndPointsToTheCommandLineTool) {
    // No display at all, a display number given, and a platform plugin asked for by name: each
    // must end in the same short message.
    for (const std::string environment : {"", "DISPLAY=:97", "QT_QPA_PLATFORM=xcb"}) {
        const Outcome out = runWithoutDisplay("", environment);
        EXPECT_EQ(out.status, 1) << environment << ": " << out.errors;
        EXPECT_EQ(lines(out.errors), 1) << environment << ": " << out.errors;
        EXPECT_NE(out.errors.find("kestrel-cli"), std::string::npos) << out.errors;
    }
}

TEST(Program, CommandLinesThatCannotBeUsedAreUsageErrors) {
    struct Case {
        const char* arguments;
        const char* says;
    };
    const Case cases[] = {
        {"--bogus", "Unknown option 'bogus'"},
        {"--run-for 2", "--run-for needs --screenshot"},
        {"--screenshot /tmp/x.png --run-for soon", "--run-for takes"},
        {"one.scn two.scn", "at most one scene file"},
        {"--samples 0", "--samples must be at least 1"},
        {"--samples many", "--samples must be at least 1"},
    };
    for (const Case& c : cases) {
        const Outcome out = runWithoutDisplay(c.arguments);
        // Status 2 means a usage error and 1 the lack of a display, so 2 also shows that the
        // arguments were judged before a display was needed.
        EXPECT_EQ(out.status, 2) << c.arguments;
        EXPECT_NE(out.errors.find(c.says), std::string::npos) << c.arguments << ": " << out.errors;
        EXPECT_EQ(lines(out.errors), 1) << out.errors;
    }
    EXPECT_EQ(runWithoutDisplay("--version").status, 0) << "answered without a display";
    const Outcome qtOwn = runWithoutDisplay("-geometry 800x600 -reverse --style=fusion");
    // Status 1 means the options were accepted and the program got as far as looking for a
    // display.
    EXPECT_EQ(qtOwn.status, 1) << "Qt's own options are no usage error: " << qtOwn.errors;
}

} // namespace
