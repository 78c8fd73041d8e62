#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <functional>

#include "cli/command_output.h"
#include "cli/commands.h"
#include "collision/collision_scene.h"

#ifndef KESTREL_VERSION
#define KESTREL_VERSION "unknown"
#endif

namespace {

constexpr const char* VersionText = "kestrel-cli " KESTREL_VERSION;

CLI::App* addCommand(CLI::App& app, const char* name, const char* description) {
    CLI::App* command = app.add_subcommand(name, description);
    command->set_version_flag("--version", VersionText);
    return command;
}

// An option whose value is kept as text for the command's own checks, with its default shown
// in the help.
CLI::Option* addText(CLI::App* command, const char* name, std::string& value,
                     const char* description, const char* unit = "TEXT") {
    return command->add_option(name, value, description)->type_name(unit)->capture_default_str();
}

// --threads, kept as text for the command's own check.
CLI::Option* addThreads(CLI::App* command, std::string& value) {
    return command
        ->add_option("--threads", value,
                     "Threads that measure contacts; the motion is the same whatever the "
                     "number (default: one per core, at most " +
                         std::to_string(DefaultKitThreadsAtMost) + ")")
        ->type_name("N");
}

// The motion switches of simulate and export; --bounce-threshold kept as text.
CLI::Option* addMotionSwitches(CLI::App* command, MotionSwitches& switches, std::string& bounce) {
    command->add_flag("--no-sleep", switches.noSleep,
                      "Keep every body awake (resting bodies otherwise fall asleep)");
    command->add_flag("--no-gap-keeping", switches.noGapKeeping,
                      "Contacts only stop approaching: no resting gap kept, no slowing of pairs "
                      "about to meet");
    return command
        ->add_option("--bounce-threshold", bounce,
                     "Approaches slower than SPEED meet without a rebound (default, or 0: "
                     "derived from gravity, the step and the tolerance)")
        ->type_name("SPEED");
}

struct Commands {
    CheckOptions check;
    InfoOptions info;
    SimulateOptions simulate;
    ExportOptions exporting;
    std::string simulateStep;
    std::string simulateCsv;
    std::string viewRotate;
    std::string simulateThreads;
    std::string exportThreads;
    std::string exportFrames;
    std::string simulateBounce;
    std::string exportBounce;
    std::function<int()> run;
};

void addCheck(CLI::App& app, Commands& c) {
    CLI::App* cmd = addCommand(app, "check", "Load a scene and print every diagnostic");
    cmd->add_option("SCENE", c.check.scene, "Scene file")->required();
    cmd->callback([&c] { c.run = [&c] { return runCheck(c.check); }; });
}

void addInfo(CLI::App& app, Commands& c) {
    CLI::App* cmd = addCommand(app, "info", "Print the world settings and every body of a scene");
    cmd->add_option("SCENE", c.info.scene, "Scene file")->required();
    cmd->add_flag("--json", c.info.json, "One JSON document with keys settings and bodies");
    cmd->callback([&c] { c.run = [&c] { return runInfo(c.info); }; });
}

void addSimulate(CLI::App& app, Commands& c) {
    CLI::App* cmd =
        addCommand(app, "simulate", "Advance a scene frame by frame as the window's timer does");
    SimulateOptions& o = c.simulate;
    cmd->add_option("SCENE", o.scene, "Scene file")->required();
    cmd->add_option("--seconds", o.seconds, "Simulated seconds to cover")
        ->type_name("T")
        ->required();
    CLI::Option* step =
        cmd->add_option("--step", c.simulateStep,
                        "Seconds per frame (default: the scene's frame interval truncated to "
                        "whole milliseconds)")
            ->type_name("DT");
    CLI::Option* csv = cmd->add_option("--csv", c.simulateCsv,
                                       "Write every body's state per frame to FILE (- for the "
                                       "standard output)")
                           ->type_name("FILE");
    CLI::Option* threads = addThreads(cmd, c.simulateThreads);
    CLI::Option* bounce = addMotionSwitches(cmd, o.motion, c.simulateBounce);
    cmd->callback([&c, step, csv, threads, bounce] {
        if (bounce->count() > 0) {
            c.simulate.motion.bounceThreshold = c.simulateBounce;
        }
        if (step->count() > 0) {
            c.simulate.step = c.simulateStep;
        }
        if (csv->count() > 0) {
            c.simulate.csv = c.simulateCsv;
        }
        if (threads->count() > 0) {
            c.simulate.threads = c.simulateThreads;
        }
        c.run = [&c] { return runSimulate(c.simulate); };
    });
}

void addExport(CLI::App& app, Commands& c) {
    CLI::App* cmd = addCommand(app, "export",
                               "Write an interval of a scene's animation as numbered PNG files, "
                               "as Save Frames does");
    ExportOptions& o = c.exporting;
    cmd->add_option("SCENE", o.scene, "Scene file")->required();
    addText(cmd, "--width", o.width, "Picture width", "PIXELS");
    addText(cmd, "--height", o.height, "Picture height", "PIXELS");
    addText(cmd, "--tstart", o.tstart, "Simulated seconds to run before the first frame", "S");
    addText(cmd, "--tend", o.tend, "Take frames until this many simulated seconds have passed",
            "S");
    addText(cmd, "--dtime", o.dtime, "Simulated seconds per frame", "S");
    addText(cmd, "--prefix", o.prefix, "File names: the prefix, the frame number, .png");
    addText(cmd, "--where", o.where, "Folder for the files (default: the working directory)",
            "DIR");
    addText(cmd, "--view-distance", o.viewDistance, "Eye distance on the z axis", "D");
    CLI::Option* rotate =
        cmd->add_option("--view-rotate", c.viewRotate,
                        "Turn the view by DEGREES about the axis X,Y,Z (default: not turned)")
            ->type_name("X,Y,Z,DEGREES");
    CLI::Option* frames =
        cmd->add_option("--frames", c.exportFrames,
                        "Write only frames FIRST to LAST, numbered as in the whole export; the "
                        "frames before are simulated without drawing (default: every frame)")
            ->type_name("FIRST:LAST");
    CLI::Option* threads = addThreads(cmd, c.exportThreads);
    CLI::Option* bounce = addMotionSwitches(cmd, o.motion, c.exportBounce);
    cmd->callback([&c, rotate, frames, threads, bounce] {
        if (bounce->count() > 0) {
            c.exporting.motion.bounceThreshold = c.exportBounce;
        }
        if (rotate->count() > 0) {
            c.exporting.viewRotate = c.viewRotate;
        }
        if (frames->count() > 0) {
            c.exporting.frames = c.exportFrames;
        }
        if (threads->count() > 0) {
            c.exporting.threads = c.exportThreads;
        }
        c.run = [&c] { return runExport(c.exporting); };
    });
}

// The command whose options were being read when parsing stopped, for the hint.
std::string commandOf(const CLI::App& app) {
    const auto selected = app.get_subcommands();
    return selected.empty() ? std::string() : selected.front()->get_name();
}

} // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app("Kestrel without a display: check, inspect, simulate and export scene files",
                 "kestrel-cli");
    app.set_version_flag("--version", VersionText);
    app.require_subcommand(1, 1);
    Commands commands;
    addCheck(app, commands);
    addInfo(app, commands);
    addSimulate(app, commands);
    addExport(app, commands);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return usageError(commandOf(app), e.what());
    }
    return commands.run ? commands.run() : usageError("", "no command given");
}
