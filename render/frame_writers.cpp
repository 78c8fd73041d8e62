#include "render/frame_writers.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "images/pixmill.h"

bool writeFrameImage(const std::string& name, int width, int height,
                     const std::vector<std::uint8_t>& pixels, std::string* error) {
    const int image = pixmillNew(name.c_str(), 0, 1);
    bool written = false;
    if (image != 0) {
        int w = width;
        int h = height;
        int sampleType = 0;
        int numSamples = 4;
        pixmillSetParameter(image, "width", &w);
        pixmillSetParameter(image, "height", &h);
        pixmillSetParameter(image, "sampleType", &sampleType);
        pixmillSetParameter(image, "numSamples", &numSamples);
        if (pixmillBegin(image, 0) == 1) {
            const int wrote = pixmillWrite(image, 0, 0, width, height, pixels.data());
            const int ended = pixmillEnd(image);
            written = wrote != 0 && ended != 0;
        }
        // The close stands first so that an earlier failure cannot skip it; its own failure fails
        // the frame too.
        written = pixmillClose(image) != 0 && written;
    }
    if (!written) {
        const std::string reason = pixmillLastError();
        *error = reason.empty() ? name + ": the image library did not write it" : reason;
    }
    return written;
}

int FrameWriters::defaultThreads(std::size_t frameBytes) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const std::size_t perThread = 2 * std::max<std::size_t>(frameBytes, 1);
    // For 8192x4096 RGBA frames perThread is 256 MiB, so 512 MiB allows two encoders. Huge frames
    // can give 0 here, and an unknown core count gives -1 below; the clamp turns both into 1.
    const int byMemory = static_cast<int>(std::min<std::size_t>(InFlightBytes / perThread, 4));
    return std::clamp(std::min(cores - 1, byMemory), 1, 4);
}

FrameWriters::FrameWriters(int width, int height, int threads, Finished finished, Encode encode)
    : width_(width), height_(height), finished_(std::move(finished)), encode_(std::move(encode)) {
    threads = std::max(threads, 1);
    // Every encoder busy, one frame waiting for the next free encoder and one being drawn. A
    // single encoder taking frames in order (a video) keeps up only with a few more waiting,
    // to ride out its uneven pace, as many as fit in InFlightBytes.
    const std::size_t frameBytes =
        std::max<std::size_t>(static_cast<std::size_t>(width) * height * 4, 1);
    const std::size_t waiting =
        encode_ ? std::clamp<std::size_t>(InFlightBytes / frameBytes, 2, 6) : 2;
    const std::size_t buffers = static_cast<std::size_t>(threads) + waiting;
    slots_.resize(buffers);
    done_.assign(buffers, false);
    try {
        for (int i = 0; i < threads; ++i) {
            threads_.emplace_back([this] { work(); });
        }
    } catch (const std::system_error&) {
        // Fewer encoders than asked for; with none, submit writes each frame itself.
    }
}

FrameWriters::~FrameWriters() {
    // This can still run the callback, so whatever that uses must outlive this object.
    finish();
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

std::vector<std::uint8_t>& FrameWriters::nextBuffer() {
    if (pending_ == slots_.size()) {
        reportDone(true); // every buffer is taken: the oldest frame's file comes first
    }
    // With 6 slots, oldest_ 4 and pending_ 3 this is slot 1. It is not counted until submit, so a
    // second call before that gives the same buffer.
    FrameJob& job = slots_[(oldest_ + pending_) % slots_.size()];
    job.pixels.resize(static_cast<std::size_t>(width_) * height_ * 4);
    return job.pixels;
}

void FrameWriters::submit(int frame, float t, int percent, std::string name) {
    const std::size_t slot = (oldest_ + pending_) % slots_.size();
    // These fields need no lock, since encoders learn of the slot through queue_ below.
    FrameJob& job = slots_[slot];
    job.frame = frame;
    job.t = t;
    job.percent = percent;
    job.name = std::move(name);
    job.written = false;
    job.error.clear();
    {
        std::lock_guard guard(lock_);
        // vector<bool> packs neighbouring flags together, so even a write to one slot's flag needs
        // the lock.
        done_[slot] = false;
        queue_.push_back(slot);
        ++pending_;
    }
    if (threads_.empty()) {
        // Runs after the lock is released, because encode takes it again.
        encode(slot);
    } else {
        workAvailable_.notify_one();
    }
    reportDone(false);
}

void FrameWriters::finish() {
    while (pending_ > 0) {
        reportDone(true);
    }
}

// Reports the oldest frames that are done; with `wait`, waits until at least one is.
void FrameWriters::reportDone(bool wait) {
    while (pending_ > 0) {
        {
            std::unique_lock guard(lock_);
            if (wait) {
                workDone_.wait(guard, [this] { return done_[oldest_]; });
            } else if (!done_[oldest_]) {
                // Later frames that are already done wait behind this one, which keeps the reports
                // in order.
                return;
            }
        }
        wait = false;
        // The slot is the caller's again: no encoder touches a done slot.
        finished_(slots_[oldest_]);
        oldest_ = (oldest_ + 1) % slots_.size();
        --pending_;
    }
}

void FrameWriters::work() {
    for (;;) {
        std::size_t slot = 0;
        {
            std::unique_lock guard(lock_);
            workAvailable_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
            // Stopping alone does not end the thread: queued slots are encoded first.
            if (queue_.empty()) {
                return;
            }
            slot = queue_.front();
            queue_.erase(queue_.begin());
        }
        encode(slot);
    }
}

void FrameWriters::encode(std::size_t slot) {
    FrameJob& job = slots_[slot];
    try {
        job.written = encode_ ? encode_(job, &job.error)
                              : writeFrameImage(job.name, width_, height_, job.pixels, &job.error);
    } catch (const std::bad_alloc&) {
        // An encoder thread must not take the process down: the frame fails, the export goes on.
        job.written = false;
        job.error = job.name + ": out of memory while encoding";
    }
    {
        std::lock_guard guard(lock_);
        done_[slot] = true;
    }
    workDone_.notify_all();
}
