/*
 * Exports a stretch of a scene's motion without a window, running its checks before the first
 * frame is exported. Their order follows from what each one needs: the options alone come first,
 * then the sample limit, which takes an open context, then the sub-step budget, which takes the
 * loaded scene's maxStep and body count. SceneInContext holds both context and scene, so an early
 * return still releases the scene before its context. Unusable option values return 2, other
 * failures 1.
 */
#include <string>
#include <unistd.h>

#include "cli/command_output.h"
#include "cli/commands.h"
#include "cli/headless.h"
#include "cli/missing_files.h"
#include "cli/option_checks.h"
#include "cli/progress_bar.h"
#include "cli/scene_warnings.h"
#include "images/pixmill_interrupt_cleanup.h"
#include "render/draw_frame.h"
#include "render/frame_export.h"
#include "render/frame_export_rasterizer.h"
#include "render/offscreen_frame.h"
#include "render/view.h"
#include "sim/fall_watch.h"

namespace {

constexpr const char* Command = "export";

} // namespace

int runExport(const ExportOptions& options) {
    ExportPlan plan;
    if (std::string message = checkExportOptions(options, &plan); !message.empty()) {
        return usageError(Command, message);
    }
    SceneInContext loaded;
    rasterizeOnTheDrawingThread();
    loaded.context = openHeadlessContext();
    if (loaded.context == nullptr) {
        return failure(Command, std::string(NoContextMessage) + "; nothing exported");
    }
    GlContext* context = loaded.context.get();
    if (std::string message = checkExportSamples(plan.settings.samples, maxPictureSamples());
        !message.empty()) {
        return usageError(Command, message);
    }
    // As the window does when it opens: the fixed projection and the view, then the scene.
    setUpView(context, plan.viewRotation, plan.viewTranslation);
    Diagnostics diagnostics(stderr);
    loaded.scene = loadHeadlessScene(context, options.scene, diagnostics);
    if (loaded.scene == nullptr) {
        return failure(Command, options.scene + ": the scene does not load; nothing exported");
    }
    if (!options.allowMissing) {
        if (const std::string problem = missingFilesProblem(*loaded.scene, options.scene);
            !problem.empty()) {
            return failure(Command, problem + "; nothing exported");
        }
    }
    // 0 means --threads was not given, and the scene keeps the worker count it has.
    if (plan.threads > 0) {
        loaded.scene->setWorkerThreads(plan.threads);
    }
    applyMotionSwitches(plan.motion, loaded.scene.get());
    warnAboutScene(*loaded.scene, options.scene, diagnostics);
    // Warm-up steps are added to the frames, so the limit covers both.
    const FrameExportPlan& steps = plan.steps;
    if (std::string message =
            checkSubSteps(steps.warmUpSteps + steps.frames, plan.settings.dTime,
                          loaded.scene->maxStep, loaded.scene->bodyCount(), "--dtime");
        !message.empty()) {
        return usageError(Command, message);
    }
    // The window's first frame, drawn with step 0, puts the light list's lighting, depth test
    // and culling in effect; the export itself does not call the light list.
    drawFrame(context, loaded.scene.get(), plan.viewRotation, plan.viewTranslation, 0.0f);
    context->makeCurrent();

    removeTempFilesOnInterrupt();
    // Progress counts within the chosen range: with --frames 10:19, first is 10 and total is 10,
    // so frame 10 shows as 1/10 and frame 19 as 10/10.
    const long long first = plan.settings.firstFrame;
    const long long total = plan.settings.lastFrame - first + 1;
    // The flag is false under --quiet and when the standard error stream goes to a file or pipe.
    ProgressBar bar(stderr, !options.quiet && isatty(fileno(stderr)) == 1);
    // Has to be built before runFrameExport moves the bodies; check looks at the scene again
    // afterwards.
    FallWatch fall(*loaded.scene);
    const FrameExportResult result =
        runFrameExport(*loaded.scene, plan.settings, [&](const FrameExportProgress& p) {
            bar.update(p.percent, frameExportTimeText(p.t) + " frame " +
                                      std::to_string(p.frame - first + 1) + "/" +
                                      std::to_string(total));
        });
    bar.finish();
    // Here nothing was run, and the message says why. A run that began is judged only after the
    // fall warning, so the warning appears even when the export failed.
    if (!result.ran) {
        return failure(Command, result.message);
    }
    // Where the bodies are at the end: one that fell out of the scene is still falling then.
    if (const std::string fallen = fall.check(*loaded.scene); !fallen.empty())
        warning(Command, fallen);
    const std::string summary = frameExportSummary(result);
    if (!result.succeeded()) {
        return failure(Command, summary);
    }
    std::fprintf(stderr, "kestrel-cli %s: %s\n", Command, summary.c_str());
    return ExitOk;
}
