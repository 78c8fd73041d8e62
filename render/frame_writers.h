#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One exported frame on its way to a file.
struct FrameJob {
    int frame = 0;   // number in the file name
    float t = 0.0f;  // simulated seconds since the export began
    int percent = 0; // progress when it was drawn
    std::string name;
    std::vector<std::uint8_t> pixels; // RGBA, top row first
    bool written = false;
    std::string error; // why it was not written, when it was not
};

// Encodes and writes frames through the image library on worker threads while the caller draws
// the next ones. Memory stays bounded: a fixed number of frame buffers circulate, and the caller
// waits for the oldest frame's file when all are taken. Frames are reported in their order,
// on the caller's thread, each once its file has been written or has failed.
class FrameWriters {
  public:
    using Finished = std::function<void(const FrameJob&)>;
    // Writes one frame; true when it was written, otherwise `error` says why. Called on the
    // encoder threads, and only ever on one at a time when there is one encoder.
    using Encode = std::function<bool(const FrameJob&, std::string* error)>;

    // `threads` encoders (at least one). Without `encode`, each frame is written as an image
    // file named by its job, and the image library must be initialised with "output" set for
    // as long as the object lives. With one thread, frames are encoded in their order.
    FrameWriters(int width, int height, int threads, Finished finished, Encode encode = {});
    ~FrameWriters(); // waits for and reports every frame handed over
    FrameWriters(const FrameWriters&) = delete;
    FrameWriters& operator=(const FrameWriters&) = delete;

    // The buffer of the next frame, width x height x 4 bytes, to be filled in file order.
    std::vector<std::uint8_t>& nextBuffer();
    // Hands the buffer of nextBuffer() over to be written as `name`, then reports every frame
    // that is done by now.
    void submit(int frame, float t, int percent, std::string name);
    // Waits for and reports every frame handed over.
    void finish();

    // Encoder threads for frames of `frameBytes`: the drawing thread keeps one core, the
    // encoders share the rest, and a few are enough to keep up with the drawing. Large frames
    // get fewer, so that the frames in flight (each buffered here and again inside the image
    // library) stay within about InFlightBytes.
    static int defaultThreads(std::size_t frameBytes);
    static constexpr std::size_t InFlightBytes = std::size_t{512} << 20;

  private:
    void work();
    void encode(std::size_t slot);
    void reportDone(bool wait);

    int width_;
    int height_;
    Finished finished_;
    Encode encode_;
    std::vector<FrameJob> slots_; // a ring: frames in submission order
    std::vector<bool> done_;
    std::size_t oldest_ = 0;         // first slot not yet reported
    std::size_t pending_ = 0;        // slots handed over and not yet reported
    std::vector<std::size_t> queue_; // slots waiting for an encoder, oldest first
    std::mutex lock_;
    std::condition_variable workAvailable_;
    std::condition_variable workDone_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Writes one frame through the image library in its order of calls: pixmillNew, the four image
// parameters, pixmillBegin, and when it gives 1 pixmillWrite and pixmillEnd; pixmillClose
// always. True when the file was written; otherwise `error` says why.
bool writeFrameImage(const std::string& name, int width, int height,
                     const std::vector<std::uint8_t>& pixels, std::string* error);
