#include "render/frame_export.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "images/pixmill.h"
#include "render/frame_export_ahead.h"
#include "render/frame_writers.h"
#include "render/offscreen_frame.h"
#include "render/video_writer.h"
#include "sim/finite_state.h"
#include "sim/simulation.h"

namespace {

// Whether this renderer can give a framebuffer of the size and samples, and if not, why.
std::string checkRendererLimits(int width, int height, int samples) {
    const OffscreenLimit limit = offscreenLimit(width, height, samples);
    switch (limit.refusal) {
    case OffscreenLimit::NoFramebuffers:
        return "This OpenGL renderer has no off-screen framebuffers; nothing exported";
    case OffscreenLimit::Size:
        return "Width and Height must be at most " + std::to_string(limit.limit) +
               " on this renderer; nothing exported";
    case OffscreenLimit::Samples:
        return "Samples must be at most " + std::to_string(limit.limit) +
               " on this renderer; nothing exported";
    case OffscreenLimit::None:
        break;
    }
    return {};
}

// Errors of one frame's drawing must not be taken for errors of the next. Bounded, since a
// lost context may keep reporting.
void clearGlErrors() {
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Every piece of every body at the state the simulation had, as an advance draws them.
void drawStates(Simulation& simulation, const FrameStates& frame) {
    for (std::size_t i = 0; i < frame.states.size(); ++i) {
        const BodyState& state = frame.states[i];
        for (const auto& piece : *simulation.entries[i].body->pieces) {
            simulation.drawBody(piece.get(), &state.rotation, &state);
        }
    }
}

int percentOf(float t, const FrameExportSettings& s) {
    const float percent = (t - s.tstart) * 100 / (s.tend - s.tstart);
    if (!(percent > 0.0f)) {
        return 0;
    }
    return percent >= 100.0f ? 100 : static_cast<int>(percent);
}

VideoFormat videoFormatOf(const FrameExportSettings& s) {
    return {s.width, s.height, 1.0 / static_cast<double>(s.dTime)};
}

// A video with a failed frame would skip it unnoticed: it is not kept. One stopped on request
// holds the frames drawn so far and is kept, as the image files of a stopped export are.
void finishVideo(VideoWriter& video, const FrameExportSettings& s, FrameExportResult* result) {
    std::string error;
    if (result->failed == 0 && video.finish(&error)) {
        result->video = s.video + " (" + video.codecName() + ", " +
                        std::to_string(videoSide(s.width)) + "x" +
                        std::to_string(videoSide(s.height)) + ")";
        return;
    }
    if (result->firstError.empty()) {
        result->firstError = error;
    }
    result->failed += result->written;
    result->written = 0;
}

} // namespace

std::string checkFrameExportVideo(const FrameExportSettings& s) {
    return s.video.empty() ? std::string() : checkVideoOutput(s.video, videoFormatOf(s));
}

FrameExportResult runFrameExport(Simulation& simulation, const FrameExportSettings& s,
                                 const FrameExportCallback& progress,
                                 const FrameExportStop& stopRequested) {
    FrameExportResult result;
    FrameExportPlan plan;
    result.message = checkFrameExport(s, &plan);
    if (result.message.empty()) {
        result.message =
            checkExportSubSteps(plan, s.dTime, simulation.maxStep, simulation.bodyCount());
    }
    if (result.message.empty()) {
        result.message = checkRendererLimits(s.width, s.height, s.samples);
    }
    if (!result.message.empty()) {
        return result;
    }
    const std::size_t bytes = static_cast<std::size_t>(s.width) * s.height * 4;
    std::vector<std::uint8_t> readBack(bytes);
    OffscreenFrame frame(s.width, s.height, pictureSamples(s.samples));
    if (!frame.complete()) {
        result.message = "Could not make an off-screen buffer of " + std::to_string(s.width) + "x" +
                         std::to_string(s.height) + "; nothing exported";
        return result;
    }
    std::unique_ptr<VideoWriter> video;
    FrameWriters::Encode encode;
    int encoders = FrameWriters::defaultThreads(bytes);
    if (!s.video.empty()) {
        video = VideoWriter::open(s.video, videoFormatOf(s), &result.message);
        if (video == nullptr) {
            result.message += "; nothing exported";
            return result;
        }
        // A video takes its frames in order: one thread feeds the encoder, which has threads
        // of its own.
        encoders = 1;
        encode = [&video](const FrameJob& job, std::string* error) {
            return video->write(job.pixels, error);
        };
    } else if (pixmillInit() == 0) {
        result.message = "The image library could not start; nothing exported";
        return result;
    } else {
        pixmillSetParameter(0, "output", s.where.c_str());
    }
    result.ran = true;

    {
        // Frames are reported in order as their files are done, while later ones are drawn,
        // and simulated ahead on a thread of their own.
        FrameWriters writers(
            s.width, s.height, encoders,
            [&](const FrameJob& job) {
                ++(job.written ? result.written : result.failed);
                if (!job.written && result.firstError.empty()) {
                    result.firstError = job.error;
                }
                if (progress) {
                    progress({job.frame, job.t, job.percent, job.written});
                }
            },
            encode);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        const long long last = s.lastFrame < 0 ? plan.frames - 1 : s.lastFrame;
        SimulationAhead ahead(simulation, s, last);
        while (const FrameStates* states = ahead.next()) {
            if (states->warmUp) {
                // Warm-up steps are drawn as well, into the frame that the first one clears.
                drawStates(simulation, *states);
                ahead.release();
                continue;
            }
            if (stopRequested && stopRequested()) {
                result.stopped = true;
                ahead.stop();
                break;
            }
            frame.bind();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawStates(simulation, *states);
            frame.read(&readBack, &writers.nextBuffer());
            clearGlErrors();
            writers.submit(static_cast<int>(states->frame), states->t, percentOf(states->t, s),
                           s.prefix + std::to_string(states->frame));
            ahead.release();
        }
        writers.finish();
        // Where the simulation is, which after a stop may be a few frames past the last drawn.
        result.t = ahead.t();
    }
    result.nonFiniteBodies = nonFiniteBodies(simulation);
    if (video) {
        finishVideo(*video, s, &result);
    } else {
        pixmillShutdown();
    }
    return result;
}
