/*
 * Turns option texts into numbers and plans, and refuses values that cannot be used. A check
 * returns an empty string when it passes and a message otherwise, in most cases with the option's
 * name in front. checkExportOptions and checkSimulateOptions reset their plan and then run a chain
 * of checks that fill it as they go, so the plan counts only when the returned message is empty.
 * checkExportSamples and checkSubSteps stand outside the export's chain because they need the
 * renderer's limit or the loaded scene.
 */
#include "cli/option_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "cli/float_text.h"
#include "collision/collision_scene.h"
#include "render/view.h"
#include "sim/simulation.h"

namespace {

std::string inQuotes(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::string named(std::string_view option, const std::string& message) {
    return std::string(option) + ": " + message;
}

std::string checkWhere(const std::string& where) {
    if (where.empty()) {
        return {}; // the working directory
    }
    // With an error_code the query does not throw: a path that is missing or cannot be examined
    // counts as no folder.
    std::error_code error;
    if (!std::filesystem::is_directory(where, error)) {
        return named("--where", inQuotes(where) + " is not an existing folder");
    }
    return {};
}

// The range of --frames within the export's `frames` frames; a LAST past the end means the
// end, so that equal shares of a long export can be handed out without knowing its length.
std::string checkFrames(const std::optional<std::string>& text, long long frames,
                        FrameExportSettings* s) {
    // With 100 frames the default is 0 to 99; 90:120 is cut to 90 to 99, and 100:120 is refused
    // because no frame would be left. The caller makes sure first that frames is at least 1.
    s->firstFrame = 0;
    s->lastFrame = frames - 1;
    if (!text) {
        return {};
    }
    long long first = 0;
    long long last = 0;
    if (std::string message = parseFrameRange(*text, &first, &last); !message.empty()) {
        return message;
    }
    if (first >= frames) {
        return named("--frames", "FIRST is past the last frame, " + std::to_string(frames - 1) +
                                     ", in " + inQuotes(*text));
    }
    s->firstFrame = first;
    s->lastFrame = std::min(last, frames - 1);
    return {};
}

// The renderer's own limit is only known once a context is open: checkExportSamples.
std::string checkSamples(const std::optional<std::string>& text, int* samples) {
    *samples = 0;
    // 0 stays as the mark for an option not given; a written 0 is refused below.
    if (!text) {
        return {};
    }
    if (std::string message = parseIntOption("--samples", *text, samples); !message.empty()) {
        return message;
    }
    return *samples >= 1 ? std::string()
                         : named("--samples", "must be at least 1 (1: no multisampling)");
}

// Opens the encoder once before anything is drawn, so that an extension, a size or a folder
// the video cannot have stops the export before its first frame.
std::string checkVideo(const std::optional<std::string>& video, FrameExportSettings* s) {
    if (!video) {
        return {};
    }
    if (video->empty()) {
        return named("--video", "needs a file name, such as out.mp4");
    }
    // Stored before the check, which is handed nothing but the settings.
    s->video = *video;
    const std::string message = checkFrameExportVideo(*s);
    return message.empty() ? message : named("--video", message);
}

// Message of the first failing check, or empty.
template <typename... Checks> std::string firstFailure(Checks&&... checks) {
    // The fold over the comma operator runs the checks from left to right and calls none after the
    // first message, so a check may use what the ones before it stored.
    std::string message;
    ((message.empty() ? (void)(message = checks()) : (void)0), ...);
    return message;
}

} // namespace

std::string parseFloatOption(std::string_view option, std::string_view text, float* value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') {
        ++begin; // from_chars takes no plus sign
    }
    // 1.5x stops before the x and is no number; 1e99 is read to its end but does not fit a float,
    // so it gets the second message. inf and nan parse without an error, which is why isfinite is
    // asked too.
    const auto [ptr, error] = std::from_chars(begin, end, *value);
    if (text.empty() || error == std::errc::invalid_argument || ptr != end) {
        return named(option, "expected a number, got " + inQuotes(text));
    }
    if (error == std::errc::result_out_of_range || !std::isfinite(*value)) {
        return named(option, inQuotes(text) + " is not a finite single-precision number");
    }
    return {};
}

std::string parseIntOption(std::string_view option, std::string_view text, int* value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    // A fraction such as 1.5 stops at the point and is refused rather than cut to 1; 3000000000 is
    // well formed but too large for a 32-bit int.
    const auto [ptr, error] = std::from_chars(begin, end, *value);
    if (text.empty() || error == std::errc::invalid_argument || ptr != end) {
        return named(option, "expected a whole number, got " + inQuotes(text));
    }
    if (error == std::errc::result_out_of_range) {
        return named(option, inQuotes(text) + " is out of range");
    }
    return {};
}

std::string parseThreadsOption(const std::optional<std::string>& text, int* threads) {
    *threads = 0;
    if (!text) {
        return {};
    }
    // Parsed into a local, so that *threads stays 0, meaning not given, unless the value is
    // accepted.
    int value = 0;
    std::string message = parseIntOption("--threads", *text, &value);
    if (message.empty() && (value < 1 || value > MaxKitThreads)) {
        message = named("--threads", "must be from 1 to " + std::to_string(MaxKitThreads) +
                                         ", got " + inQuotes(*text));
    }
    if (message.empty()) {
        *threads = value;
    }
    return message;
}

std::string checkSimulateStep(float seconds, float step) {
    // Written as a negation so that not-a-number fails as well. The message names no option;
    // checkSimulateOptions puts --step in front.
    if (!(step > 0.0f)) {
        return "must be a positive number of seconds";
    }
    if (framesToCover(seconds, step) > MaxSimulateFrames) {
        return "takes more than " + std::to_string(MaxSimulateFrames) +
               " frames to cover --seconds";
    }
    return {};
}

std::string checkSubSteps(long long steps, float step, float maxStep, int bodies,
                          std::string_view option) {
    // The budget covers the whole run, not one frame, and every body counts, so a step accepted
    // for one body can be refused for many.
    if (bodySubSteps(steps, step, maxStep, bodies) > MaxBodySubSteps) {
        return std::string(option) + ": " + floatText(step) + " s per frame takes more than " +
               std::to_string(static_cast<long long>(MaxBodySubSteps)) +
               " sub-steps of the scene's maxTimeStep (" + floatText(maxStep) +
               " s) in all, counted once for each of its " + std::to_string(bodies) +
               (bodies == 1 ? " body" : " bodies");
    }
    return {};
}

std::string checkSimulateOptions(const SimulateOptions& o, SimulatePlan* plan) {
    *plan = SimulatePlan{};
    // Without --step, plan->step keeps the value SimulatePlan{} gives it and the step check is
    // skipped. --seconds must prove positive first, because the step check computes with it.
    return firstFailure(
        [&] { return parseFloatOption("--seconds", o.seconds, &plan->seconds); },
        [&] {
            return plan->seconds > 0.0f
                       ? std::string()
                       : named("--seconds", "must be a positive number of seconds");
        },
        [&] { return o.step ? parseFloatOption("--step", *o.step, &plan->step) : std::string(); },
        [&] {
            const std::string problem = o.step ? checkSimulateStep(plan->seconds, plan->step) : "";
            return problem.empty() ? problem : named("--step", problem);
        },
        [&] {
            return o.csv && o.csv->empty()
                       ? named("--csv", "needs a file name, or - for standard output")
                       : std::string();
        },
        [&] { return parseThreadsOption(o.threads, &plan->threads); },
        [&] { return checkMotionSwitches(o.motion, &plan->motion); });
}

std::string checkMotionSwitches(const MotionSwitches& switches, MotionPlan* plan) {
    // The switches say what to turn off and the plan says what is on, hence the inversion.
    plan->sleep = !switches.noSleep;
    plan->gapKeeping = !switches.noGapKeeping;
    plan->bounceThreshold = 0.0f;
    if (!switches.bounceThreshold)
        return "";
    std::string message =
        parseFloatOption("--bounce-threshold", *switches.bounceThreshold, &plan->bounceThreshold);
    // 0 is valid and asks for the default; parseFloatOption has already refused infinities and
    // not-a-number.
    if (message.empty() && !(plan->bounceThreshold >= 0.0f))
        message = named("--bounce-threshold", "must be a speed of 0 or more (0: the default)");
    return message;
}

void applyMotionSwitches(const MotionPlan& plan, Simulation* simulation) {
    // All three are set on every call, so without any switch the simulation gets sleep and gap
    // keeping on and a threshold of 0.
    simulation->sleep.enabled = plan.sleep;
    simulation->setGapKeeping(plan.gapKeeping);
    simulation->setBounceThreshold(plan.bounceThreshold);
}

std::string parseFrameRange(std::string_view text, long long* first, long long* last) {
    const std::size_t colon = text.find(':');
    const auto number = [](std::string_view digits, long long* value) {
        const auto [ptr, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), *value);
        // Emptiness is tested first because front needs a character. The minus test also refuses
        // -0, which from_chars reads as 0. A second colon fails too: in 3:5:7 the rest, 5:7, is
        // not read to its end.
        return !digits.empty() && error == std::errc{} && ptr == digits.data() + digits.size() &&
               digits.front() != '-';
    };
    if (colon == std::string_view::npos || !number(text.substr(0, colon), first) ||
        !number(text.substr(colon + 1), last)) {
        return named("--frames", "expected FIRST:LAST, two frame numbers, got " + inQuotes(text));
    }
    // Equal numbers are allowed and mean a single frame.
    if (*first > *last) {
        return named("--frames", "FIRST must not be after LAST in " + inQuotes(text));
    }
    return {};
}

std::string parseViewRotate(std::string_view text, Mat4* rotation) {
    float values[4];
    std::string_view rest = text;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = rest.find(',');
        // The first three numbers need a comma after them and the fourth must have none: 0,1,0
        // fails at its third number, 0,1,0,90,5 at its fourth.
        if ((i < 3) != (comma != std::string_view::npos)) {
            return named("--view-rotate", "expected X,Y,Z,DEGREES, got " + inQuotes(text));
        }
        const std::string message =
            parseFloatOption("--view-rotate", rest.substr(0, comma), &values[i]);
        if (!message.empty()) {
            return message + " in " + inQuotes(text);
        }
        rest = i < 3 ? rest.substr(comma + 1) : std::string_view();
    }
    // Computed in double because a component of 1e30 squares to 1e60, too large for a float, and
    // the square of 1e-30 would vanish to zero in one. The axis 0,0,2 has length 2 and becomes
    // 0,0,1.
    const double length = std::sqrt(double(values[0]) * values[0] + double(values[1]) * values[1] +
                                    double(values[2]) * values[2]);
    if (!(length > 0.0) || !std::isfinite(length)) {
        return named("--view-rotate", "the axis X,Y,Z must not be zero");
    }
    // The rotation builder turns by more than the angle about a longer axis; the option means
    // the angle as written.
    mat4Rotation(rotation, static_cast<float>(values[0] / length),
                 static_cast<float>(values[1] / length), static_cast<float>(values[2] / length),
                 values[3]);
    return {};
}

std::string checkExportSamples(int samples, int renderersMost) {
    if (samples <= renderersMost) {
        return {};
    }
    return named("--samples", "at most " + std::to_string(renderersMost) +
                                  " on this renderer, got " + std::to_string(samples));
}

std::string checkExportOptions(const ExportOptions& o, ExportPlan* plan) {
    *plan = ExportPlan{};
    FrameExportSettings& s = plan->settings;
    s.prefix = o.prefix;
    s.where = o.where;
    float distance = 0.0f;
    // The order matters: sizes and times come before checkFrameExport, which fills plan->steps;
    // that frame count must be above zero before checkFrames builds a range from it; the video
    // comes last, when the settings it is checked against are complete.
    std::string message = firstFailure(
        [&] { return parseIntOption("--width", o.width, &s.width); },
        [&] { return parseIntOption("--height", o.height, &s.height); },
        [&] { return s.width > 0 ? std::string() : named("--width", "must be at least 1 pixel"); },
        [&] {
            return s.height > 0 ? std::string() : named("--height", "must be at least 1 pixel");
        },
        [&] { return parseFloatOption("--tstart", o.tstart, &s.tstart); },
        [&] { return parseFloatOption("--tend", o.tend, &s.tend); },
        [&] { return parseFloatOption("--dtime", o.dtime, &s.dTime); },
        [&] {
            return s.dTime > 0.0f ? std::string()
                                  : named("--dtime", "must be a positive number of seconds");
        },
        [&] {
            return s.tend > s.tstart ? std::string()
                                     : named("--tend", "must be after --tstart (" + o.tstart + ")");
        },
        [&] { return parseFloatOption("--view-distance", o.viewDistance, &distance); },
        [&] { return o.viewRotate ? parseViewRotate(*o.viewRotate, &plan->viewRotation) : ""; },
        [&] { return checkWhere(o.where); },
        [&] { return parseThreadsOption(o.threads, &plan->threads); },
        [&] { return checkMotionSwitches(o.motion, &plan->motion); },
        [&] { return checkFrameExport(s, &plan->steps); },
        [&] {
            return plan->steps.frames > 0
                       ? std::string()
                       : "no frame lies between --tstart and --tend: the first step of --dtime "
                         "already passes --tend";
        },
        [&] { return checkFrames(o.frames, plan->steps.frames, &s); },
        [&] { return checkSamples(o.samples, &s.samples); },
        [&] { return checkVideo(o.video, &s); });
    // The distance becomes a shift along negative z: --view-distance 5 gives z = -5, with x and y
    // from the initial view. This is set after a failed check too, but runExport then returns
    // without using the plan.
    plan->viewTranslation = Vec3{InitialViewTranslation.x, InitialViewTranslation.y, -distance};
    return message;
}
