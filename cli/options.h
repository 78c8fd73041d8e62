#pragma once

#include <optional>
#include <string>

// The options of each command as given on the command line, before they are checked.
// Numbers are kept as text so that the checks can convert them exactly (single precision, as
// the simulation computes) and say which option is wrong.

struct CheckOptions {
    std::string scene;
    bool allowMissing = false; // a scene whose files were all missing still passes
};

struct InfoOptions {
    std::string scene;
    bool json = false;
};

// The switches that turn the contact handling's departures from plain impulses off.
struct MotionSwitches {
    bool noSleep = false;
    bool noGapKeeping = false;
    std::optional<std::string> bounceThreshold; // m/s; default: derived from the scene
};

struct SimulateOptions {
    std::string scene;
    std::string seconds;
    std::optional<std::string> step;    // default: the scene's timer tick
    std::optional<std::string> csv;     // "-": standard output
    std::optional<std::string> threads; // default: defaultKitThreads()
    bool allowMissing = false;          // run a scene whose files were all missing
    bool quiet = false;                 // no progress bar
    MotionSwitches motion;
};

struct ExportOptions {
    std::string scene;
    std::string width = "640";
    std::string height = "480";
    std::string tstart = "0";
    std::string tend = "10";
    std::string dtime = "0.0333333";
    std::string prefix = "animation";
    std::string where;
    std::string viewDistance = "13";
    std::optional<std::string> viewRotate; // X,Y,Z,DEGREES
    std::optional<std::string> frames;     // FIRST:LAST
    std::optional<std::string> threads;    // default: defaultKitThreads()
    std::optional<std::string> video;      // one video file instead of numbered images
    std::optional<std::string> samples;    // per pixel; default: 4 where the renderer allows
    bool allowMissing = false;             // export a scene whose files were all missing
    bool quiet = false;                    // no progress bar
    MotionSwitches motion;
};
