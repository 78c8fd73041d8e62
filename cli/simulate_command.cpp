#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "cli/command_output.h"
#include "cli/commands.h"
#include "cli/csv_writer.h"
#include "cli/headless.h"
#include "cli/option_checks.h"
#include "cli/run_summary.h"
#include "cli/scene_warnings.h"
#include "sim/sim_timer.h"

namespace {

constexpr const char* Command = "simulate";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Where the CSV goes: the standard output for "-", else a file of its own, closed (and its
// close checked) by finish.
class CsvTarget {
  public:
    bool open(const std::string& path) {
        path_ = path;
        if (path == "-") {
            stream_ = stdout;
            return true;
        }
        file_.reset(std::fopen(path.c_str(), "w"));
        stream_ = file_.get();
        return stream_ != nullptr;
    }
    std::FILE* stream() const { return stream_; }
    const std::string& path() const { return path_; }
    bool close() {
        if (!file_) {
            return true;
        }
        return std::fclose(file_.release()) == 0;
    }

  private:
    std::string path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::FILE* stream_ = nullptr;
};

std::string reason() {
    return errno != 0 ? std::strerror(errno) : "unknown error";
}

// Bodies whose state stopped being finite: their rows hold nan or inf from then on.
std::string nonFiniteBodies(const Simulation& simulation) {
    std::string list;
    for (const BodyEntry& entry : simulation.entries) {
        if (entry.body->fault == BodyFault::NonFiniteState) {
            list += (list.empty() ? "" : ", ") + std::to_string(entry.body->sceneIndex);
        }
    }
    return list;
}

} // namespace

int runSimulate(const SimulateOptions& options) {
    SimulatePlan plan;
    if (std::string message = checkSimulateOptions(options, &plan); !message.empty()) {
        return usageError(Command, message);
    }
    SceneInContext loaded;
    loaded.context = openHeadlessContext();
    if (loaded.context == nullptr) {
        warning(Command, std::string(NoContextMessage) + "; textures cannot be loaded");
    }
    Diagnostics diagnostics(stderr);
    loaded.scene = loadHeadlessScene(loaded.context.get(), options.scene, diagnostics);
    if (loaded.scene == nullptr) {
        return failure(Command, options.scene + ": the scene does not load");
    }
    SceneSimulation& scene = *loaded.scene;
    warnAboutScene(scene, options.scene, diagnostics);
    float step = plan.step;
    if (!options.step) {
        // As a timer tick: the frame interval truncated to whole milliseconds.
        step = tickFrameStep(scene.frameInterval);
        const std::string problem = checkSimulateStep(plan.seconds, step);
        if (!problem.empty()) {
            return usageError(Command, "the scene's timer tick of " +
                                           std::to_string(timerIntervalMs(scene.frameInterval)) +
                                           " ms " + problem + "; give --step");
        }
    }

    const long long frames = framesToCover(plan.seconds, step);
    if (std::string message = checkSubSteps(frames, step, scene.maxStep, scene.bodyCount(),
                                            options.step ? "--step" : "the timer tick");
        !message.empty()) {
        return usageError(Command, message);
    }

    CsvTarget target;
    std::optional<CsvWriter> csv;
    if (options.csv) {
        errno = 0;
        if (!target.open(*options.csv)) {
            return failure(Command, "cannot write " + *options.csv + ": " + reason());
        }
        csv.emplace(target.stream());
        csv->writeHeader();
    }

    // Only the motion is wanted: with no context current the bodies are not drawn.
    if (loaded.context != nullptr) {
        loaded.context->renderContext->doneCurrent();
    }
    const SimulationStats simulationBefore = scene.stats;
    const ContactStats contactsBefore = scene.contactModel->stats;
    std::chrono::steady_clock::duration wall{};
    for (long long frame = 1; frame <= frames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        scene.advance(step);
        wall += std::chrono::steady_clock::now() - start;
        if (csv) {
            csv->writeFrame(static_cast<float>(static_cast<double>(frame) * step), scene);
        }
    }

    RunSummary summary;
    summary.frames = frames;
    summary.simulatedSeconds = static_cast<double>(frames) * step;
    summary.wallSeconds = std::chrono::duration<double>(wall).count();
    summary.simulation = statsSince(simulationBefore, scene.stats);
    summary.contacts = statsSince(contactsBefore, scene.contactModel->stats);
    std::fputs(runSummaryText(summary).c_str(), stderr);

    int status = ExitOk;
    if (csv) {
        errno = 0;
        if (!csv->finish() || !target.close()) {
            status = failure(Command, "writing " + target.path() + " failed: " + reason());
        }
    }
    if (const std::string bodies = nonFiniteBodies(scene); !bodies.empty()) {
        status = failure(Command, "the state of body " + bodies +
                                      " stopped being finite; the motion is not usable");
    }
    return status;
}
