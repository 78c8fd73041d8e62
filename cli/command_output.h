#pragma once

#include <string>
#include <string_view>

// Exit statuses of every command.
enum ExitStatus { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// "kestrel-cli COMMAND: message (see 'kestrel-cli COMMAND --help')" on the standard error
// stream, as one line; returns ExitUsage. An empty command stands for the program itself.
int usageError(std::string_view command, std::string_view message);

// "kestrel-cli COMMAND: message" on the standard error stream; returns ExitFailed.
int failure(std::string_view command, std::string_view message);
// The same line as a warning; the command goes on.
void warning(std::string_view command, std::string_view message);

// Writes the whole text to the standard output and flushes it; false (with the reason on the
// standard error stream) when it did not all get there, e.g. on a full disk or a closed pipe.
bool writeStandardOutput(std::string_view command, std::string_view text);
