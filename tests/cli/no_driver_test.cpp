#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"

namespace {

// libglvnd then finds no EGL driver at all, so no OpenGL context can be made.
const std::vector<std::pair<std::string, std::string>> NoEglDriver = {
    {"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/kestrel-no-egl-vendor.json"}};

// Only the export draws: the other commands load and step the textured scene without any
// context and say nothing about one, while the export says it has none and fails.
TEST(HeadlessCommands, OnlyTheExportNeedsAnOpenGLContext) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says; // on the standard error stream; null: no word of a context
    };
    const std::string scene = "data/scenes/textured.scn";
    const Case cases[] = {
        {{"check", scene}, 0, nullptr},
        {{"info", scene}, 0, nullptr},
        {{"simulate", scene, "--seconds", "0.1"}, 0, nullptr},
        {{"export", scene, "--tend", "0.05", "--width", "8", "--height", "8", "--where",
          testing::TempDir()},
         1,
         "kestrel-cli export: no off-screen OpenGL context (EGL surfaceless) could be made; "
         "nothing exported\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.args, {}, NoEglDriver);
        EXPECT_EQ(run.status, c.status) << c.args[0] << ": " << run.err;
        EXPECT_EQ(run.err.find("warning"), std::string::npos) << c.args[0] << ": " << run.err;
        if (c.says != nullptr)
            EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args[0] << ": " << run.err;
        else
            EXPECT_EQ(run.err.find("context"), std::string::npos) << c.args[0] << ": " << run.err;
    }
}

} // namespace
