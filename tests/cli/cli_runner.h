#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// What one run of the built kestrel-cli did.
struct CliRun {
    int status = -1; // exit status; -1 when it did not exit normally or did not finish in time
    int signal = 0;  // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// Runs kestrel-cli with `args` in `folder` (the repository root when empty), with no display
// in its environment and `env` added, and waits at most two minutes for it.
CliRun runCli(const std::vector<std::string>& args, const std::string& folder = {},
              const std::vector<std::pair<std::string, std::string>>& env = {});

// The same, sending `signal` to the program as soon as `ready` (asked every few milliseconds
// while it runs) says so.
CliRun runCliInterrupted(const std::vector<std::string>& args, const std::string& folder,
                         const std::function<bool()>& ready, int signal,
                         const std::vector<std::pair<std::string, std::string>>& env = {});

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);
