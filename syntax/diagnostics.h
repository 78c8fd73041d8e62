#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum class Severity { Error, Warning };

// One finding of a load: where it was found and what it says. The message is the fixed text
// the loaders judge by ("parse error", "Bad nesting", ...), never decorated.
struct Diagnostic {
    Severity severity = Severity::Error;
    std::string file;
    int line = 0; // 1-based; 0 when the finding has no line
    std::string message;
    std::string token; // the offending token's text for a syntax error, else empty
};

// "file:line: message" for errors, "file:line: warning: message" for warnings, with
// ` near "token"` when a token is kept. Bytes that would not print are written as \xNN.
std::string formatDiagnostic(const Diagnostic& diagnostic);

// The findings of one or more loads, in the order they were reported. Each is printed as it
// arrives (to standard error unless told otherwise) and kept for the caller to show. Of
// findings with the same severity, file and message (a thousand bodies naming one missing
// file), only the first MaxRepeatsEchoed are printed; summarizeRepeats() prints one line for
// the rest ("file: warning: and 991 more like it: message"). All are kept.
class Diagnostics {
  public:
    static constexpr int MaxRepeatsEchoed = 10;

    // `echo` receives every finding as one formatted line; null keeps them quiet.
    explicit Diagnostics(std::FILE* echo = stderr) : echo_(echo) {}

    void report(Diagnostic diagnostic);
    void error(std::string file, int line, std::string message, std::string token = {});
    void warning(std::string file, int line, std::string message);

    const std::vector<Diagnostic>& entries() const { return entries_; }

    // Errors reported since construction or the last clear(); warnings never count.
    int errorCount() const { return errorCount_; }
    int warningCount() const { return static_cast<int>(entries_.size()) - errorCount_; }

    // Prints the count of every group of findings that went unprinted since the last call, and
    // starts counting afresh.
    void summarizeRepeats();

    void clear();
    void setEcho(std::FILE* echo) { echo_ = echo; }

  private:
    void echo(const std::string& line);

    struct Repeats {
        Diagnostic first;
        int count = 0; // reported
        int unprinted = 0;
    };
    std::map<std::string, Repeats> repeats_; // by severity, file and message
    std::FILE* echo_;
    std::vector<Diagnostic> entries_;
    int errorCount_ = 0;
};

// `text` with every byte outside printable ASCII, and the double quote and backslash, escaped.
std::string printableText(std::string_view text);
