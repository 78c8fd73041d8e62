/*
 * Formats findings and records them: error() and warning() both build a Diagnostic for report(),
 * which prints it if a stream is set and keeps it in entries_ either way. Repeats are counted in
 * repeats_ only while there is a stream, so a finding reported quietly does not reach a summary.
 * The summary lines are printed but not stored, so they change neither the error nor the warning
 * count.
 */
#include "syntax/diagnostics.h"

#include <utility>

std::string printableText(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A plain char may be signed: byte 0xc3 would then be negative and index hex out of range,
        // where here it gives \xc3.
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::string formatDiagnostic(const Diagnostic& d) {
    std::string out;
    if (!d.file.empty()) {
        out += d.file;
        if (d.line > 0)
            out += ':' + std::to_string(d.line);
        out += ": ";
    }
    if (d.severity == Severity::Warning)
        out += "warning: ";
    out += d.message;
    if (!d.token.empty())
        out += " near \"" + printableText(d.token) + '"';
    return out;
}

void Diagnostics::echo(const std::string& text) {
    std::string line = text + '\n';
    std::fwrite(line.data(), 1, line.size(), echo_);
    std::fflush(echo_);
}

void Diagnostics::report(Diagnostic diagnostic) {
    if (echo_) {
        // The NUL keeps file and message apart: file "ab" with message "c" and file "a" with "bc"
        // get different keys.
        const std::string key = std::string(diagnostic.severity == Severity::Error ? "E" : "W") +
                                diagnostic.file + '\0' + diagnostic.message;
        Repeats& repeats = repeats_[key];
        // Copied, since the original is moved into entries_ below. Twelve equal findings leave
        // count 12 and unprinted 2.
        if (repeats.count++ == 0)
            repeats.first = diagnostic;
        if (repeats.count <= MaxRepeatsEchoed)
            echo(formatDiagnostic(diagnostic));
        else
            ++repeats.unprinted;
    }
    if (diagnostic.severity == Severity::Error)
        ++errorCount_;
    entries_.push_back(std::move(diagnostic));
}

void Diagnostics::error(std::string file, int line, std::string message, std::string token) {
    report({Severity::Error, std::move(file), line, std::move(message), std::move(token)});
}

void Diagnostics::warning(std::string file, int line, std::string message) {
    report({Severity::Warning, std::move(file), line, std::move(message), {}});
}

void Diagnostics::summarizeRepeats() {
    for (auto& [key, repeats] : repeats_) {
        if (repeats.unprinted == 0)
            continue;
        Diagnostic summary = std::move(repeats.first);
        summary.line = 0;
        summary.token.clear();
        summary.message =
            "and " + std::to_string(repeats.unprinted) + " more like it: " + summary.message;
        if (echo_)
            echo(formatDiagnostic(summary));
    }
    repeats_.clear(); // the next load's findings are counted afresh
}

void Diagnostics::clear() {
    repeats_.clear();
    entries_.clear();
    errorCount_ = 0;
}
