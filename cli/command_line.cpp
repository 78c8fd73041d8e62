/*
 * Turns the program's arguments into one call of a command function and returns its exit status.
 * Each command is registered with a parser that writes option values into one shared Commands
 * object, and its callback stores a closure there instead of running the command. runCommandLine
 * first looks for a misspelt command, then parses, then calls the stored closure, so the parser's
 * error handling never surrounds a command's own work. The parser keeps references into Commands,
 * which must therefore stay in place from registration until the command has returned.
 */
#include "cli/command_line.h"

#include <cstdio>
#include <new>

#include <CLI/CLI.hpp>

#include <functional>

#include "cli/command_output.h"
#include "cli/command_suggestion.h"
#include "cli/commands.h"
#include "collision/collision_scene.h"

#ifndef KESTREL_VERSION
// Used when the build defines no version. Whatever replaces it must be a string literal too,
// because VersionText joins it to its neighbour at compile time: here the result is "kestrel-cli
// unknown".
#define KESTREL_VERSION "unknown"
#endif

namespace {

constexpr const char* VersionText = "kestrel-cli " KESTREL_VERSION;

// Gives each command what they all share: its own --version, so that "kestrel-cli check --version"
// works as well as "kestrel-cli --version", and examples at the foot of its help. The app owns the
// returned command; callers only add options to it and must not delete it.
CLI::App* addCommand(CLI::App& app, const char* name, const char* description,
                     const char* examples) {
    CLI::App* command = app.add_subcommand(name, description);
    command->set_version_flag("--version", VersionText);
    command->footer(std::string("Examples:\n") + examples);
    return command;
}

void addAllowMissing(CLI::App* command, bool& value) {
    command->add_flag("--allow-missing", value,
                      "Go on when no body that can move was loaded because files were missing");
}

void addQuiet(CLI::App* command, bool& value) {
    command->add_flag("-q,--quiet", value, "No progress bar (there is none unless on a terminal)");
}

// "kestrel-cli chek ...": a first word that is neither an option nor a command, named with
// the command it most resembles; empty when the first word is fine for the parser.
std::string unknownCommand(const CLI::App& app, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        return {};
    }
    const std::string word = argv[1];
    std::vector<std::string> names;
    // The empty filter asks for every registered command. Without an argument the same method
    // lists only the commands met while parsing, which are none at this point.
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == word) {
            return {};
        }
        names.push_back(command->get_name());
    }
    const std::string closest = closestName(word, names);
    std::string message = "unknown command '" + word + "'";
    if (!closest.empty()) {
        return message + "; did you mean '" + closest + "'?";
    }
    message += "; the commands are";
    for (const std::string& name : names) {
        // The first name follows a space and the others a comma, in order of registration: "; the
        // commands are check, info, simulate, export". Comparing with the front works because no
        // two commands share a name.
        message += (name == names.front() ? " " : ", ") + name;
    }
    return message;
}

// An option whose value is kept as text for the command's own checks, with its default shown
// in the help.
CLI::Option* addText(CLI::App* command, const char* name, std::string& value,
                     const char* description, const char* unit = "TEXT") {
    // The default is read from `value` at this moment, so the field must already hold its default
    // when the option is added; a later change would not show in the help.
    return command->add_option(name, value, description)->type_name(unit)->capture_default_str();
}

// --threads, kept as text for the command's own check.
CLI::Option* addThreads(CLI::App* command, std::string& value) {
    // No default is captured here, unlike addText: the string starts empty, so the description
    // states the default. It takes the limit from the constant, which keeps the help right if that
    // changes.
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

// Everything the parser writes to. The option structs are what the commands receive; the loose
// strings hold texts that reach those structs only if their option was given. Simulate and export
// have separate strings for the options they share, so neither command's parsing touches the
// other's.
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
    std::string exportVideo;
    std::string exportSamples;
    std::string simulateBounce;
    std::string exportBounce;
    // Empty until the callback of the chosen command fills it; runCommandLine tests it before
    // calling.
    std::function<int()> run;
};

void addCheck(CLI::App& app, Commands& c) {
    CLI::App* cmd = addCommand(app, "check", "Load a scene and print every diagnostic",
                               "  kestrel-cli check data/scenes/demo.scn\n"
                               "  kestrel-cli check scene.scn --allow-missing\n"
                               "  for f in data/scenes/*.scn; do kestrel-cli check \"$f\"; done\n");
    cmd->add_option("SCENE", c.check.scene, "Scene file")->required();
    addAllowMissing(cmd, c.check.allowMissing);
    // `c` is itself a reference, so both closures refer to the Commands object in runCommandLine
    // and stay valid after this function returns. The callback runs inside the parse and only
    // records the call.
    cmd->callback([&c] { c.run = [&c] { return runCheck(c.check); }; });
}

void addInfo(CLI::App& app, Commands& c) {
    CLI::App* cmd = addCommand(app, "info", "Print the world settings and every body of a scene",
                               "  kestrel-cli info data/scenes/demo.scn\n"
                               "  kestrel-cli info data/scenes/demo.scn --json > demo.json\n");
    cmd->add_option("SCENE", c.info.scene, "Scene file")->required();
    cmd->add_flag("--json", c.info.json, "One JSON document with keys settings and bodies");
    cmd->callback([&c] { c.run = [&c] { return runInfo(c.info); }; });
}

void addSimulate(CLI::App& app, Commands& c) {
    CLI::App* cmd =
        addCommand(app, "simulate", "Advance a scene frame by frame as the window's timer does",
                   "  kestrel-cli simulate data/scenes/stack.scn --seconds 5\n"
                   "  kestrel-cli simulate data/scenes/demo.scn --seconds 10 --csv motion.csv\n"
                   "  kestrel-cli simulate data/scenes/demo.scn --seconds 2 --step 0.001 --csv - "
                   "| head\n");
    SimulateOptions& o = c.simulate;
    // SCENE and --seconds are required, so they are bound directly to the options struct; the
    // parser refuses the line if either is absent.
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
    addAllowMissing(cmd, o.allowMissing);
    addQuiet(cmd, o.quiet);
    CLI::Option* bounce = addMotionSwitches(cmd, o.motion, c.simulateBounce);
    // The option pointers are captured by value, because the local variables are gone when the
    // callback runs; the options themselves belong to the app. A count of 0 means the option was
    // absent, and the field then keeps what SimulateOptions gave it. With "--step 0.001" the count
    // is 1 and the text "0.001" is copied over.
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
    CLI::App* cmd =
        addCommand(app, "export",
                   "Write an interval of a scene's animation as numbered PNG files or one video, "
                   "as Save Frames does",
                   "  kestrel-cli export data/scenes/demo.scn --tend 2 --where /tmp/frames\n"
                   "  kestrel-cli export data/scenes/demo.scn --video demo.mp4\n"
                   "  kestrel-cli export data/scenes/demo.scn --width 1280 --height 720 "
                   "--video demo.webm\n"
                   "  kestrel-cli export data/scenes/demo.scn --frames 0:99 --where frames\n");
    ExportOptions& o = c.exporting;
    cmd->add_option("SCENE", o.scene, "Scene file")->required();
    // The options added through addText go straight into ExportOptions and always have a text,
    // given or default, so the callback below has nothing to copy for them.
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
    CLI::Option* video =
        cmd->add_option("--video", c.exportVideo,
                        "Write the frames as one video FILE instead of numbered PNG files, at "
                        "1/--dtime frames per second; .mp4, .mkv or .webm chooses the container "
                        "(H.264 where there is an encoder for it)")
            ->type_name("FILE");
    CLI::Option* samples =
        cmd->add_option("--samples", c.exportSamples,
                        "Samples per pixel, for smooth edges; 1 draws each pixel once, as the "
                        "window does (default: 4, or the renderer's most if fewer)")
            ->type_name("N");
    CLI::Option* threads = addThreads(cmd, c.exportThreads);
    addAllowMissing(cmd, o.allowMissing);
    addQuiet(cmd, o.quiet);
    CLI::Option* bounce = addMotionSwitches(cmd, o.motion, c.exportBounce);
    // Copies across only the options that were given, as in simulate. An option added with a
    // holding string in Commands needs its own test here, or its value is parsed and then never
    // reaches runExport.
    cmd->callback([&c, rotate, frames, threads, video, samples, bounce] {
        if (bounce->count() > 0) {
            c.exporting.motion.bounceThreshold = c.exportBounce;
        }
        if (samples->count() > 0) {
            c.exporting.samples = c.exportSamples;
        }
        if (video->count() > 0) {
            c.exporting.video = c.exportVideo;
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
    // Lists the commands met so far, even if parsing stopped among their options: "check" after a
    // bad option to check, but an empty name when no command was reached.
    const auto selected = app.get_subcommands();
    return selected.empty() ? std::string() : selected.front()->get_name();
}

} // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app("Kestrel without a display: check, inspect, simulate and export scene files",
                 "kestrel-cli");
    app.set_version_flag("--version", VersionText);
    // At least one command and at most one, so a bare "kestrel-cli" ends as a parse error.
    app.require_subcommand(1, 1);
    Commands commands;
    addCheck(app, commands);
    addInfo(app, commands);
    addSimulate(app, commands);
    addExport(app, commands);
    // Has to follow the registrations, whose names it compares with, and precede the parse, which
    // would otherwise report the wrong word in its own terms.
    if (const std::string unknown = unknownCommand(app, argc, argv); !unknown.empty()) {
        return usageError("", unknown);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // A request for help or the version arrives as an exception; exit prints the text and
        // returns 0. These types derive from ParseError, so their handlers must stand before that
        // one, or asking for help would be reported as a usage error.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return usageError(commandOf(app), e.what());
    }
    if (!commands.run)
        return usageError("", "no command given");
    // Every bound we know of holds memory to what the machine has; should one not, the command
    // ends with a sentence and a failing status rather than an abort.
    try {
        return commands.run();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kestrel-cli %s: out of memory; nothing more was done\n",
                     commandOf(app).c_str());
        return 1;
    }
}
