/*
 * Decides before an export starts whether its settings can run, and words its results for the
 * user. checkFrameExport validates the numbers and counts the steps into a plan, which
 * checkExportSubSteps then weighs against the scene's step length and body count. The checks
 * return an empty string for success.
 */
#include <charconv>
#include <cmath>

#include "render/frame_export.h"
#include "sim/finite_state.h"
#include "sim/sub_step_budget.h"

namespace {

// Runs the export's own float arithmetic without advancing anything. False when either loop
// would take more than MaxExportSteps steps, which also catches a t that stops growing.
bool countSteps(const FrameExportSettings& s, FrameExportPlan* plan) {
    // The sums must match those of SimulationAhead::produce, or the planned count would differ
    // from the frames made. With dTime 0.25, tstart 0.6 and tend 1, the warm-up takes 3 steps to t
    // = 0.75 and one frame follows, reaching 1.
    float t = 0.0f;
    plan->warmUpSteps = 0;
    plan->frames = 0;
    if (s.tstart > 0.0f) {
        do {
            t = t + s.dTime;
            if (++plan->warmUpSteps > MaxExportSteps) {
                return false;
            }
        } while (!(t >= s.tstart));
    }
    while (t < s.tend) {
        t = t + s.dTime;
        if (++plan->frames > MaxExportSteps) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string checkFrameExport(const FrameExportSettings& s, FrameExportPlan* plan) {
    if (s.width <= 0 || s.height <= 0) {
        return "Width and Height must be at least 1 pixel";
    }
    if (s.width > MaxExportSide || s.height > MaxExportSide ||
        static_cast<long long>(s.width) * s.height > MaxExportPixels) {
        return "Width x Height is too large: at most " + std::to_string(MaxExportSide) +
               " pixels a side and " + std::to_string(MaxExportPixels) + " pixels a frame";
    }
    if (!std::isfinite(s.tstart) || !std::isfinite(s.tend)) {
        return "tstart and tend must be finite numbers of seconds";
    }
    // Written as a negated comparison so that NaN is refused too.
    if (!(s.dTime > 0.0f) || !std::isfinite(s.dTime)) {
        return "dTime must be a positive number of seconds";
    }
    FrameExportPlan counted;
    if (!countSteps(s, &counted)) {
        // The warm-up loop gives up before any frame is counted, so zero frames here means that
        // tstart was the cause.
        return counted.frames == 0 ? "tstart is too far ahead for this dTime: more than " +
                                         std::to_string(MaxExportSteps) + " steps to get there"
                                   : "tend is too far beyond tstart for this dTime: more than " +
                                         std::to_string(MaxExportSteps) + " frames";
    }
    // The caller's plan is filled in only on success; after a refusal it keeps its old values.
    if (plan) {
        *plan = counted;
    }
    return {};
}

std::string checkExportSubSteps(const FrameExportPlan& plan, float dTime, float maxStep,
                                int bodies) {
    // The plan runs up to tend, so frames outside firstFrame..lastFrame count towards the budget
    // as well.
    if (bodySubSteps(plan.warmUpSteps + plan.frames, dTime, maxStep, bodies) > MaxBodySubSteps) {
        return "dTime is too long for the scene's maxTimeStep and bodies: more than " +
               std::to_string(static_cast<long long>(MaxBodySubSteps)) +
               " sub-steps in all, counted once for each body";
    }
    return {};
}

std::string frameExportTimeText(float t) {
    // As "%f" prints it, but with a point whatever the process locale says.
    char digits[64];
    // The longest finite float needs 47 characters here: a sign, 39 digits, the point and 6
    // decimals.
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(t),
                                   std::chars_format::fixed, 6)
                         .ptr;
    return "t=" + std::string(digits, end);
}

std::string frameExportSummary(const FrameExportResult& result) {
    // An export that did not run has no counts worth showing, only its reason.
    if (!result.ran) {
        return result.message;
    }
    const auto frames = [](int n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); };
    // One frame written up to t = 1 begins as "t=1.000000: 1 frame written, 0 failed"; the
    // optional parts follow.
    std::string text = frameExportTimeText(result.t) + ": " + frames(result.written) +
                       " written, " + std::to_string(result.failed) + " failed";
    if (!result.video.empty()) {
        text += " to " + result.video;
    }
    if (result.stopped) {
        text += "; stopped";
    }
    if (!result.firstError.empty()) {
        text += "; the first error: " + result.firstError;
    }
    if (!result.nonFiniteBodies.empty()) {
        text += "; " + nonFiniteMessage(result.nonFiniteBodies);
    }
    return text;
}
