#pragma once

#include <functional>
#include <string>

#include "images/pixmill.h"

class Simulation;

// What an export writes: frames of width x height pixels, taken every dTime simulated seconds
// from tstart (counted from the simulation's present state) until tend, named prefix + number.
struct FrameExportSettings {
    int width = 640;
    int height = 480;
    float tstart = 0.0f;      // s
    float tend = 10.0f;       // s
    float dTime = 0.0333333f; // s per frame
    std::string prefix = "animation";
    std::string where; // the image library's "output" location
    // Only frames firstFrame..lastFrame (numbered as above) are drawn and written; the frames
    // before are simulated without drawing, so every frame is the same as in a whole export.
    // lastFrame -1: up to the end.
    long long firstFrame = 0;
    long long lastFrame = -1;
    // Samples per pixel: 1 draws each pixel once, as the window does; more smooth the edges.
    // 0: DefaultPictureSamples, or fewer where the renderer allows fewer.
    int samples = 0;
    // Not empty: the frames go into this one video file, at 1 / dTime frames a second, instead
    // of numbered images (prefix and where are then unused).
    std::string video;
};

// Limits past which an export cannot be meant: buffers that do not fit and loops that would
// run (nearly) forever, because t is a single-precision sum that stops growing eventually.
inline constexpr int MaxExportSide = 16384; // pixels
// Per frame: what the image library takes as one RGBA image.
inline constexpr long long MaxExportPixels = PixmillMaxImageBytes / 4;
inline constexpr long long MaxExportSteps = 1000000; // warm-up steps, and frames

// How many steps of dTime the warm-up takes and how many frames follow, counted with the
// export's own arithmetic.
struct FrameExportPlan {
    long long warmUpSteps = 0;
    long long frames = 0;
};

// Empty when the settings can run; otherwise a message for the user saying what is wrong.
std::string checkFrameExport(const FrameExportSettings& settings, FrameExportPlan* plan = nullptr);

// Empty when the planned steps of dTime, cut into sub-steps of `maxStep` (s) for `bodies`
// bodies, take at most MaxBodySubSteps body sub-steps; a huge dTime over a small maxStep, or
// a small one over many bodies, would otherwise keep the export busy for days.
std::string checkExportSubSteps(const FrameExportPlan& plan, float dTime, float maxStep,
                                int bodies);

// Empty when the settings' video, if any, can be written: a known extension, an encoder that
// takes the size and rate, a folder that can be written. Writes nothing.
std::string checkFrameExportVideo(const FrameExportSettings& settings);

// Reported after every frame, once its file has been written or has failed.
struct FrameExportProgress {
    int frame = 0;   // number in the file name
    float t = 0.0f;  // simulated seconds since the export began
    int percent = 0; // (t - tstart) * 100 / (tend - tstart), kept within 0..100
    bool written = false;
};
using FrameExportCallback = std::function<void(const FrameExportProgress&)>;
// Asked before each frame is drawn; true ends the export there (frames written stay). The
// simulation runs ahead of the drawing, so it may have advanced a few frames further; the
// result's t says how far.
using FrameExportStop = std::function<bool()>;

struct FrameExportResult {
    bool ran = false;    // false: nothing was advanced or written, see message
    std::string message; // why it did not run
    int written = 0;
    int failed = 0;
    std::string firstError;      // why the first failed frame was not written
    bool stopped = false;        // ended early on request
    std::string nonFiniteBodies; // bodies whose state stopped being finite, e.g. "2, 5"
    float t = 0.0f;              // simulated seconds the simulation advanced in all
    std::string video;           // the video written, with its codec and size

    // Every planned frame was written and the motion stayed finite.
    bool succeeded() const { return ran && failed == 0 && nonFiniteBodies.empty() && !stopped; }
};

// Advances `simulation` through the warm-up and the frames, drawing each frame into an
// off-screen buffer of the export size and writing it through the image library, or into the
// settings' video. The
// simulation steps on a thread of its own ahead of the drawing, which draws each frame from a
// copy of the body states of its step; frames are encoded on worker threads while the next
// ones are drawn, and reported in order. Every OpenGL call and callback runs on the calling
// thread, and neither callback may touch the simulation while the export runs. Needs the
// OpenGL context the simulation draws with to be current, with the light list's state in
// effect and the view transform as modelview matrix; leaves the framebuffer binding and the
// viewport as it found them. The callback may process window events, but must leave the same
// context current when it returns.
FrameExportResult runFrameExport(Simulation& simulation, const FrameExportSettings& settings,
                                 const FrameExportCallback& progress = {},
                                 const FrameExportStop& stopRequested = {});

// "t=%f" of t, as the status text shows it after each frame.
std::string frameExportTimeText(float t);

// The closing status: where the export got to and how many frames were written and failed,
// then, where it applies, that it was stopped, the first failure's reason and the bodies whose
// motion stopped being finite.
std::string frameExportSummary(const FrameExportResult& result);
