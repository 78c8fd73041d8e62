/*
 * Starts the built program in a child process and gathers its exit status or ending signal and
 * both output streams into a CliRun. The child writes its streams to files in a temporary folder,
 * which are read back only after the wait, so a long output cannot fill a pipe and stall the
 * child. runCli passes an empty `ready`, so both entry points share one wait loop with one
 * deadline.
 */
#include "tests/cli/cli_runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/render/export_scene.h"

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

CliRun runCli(const std::vector<std::string>& args, const std::string& folder,
              const std::vector<std::pair<std::string, std::string>>& env) {
    return runCliInterrupted(args, folder, {}, 0, env);
}

CliRun runCliInterrupted(const std::vector<std::string>& args, const std::string& folder,
                         const std::function<bool()>& ready, int signal,
                         const std::vector<std::pair<std::string, std::string>>& env) {
    TemporaryFolder streams;
    const std::string outPath = (streams.path() / "out").string();
    const std::string errPath = (streams.path() / "err").string();
    std::vector<std::string> argv{KESTREL_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    // execv wants a null-terminated array of char pointers. They point into the strings of `argv`,
    // so that vector must be complete before this loop and must not change afterwards.
    std::vector<char*> pointers;
    for (std::string& a : argv) {
        pointers.push_back(a.data());
    }
    pointers.push_back(nullptr);
    const std::string directory = folder.empty() ? KESTREL_SOURCE_DIR : folder;

    const pid_t child = fork();
    // The child leaves only through execv or _exit: returning or calling exit would run the test
    // program's own clean-up a second time. A failed setup or exec shows up as status 127.
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(directory.c_str()) != 0) {
            _exit(127);
        }
        // What a server without an X server offers.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // Applied after the display variables are removed, so a test can set them again through
        // `env`; the 1 overwrites inherited values.
        for (const auto& [name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    CliRun run;
    if (child < 0) {
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    pid_t done = 0;
    bool signalled = false;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        // waitpid has just returned 0, so the child is not yet reaped and its process id still
        // belongs to it. `signalled` keeps the signal to one sending.
        if (ready && !signalled && ready()) {
            kill(child, signal);
            signalled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (done == 0) {
        // SIGKILL cannot be caught, so the blocking wait that follows ends. The run keeps status
        // -1 and signal 0, which tells a timeout from a signal the test sent.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        run.err = "kestrel-cli did not finish within two minutes\n";
    } else if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.out = contents(outPath);
    // Appended, so that the timeout message stays in front of what the child printed.
    run.err += contents(errPath);
    // A sanitizer's report ends the run with a status some tests expect anyway.
    for (const char* report :
         {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        if (run.err.find(report) != std::string::npos) {
            ADD_FAILURE() << "kestrel-cli " << (args.empty() ? "" : args.front()) << ":\n"
                          << run.err;
        }
    }
    return run;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}
