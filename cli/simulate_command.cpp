/*
 * Runs a scene without drawing it: the options are checked, the scene is loaded, a fixed number of
 * equal frames is stepped and a summary is printed. After each frame a callback looks for falls,
 * writes the frame to the CSV if one is wanted and moves the progress bar. The checks of options,
 * files and step come before the CSV is opened, so a run they refuse creates no file. The CSV may
 * take the standard output, so the bar and the summary go to stderr.
 */
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

#include "cli/command_output.h"
#include "cli/commands.h"
#include "cli/csv_writer.h"
#include "cli/headless.h"
#include "cli/missing_files.h"
#include "cli/option_checks.h"
#include "cli/progress_bar.h"
#include "cli/run_summary.h"
#include "cli/scene_warnings.h"
#include "images/pixmill_atomic_file.h"
#include "images/pixmill_interrupt_cleanup.h"
#include "render/frame_export.h"
#include "scene/frame_steps.h"
#include "sim/fall_watch.h"
#include "sim/finite_state.h"
#include "sim/sim_timer.h"

namespace {

constexpr const char* Command = "simulate";

// Where the CSV goes: the standard output for "-", else a file that appears under its name
// only once it is complete.
class CsvTarget {
  public:
    bool open(const std::string& path, std::string& reason) {
        path_ = path;
        if (path == "-") {
            stream_ = stdout;
            return true;
        }
        if (!file_.open(path, reason)) {
            return false;
        }
        stream_ = file_.stream();
        return true;
    }
    std::FILE* stream() const { return stream_; }
    const std::string& path() const { return path_; }
    // Finishes the file: renamed into place when every write went through, else removed.
    // `error` is the errno of the writer's first failed write.
    bool close(bool written, int error, std::string& reason) {
        if (!written) {
            reason = systemReason(error);
            file_.abandon();
            return false;
        }
        // With "-" no file was opened, so there is nothing to rename and the close succeeds.
        return !file_.isOpen() || file_.commit(reason);
    }

  private:
    std::string path_;
    AtomicFile file_;
    std::FILE* stream_ = nullptr;
};

} // namespace

int runSimulate(const SimulateOptions& options) {
    SimulatePlan plan;
    if (std::string message = checkSimulateOptions(options, &plan); !message.empty()) {
        return usageError(Command, message);
    }
    SceneInContext loaded; // with no context: stepping draws nothing
    Diagnostics diagnostics(stderr);
    loaded.scene = loadHeadlessScene(nullptr, options.scene, diagnostics);
    if (loaded.scene == nullptr) {
        return failure(Command, options.scene + ": the scene does not load");
    }
    SceneSimulation& scene = *loaded.scene;
    if (!options.allowMissing) {
        if (const std::string problem = missingFilesProblem(scene, options.scene);
            !problem.empty()) {
            return failure(Command, problem + "; nothing simulated");
        }
    }
    if (plan.threads > 0) {
        scene.setWorkerThreads(plan.threads);
    }
    applyMotionSwitches(plan.motion, &scene);
    // Has to come before the first step: overlaps are looked for at the bodies' current states,
    // which are still the starting ones here.
    warnAboutScene(scene, options.scene, diagnostics);
    float step = plan.step;
    if (!options.step) {
        // As a timer tick: the frame interval truncated to whole milliseconds.
        step = tickFrameStep(scene.frameInterval);
        // Without --step the plan holds a step of 0, which the option check could not judge; the
        // tick is checked here, once the scene is loaded.
        const std::string problem = checkSimulateStep(plan.seconds, step);
        if (!problem.empty()) {
            return usageError(Command, "the scene's timer tick of " +
                                           std::to_string(timerIntervalMs(scene.frameInterval)) +
                                           " ms " + problem + "; give --step");
        }
    }

    const long long frames = framesToCover(plan.seconds, step);
    // Needs the sub-step limit and body count of the loaded scene, so it cannot join the option
    // check at the top.
    if (std::string message = checkSubSteps(frames, step, scene.maxStep, scene.bodyCount(),
                                            options.step ? "--step" : "the timer tick");
        !message.empty()) {
        return usageError(Command, message);
    }

    // Declared before the writer, which is given its stream: locals are destroyed in reverse
    // order, so the writer goes while the stream's owner still exists.
    CsvTarget target;
    std::optional<CsvWriter> csv;
    if (options.csv) {
        std::string reason;
        if (!target.open(*options.csv, reason)) {
            return failure(Command, "cannot write " + *options.csv + ": " + reason);
        }
        removeTempFilesOnInterrupt();
        csv.emplace(target.stream());
        csv->writeHeader();
    }

    // Only the motion is wanted: with no context current the bodies are not drawn.
    if (loaded.context != nullptr) {
        loaded.context->renderContext->doneCurrent();
    }
    // Taken right before stepping, so that the summary can subtract whatever was counted earlier.
    const SimulationStats simulationBefore = scene.stats;
    const ContactStats contactsBefore = scene.contactModel->stats;
    // On a terminal, as the export shows it; the bar redraws at most ten times a second.
    ProgressBar bar(stderr, !options.quiet && isatty(fileno(stderr)) == 1);
    FallWatch fall(scene);
    const auto wall = stepFrames(scene, step, frames, [&](long long frame) {
                          const float t = frameEndTime(frame, step);
                          // A fall is only reported: the run goes on and the exit status does not
                          // change.
                          if (const std::string fallen = fall.check(scene); !fallen.empty())
                              warning(Command, fallen);
                          if (csv) {
                              csv->writeFrame(t, scene);
                          }
                          if (bar.enabled()) {
                              // Multiplied before dividing, in whole numbers: frame 75 of 300
                              // gives 25, while 75 / 300 first would give 0.
                              bar.update(static_cast<int>(frame * 100 / frames),
                                         frameExportTimeText(t) + " frame " +
                                             std::to_string(frame) + "/" + std::to_string(frames));
                          }
                      }).wall;
    bar.finish();

    RunSummary summary;
    summary.frames = frames;
    // The time really stepped, which can differ from the seconds asked for because frames are
    // whole: 3 frames of 0.25 s count as 0.75 s.
    summary.simulatedSeconds = static_cast<double>(frames) * step;
    summary.wallSeconds = std::chrono::duration<double>(wall).count();
    summary.simulation = statsSince(simulationBefore, scene.stats);
    summary.contacts = statsSince(contactsBefore, scene.contactModel->stats);
    std::fputs(runSummaryText(summary).c_str(), stderr);

    int status = ExitOk;
    if (csv) {
        std::string reason;
        // The writer finishes first, as its result decides whether the file is renamed into place
        // or removed. A failure sets the status without returning, so the check of the bodies
        // below still runs.
        const bool written = csv->finish();
        if (!target.close(written, csv->error(), reason)) {
            status = failure(Command, "writing " + target.path() + " failed: " + reason);
        }
    }
    // The CSV is closed by now, so non-finite bodies fail the command but do not remove the file.
    if (const std::string bodies = nonFiniteBodies(scene); !bodies.empty()) {
        status = failure(Command, nonFiniteMessage(bodies));
    }
    return status;
}
