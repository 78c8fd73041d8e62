/*
 * Builds a one-line text bar and redraws it in place by starting each drawing with a carriage
 * return. update() makes the line and either draws it at once or keeps it as pending; finish()
 * draws what is still pending, ends the line and resets the state, so the same bar can be used
 * again.
 */
#include "cli/progress_bar.h"

#include <unistd.h>

#include <algorithm>

std::string progressLine(int percent, const std::string& status, int barWidth) {
    percent = std::clamp(percent, 0, 100);
    barWidth = std::max(barWidth, 1);
    // Rounds down: 35 percent of 30 cells is 10, and the last cell fills only at 100.
    const int filled = percent * barWidth / 100;
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(barWidth - filled), '.');
    std::string number = std::to_string(percent);
    line += "] " + std::string(3 - std::min<std::size_t>(number.size(), 3), ' ') + number + "%";
    if (!status.empty()) {
        line += " " + status;
    }
    return line;
}

ProgressBar::ProgressBar(std::FILE* out) : ProgressBar(out, isatty(fileno(out)) == 1) {}

ProgressBar::ProgressBar(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}

ProgressBar::~ProgressBar() {
    finish();
}

void ProgressBar::update(int percent, const std::string& status) {
    if (!enabled_) {
        return;
    }
    pending_ = progressLine(percent, status);
    const auto now = std::chrono::steady_clock::now();
    // A line that comes too soon stays in pending_, where the next one replaces it.
    if (percent != lastPercent_ || !drawn_ || now - lastDraw_ >= std::chrono::milliseconds(100)) {
        lastPercent_ = percent;
        lastDraw_ = now;
        draw(pending_);
        pending_.clear();
    }
}

// The destructor calls this too; after an explicit call drawn_ is false, so the line is not ended
// twice.
void ProgressBar::finish() {
    if (!enabled_ || !drawn_) {
        return;
    }
    if (!pending_.empty()) {
        draw(pending_);
        pending_.clear();
    }
    std::fputc('\n', out_);
    std::fflush(out_);
    drawn_ = false;
    lastPercent_ = -1;
    lastLength_ = 0;
}

void ProgressBar::draw(const std::string& line) {
    // Blanks over the rest of a longer line drawn before.
    std::string text = "\r" + line;
    if (line.size() < lastLength_) {
        text.append(lastLength_ - line.size(), ' ');
    }
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
    lastLength_ = line.size();
    drawn_ = true;
}
