/*
 * Loads a scene without a drawing context and prints its report as text or JSON. The whole report
 * is built before the first byte is written, and a failed load or a failed write gives exit status
 * 1.
 */
#include <algorithm>

#include "cli/command_output.h"
#include "cli/commands.h"
#include "cli/headless.h"
#include "cli/info_json.h"
#include "cli/info_text.h"

namespace {

DisplaySettings displaySettingsOf(const SceneSimulation& scene) {
    DisplaySettings display;
    display.frameInterval = scene.frameInterval;
    // Keeps the copied range inside the scene's light array, whatever lightCount holds.
    const int count = std::clamp(scene.lightCount, 0, SceneSimulation::lightCapacity);
    display.lights.assign(scene.lights.begin(), scene.lights.begin() + count);
    return display;
}

} // namespace

int runInfo(const InfoOptions& options) {
    SceneInContext loaded; // with no context: the report draws nothing
    Diagnostics diagnostics(stderr);
    loaded.scene = loadHeadlessScene(nullptr, options.scene, diagnostics);
    if (loaded.scene == nullptr) {
        return failure("info", options.scene + ": the scene does not load");
    }
    const DisplaySettings display = displaySettingsOf(*loaded.scene);
    const std::string text =
        options.json ? infoJsonText(*loaded.scene, display) : infoText(*loaded.scene, display);
    return writeStandardOutput("info", text) ? ExitOk : ExitFailed;
}
