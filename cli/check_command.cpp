#include <string>

#include "cli/command_output.h"
#include "cli/commands.h"
#include "cli/headless.h"
#include "cli/missing_files.h"
#include "cli/scene_warnings.h"

namespace {

std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

int runCheck(const CheckOptions& options) {
    SceneInContext loaded; // with no context: checking draws nothing
    // The findings are what this command is asked for: they go to the standard output.
    Diagnostics diagnostics(stdout);
    loaded.scene = loadHeadlessScene(nullptr, options.scene, diagnostics);
    if (loaded.scene != nullptr) {
        warnAboutScene(*loaded.scene, options.scene, diagnostics);
    }
    // An empty name still gets a verdict that says which scene it is about.
    const std::string name = options.scene.empty() ? "\"\"" : options.scene;
    const std::string verdict =
        loaded.scene != nullptr
            ? name + ": loads: " + counted(loaded.scene->bodyCount(), "body", "bodies") + ", " +
                  counted(diagnostics.warningCount(), "warning", "warnings") + "\n"
            : name + ": does not load: " + counted(diagnostics.errorCount(), "error", "errors") +
                  ", " + counted(diagnostics.warningCount(), "warning", "warnings") + "\n";
    if (!writeStandardOutput("check", verdict)) {
        return ExitFailed;
    }
    if (loaded.scene == nullptr) {
        return ExitFailed;
    }
    if (!options.allowMissing) {
        if (const std::string problem = missingFilesProblem(*loaded.scene, name);
            !problem.empty()) {
            writeStandardOutput("check", problem + "\n");
            return ExitFailed;
        }
    }
    return ExitOk;
}
