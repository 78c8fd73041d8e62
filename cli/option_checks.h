#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "math/mat4.h"
#include "math/vec3.h"
#include "render/frame_export.h"
#include "scene/frame_steps.h"
#include "sim/sub_step_budget.h"

class Simulation;

// Every check returns an empty text when the value is usable, otherwise one line saying which
// option is wrong and why; the caller treats that as a usage error.

// The whole text as a number: a float (nearest, with a decimal point whatever the locale) or
// an int. `option` names the option in the message.
std::string parseFloatOption(std::string_view option, std::string_view text, float* value);
std::string parseIntOption(std::string_view option, std::string_view text, int* value);

// --threads: a whole number from 1 to MaxKitThreads; 0 in `threads` when not given (the
// kit's default then stands).
std::string parseThreadsOption(const std::optional<std::string>& text, int* threads);

// The motion switches as the simulation takes them.
struct MotionPlan {
    bool sleep = true;
    bool gapKeeping = true;
    float bounceThreshold = 0.0f; // m/s; 0: derived
};
// --bounce-threshold: a finite speed of at least 0 (0: derived from the scene).
std::string checkMotionSwitches(const MotionSwitches& switches, MotionPlan* plan);
void applyMotionSwitches(const MotionPlan& plan, Simulation* simulation);

struct SimulatePlan {
    float seconds = 0.0f;
    float step = 0.0f; // 0: the scene's timer tick, known once the scene is loaded
    int threads = 0;   // 0: the kit's default
    MotionPlan motion;
};
std::string checkSimulateOptions(const SimulateOptions& options, SimulatePlan* plan);
// The step once known (given, or the scene's tick): positive, and not too many frames. The
// message says what is wrong without naming where the step came from.
std::string checkSimulateStep(float seconds, float step);

// Empty when `steps` advances of `step` seconds, cut into sub-steps of `maxStep` for `bodies`
// bodies, take at most MaxBodySubSteps body sub-steps; otherwise what is wrong, naming
// `option`.
std::string checkSubSteps(long long steps, float step, float maxStep, int bodies,
                          std::string_view option);

// The export's settings, and the view it looks through: the window's initial view (eye at
// `viewDistance` on the z axis, no rotation) unless told otherwise.
struct ExportPlan {
    FrameExportSettings settings;
    FrameExportPlan steps;
    Mat4 viewRotation;
    Vec3 viewTranslation;
    int threads = 0; // 0: the kit's default
    MotionPlan motion;
};
std::string checkExportOptions(const ExportOptions& options, ExportPlan* plan);

// Empty when `samples` (0: the default) is within the renderer's limit; otherwise the usage
// error naming the limit.
std::string checkExportSamples(int samples, int renderersMost);

// "FIRST:LAST": frame numbers, 0 <= FIRST <= LAST.
std::string parseFrameRange(std::string_view text, long long* first, long long* last);

// "X,Y,Z,DEGREES": a rotation by DEGREES about the axis (X, Y, Z), which must not be zero.
std::string parseViewRotate(std::string_view text, Mat4* rotation);
