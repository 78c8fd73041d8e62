#include "syntax/scan_state.h"

#include <utility>

namespace {

// A file of nothing but stray text would otherwise bury the findings that matter.
constexpr int maxStrayWarnings = 100;

// Enough of an offending token to recognise it; a STRING may run to thousands of bytes.
constexpr std::size_t maxTokenText = 80;

} // namespace

void scannerFatal(const char* message) {
    throw ScannerFatal{message};
}

ScanState::ScanState(SyntaxInput input, std::string fileName, Diagnostics& diagnostics)
    : input_(input), fileName_(std::move(fileName)), diagnostics_(diagnostics) {}

int ScanState::read(char* buffer, int max) {
    long n = input_.read(buffer, max > 0 ? static_cast<std::size_t>(max) : 0);
    if (n < 0)
        scannerFatal("input in flex scanner failed");
    return static_cast<int>(n);
}

void ScanState::stray(char c) {
    if (stray_.empty() && strayLeftOut_ == 0)
        strayLine_ = line_;
    // A run of any length (a binary file, a megabyte of letters) is shown by its start.
    if (stray_.size() < maxTokenText)
        stray_ += c;
    else
        ++strayLeftOut_;
}

void ScanState::reportStray() {
    if (strayWarnings_ < maxStrayWarnings) {
        std::string message = "ignored text \"" + printableText(stray_) + '"';
        if (strayLeftOut_ > 0)
            message += " and " + std::to_string(strayLeftOut_) + " more bytes";
        diagnostics_.warning(fileName_, strayLine_, std::move(message));
    } else if (strayWarnings_ == maxStrayWarnings) {
        diagnostics_.warning(fileName_, strayLine_, "more ignored text not listed");
    }
    ++strayWarnings_;
    stray_.clear();
    strayLeftOut_ = 0;
}

void ScanState::fail(const char* message) {
    if (failed_)
        return;
    stray_.clear();
    strayLeftOut_ = 0;
    failed_ = true;
    ended_ = true;
    diagnostics_.error(fileName_, line_, message);
}

void ScanState::parserError(std::string_view bisonMessage, std::string_view tokenText) {
    if (failed_)
        return;
    std::string text(tokenText.substr(0, maxTokenText));
    if (tokenText.size() > maxTokenText)
        text += "...";
    const char* message = bisonMessage == "memory exhausted" ? "parser stack overflow"
                          : numberOutOfRange_                ? "number out of range"
                                                             : "parse error";
    diagnostics_.error(fileName_, tokenLine_, message, std::move(text));
}
