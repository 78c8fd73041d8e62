#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// "[#######.............]  35% status": a bar of `barWidth` cells filled in proportion to
// `percent` (kept within 0..100).
std::string progressLine(int percent, const std::string& status, int barWidth = 30);

// A progress bar redrawn in place on a terminal. On anything else (a file, a pipe) it draws
// nothing, so logs get no carriage returns.
class ProgressBar {
  public:
    // Draws on `out` only when `out` is a terminal.
    explicit ProgressBar(std::FILE* out);
    ProgressBar(std::FILE* out, bool enabled);
    ~ProgressBar();

    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Redraws when the percentage changed or a tenth of a second has passed since the last
    // drawing: a terminal is slower than a small frame.
    void update(int percent, const std::string& status);
    // Leaves the last drawing on its own line; later output starts on a fresh one.
    void finish();

    bool enabled() const { return enabled_; }

  private:
    void draw(const std::string& line);

    std::FILE* out_;
    bool enabled_;
    bool drawn_ = false;
    int lastPercent_ = -1;
    std::size_t lastLength_ = 0;
    std::string pending_; // newest line not yet drawn
    std::chrono::steady_clock::time_point lastDraw_;
};
