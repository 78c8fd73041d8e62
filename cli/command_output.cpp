/*
 * Builds the command's messages and writes its output. Each message becomes one complete line on
 * the standard error stream, flushed at once, and usageError and failure return the exit status,
 * so a caller can return their result directly.
 */
#include "cli/command_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string program(std::string_view command) {
    std::string name = "kestrel-cli";
    if (!command.empty()) {
        name += " ";
        name += command;
    }
    return name;
}

void line(std::string_view command, std::string_view kind, std::string_view message) {
    const std::string text = program(command) + ": " + std::string(kind) + std::string(message);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

} // namespace

int usageError(std::string_view command, std::string_view message) {
    line(command, "", std::string(message) + " (see '" + program(command) + " --help')");
    return ExitUsage;
}

int failure(std::string_view command, std::string_view message) {
    line(command, "", message);
    return ExitFailed;
}

void warning(std::string_view command, std::string_view message) {
    line(command, "warning: ", message);
}

bool writeStandardOutput(std::string_view command, std::string_view text) {
    // Cleared so that a code left by an earlier call is not reported as this write's reason.
    errno = 0;
    const bool all = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // fwrite may only have filled the stream's buffer; a full disk can first show in the flush.
    if (all && std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return true;
    }
    // Saved before failure() runs, whose own output may change errno.
    const int error = errno;
    failure(command, std::string("cannot write to the standard output: ") +
                         (error != 0 ? std::strerror(error) : "write failed"));
    return false;
}
