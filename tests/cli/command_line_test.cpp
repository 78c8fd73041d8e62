/*
 * Runs the built kestrel-cli as a separate process and judges it from outside, by its exit status,
 * its output and its error text. The statuses tell the outcomes apart: 0 for success, 1 for a
 * scene that is refused, 2 for a command it does not know. The help text is also held against the
 * guide and the manual page, read from the source tree, so a new option has to be documented in
 * both. Scenes with missing files are written to a temporary folder, and the progress bar is
 * checked through a shell pipeline that supplies a terminal.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/cli/cli_runner.h"
#include "tests/cli/scene_folder.h"

namespace {

TEST(CommandLine, AnUnknownCommandIsNamedWithTheClosestOne) {
    struct Case {
        const char* word;
        const char* expected;
    };
    // A lost letter, two swapped letters and a wrong capital are close enough for a suggestion.
    // "frobnicate" is close to no command, so the whole list is given instead.
    const Case cases[] = {
        {"chek", "unknown command 'chek'; did you mean 'check'?"},
        {"simulat", "unknown command 'simulat'; did you mean 'simulate'?"},
        {"exprot", "unknown command 'exprot'; did you mean 'export'?"},
        {"Info", "unknown command 'Info'; did you mean 'info'?"},
        {"frobnicate", "unknown command 'frobnicate'; the commands are check, info, simulate, "
                       "export"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli({c.word, "scene.scn"});
        EXPECT_EQ(run.status, 2) << c.word;
        const auto lines = linesOf(run.err);
        // An assertion, because the next line reads lines[0]. It also holds the message to a
        // single line, with no usage text after it.
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
}

TEST(CommandLine, EveryCommandsHelpListsExamples) {
    for (const std::string command : {"check", "info", "simulate", "export"}) {
        const CliRun help = runCli({command, "--help"});
        EXPECT_EQ(help.status, 0);
        const std::size_t examples = help.out.find("Examples:\n");
        ASSERT_NE(examples, std::string::npos) << help.out;
        // The search starts at the heading, so a usage line above it cannot stand in for an
        // example.
        EXPECT_NE(help.out.find("  kestrel-cli " + command + " data/scenes/", examples),
                  std::string::npos)
            << help.out;
    }
}

// Reads a file of the source tree as raw bytes. One that cannot be opened gives an empty text,
// which is why the caller first asserts that both texts are not empty.
std::string sourceFile(const std::string& relative) {
    std::FILE* file = std::fopen((std::string(KESTREL_SOURCE_DIR) + "/" + relative).c_str(), "rb");
    std::string text;
    if (file != nullptr) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            text.append(buffer, n);
        }
        std::fclose(file);
    }
    return text;
}

// Every option a command's help lists is in the guide and in the manual page, where roff
// writes each '-' as "\-".
TEST(CommandLine, TheGuideAndTheManualPageNameEveryOption) {
    const std::string guide = sourceFile("docs/cli.md");
    const std::string page = sourceFile("docs/man/kestrel-cli.1");
    ASSERT_FALSE(guide.empty());
    ASSERT_FALSE(page.empty());
    for (const std::string command : {"check", "info", "simulate", "export"}) {
        const std::string help = runCli({command, "--help"}).out;
        EXPECT_NE(guide.find("### `" + command), std::string::npos) << command;
        EXPECT_NE(page.find("\\fB" + command + "\\fR"), std::string::npos) << command;
        // Options are found by the two spaces in front of their dashes. From "  --name=N" the name
        // starts at at + 2 and ends before the '=', giving "--name". If nothing ends the name,
        // substr takes the rest of the text.
        for (std::size_t at = help.find("  --"); at != std::string::npos;
             at = help.find("  --", at + 1)) {
            const std::size_t end = help.find_first_of(" =\n", at + 2);
            const std::string option = help.substr(at + 2, end - at - 2);
            if (option == "--help" || option == "--version") {
                continue;
            }
            // Only the opening backquote is matched, since the guide may write a value after the
            // name inside the same quotes.
            EXPECT_NE(guide.find("`" + option), std::string::npos) << command << " " << option;
            std::string escaped;
            for (char ch : option) {
                // "--allow-missing" becomes "\-\-allow\-missing".
                escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
            }
            EXPECT_NE(page.find(escaped), std::string::npos) << command << " " << option;
        }
    }
}

// A scene whose every movable body's file is missing loads to nothing worth checking,
// simulating or exporting; --allow-missing takes it as it is.
TEST(CommandLine, ASceneWithNoMovableBodyForMissingFilesIsRefused) {
    SceneFolder folder;
    folder.copyData("geometry/floor.geo", "floor.geo");
    folder.copyData("geometry/box.geo", "box.geo");
    // The floor loads but is fixed, and cube.geo is never copied into the folder. It is named
    // twice, and the refusal counts both mentions: 2 files.
    const std::string frozen =
        folder.str() + "/" +
        folder.write("frozen.scn", "{ fixed = true; body(\"floor.geo\"); }\n"
                                   "body(\"cube.geo\");\nbody(\"cube.geo\");\n");
    const std::string partly =
        folder.str() + "/" +
        folder.write("partly.scn", "body(\"box.geo\");\nbody(\"cube.geo\");\n");
    const std::string refusal = "no body that can move was loaded, and 2 files were not found";

    const CliRun check = runCli({"check", frozen});
    // `check` puts the refusal in its output, as its finding; `simulate` and `export` below put it
    // in the error text.
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_NE(check.out.find(refusal), std::string::npos) << check.out;
    EXPECT_EQ(runCli({"check", frozen, "--allow-missing"}).status, 0);
    EXPECT_EQ(runCli({"check", partly}).status, 0) << "one body can move";

    const CliRun simulate = runCli({"simulate", frozen, "--seconds", "0.1"});
    EXPECT_EQ(simulate.status, 1);
    EXPECT_NE(simulate.err.find(refusal), std::string::npos) << simulate.err;
    EXPECT_NE(simulate.err.find("nothing simulated"), std::string::npos) << simulate.err;
    EXPECT_EQ(runCli({"simulate", frozen, "--seconds", "0.1", "--allow-missing"}).status, 0);

    TemporaryFolder out;
    const CliRun exported = runCli({"export", frozen, "--tend", "0.1", "--where", out.str()});
    EXPECT_EQ(exported.status, 1);
    EXPECT_NE(exported.err.find("nothing exported"), std::string::npos) << exported.err;
    EXPECT_EQ(runCli({"export", frozen, "--tend", "0.1", "--width", "8", "--height", "8", "--where",
                      out.str(), "--allow-missing"})
                  .status,
              0);
}

// `script` gives the program a terminal: the bar is drawn there, and not with --quiet.
TEST(CommandLine, SimulateShowsProgressOnATerminal) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no script(1) to give the program a terminal";
    }
    // The quote opened after -qec is left open, so that each call can add options to the inner
    // command before closing it. /dev/null takes the typescript, while the terminal's text still
    // goes to standard output, where the pipe reads it.
    const std::string run = std::string("cd ") + KESTREL_SOURCE_DIR + " && script -qec '" +
                            KESTREL_CLI_PATH + " simulate data/scenes/stack.scn --seconds 1";
    const auto output = [](const std::string& command) {
        std::string text;
        // If the pipe cannot be opened the text stays empty, and the first expectation on it
        // fails.
        if (std::FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
                text.append(buffer, n);
            }
            pclose(pipe);
        }
        return text;
    };
    const std::string shown = output(run + "' /dev/null");
    // The carriage return puts the bar back at the start of its line, so each drawing covers the
    // one before.
    EXPECT_NE(shown.find("\r["), std::string::npos) << shown;
    EXPECT_NE(shown.find("100% t="), std::string::npos) << shown;
    const std::string quiet = output(run + " --quiet' /dev/null");
    EXPECT_EQ(quiet.find('\r' + std::string("[")), std::string::npos) << quiet;
    // An empty output would have no bar either, so this shows that the quiet run really took
    // place.
    EXPECT_NE(quiet.find("frames"), std::string::npos) << "the summary is still there: " << quiet;
}

} // namespace
