#include "render/frame_export_ahead.h"

#include <algorithm>
#include <system_error>

#include "render/frame_export.h"
#include "sim/simulation.h"

int SimulationAhead::slotsFor(int bodies) {
    const std::size_t bytes = sizeof(BodyState) * static_cast<std::size_t>(std::max(bodies, 1));
    // One being drawn and one being filled at the least.
    return static_cast<int>(std::clamp<std::size_t>(InFlightBytes / bytes, 2, 4));
}

SimulationAhead::SimulationAhead(Simulation& simulation, const FrameExportSettings& s,
                                 long long lastFrame)
    : simulation_(simulation), dTime_(s.dTime), tstart_(s.tstart), tend_(s.tend),
      firstFrame_(s.firstFrame), lastFrame_(lastFrame), warming_(s.tstart > 0.0f) {
    slots_.resize(static_cast<std::size_t>(slotsFor(simulation.bodyCount())));
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: next() simulates each frame itself, as it is asked for.
    }
}

SimulationAhead::~SimulationAhead() {
    stop();
}

void SimulationAhead::stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

const FrameStates* SimulationAhead::next() {
    if (!thread_.joinable()) {
        // Stepping inline: one slot is enough, the caller has given it back.
        if (stopping_ || ended_) {
            return nullptr;
        }
        if (!produce(&slots_.front())) {
            ended_ = true;
            return nullptr;
        }
        return &slots_.front();
    }
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return produced_ > consumed_ || ended_; });
    if (produced_ > consumed_) {
        return &slots_[static_cast<std::size_t>(consumed_ % static_cast<long long>(slots_.size()))];
    }
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    return nullptr;
}

void SimulationAhead::release() {
    {
        std::lock_guard guard(lock_);
        if (consumed_ < produced_) {
            ++consumed_;
        }
    }
    changed_.notify_all();
}

void SimulationAhead::run() {
    const long long capacity = static_cast<long long>(slots_.size());
    try {
        for (;;) {
            FrameStates* slot = nullptr;
            {
                std::unique_lock guard(lock_);
                changed_.wait(guard, [&] { return stopping_ || produced_ - consumed_ < capacity; });
                if (stopping_) {
                    break;
                }
                slot = &slots_[static_cast<std::size_t>(produced_ % capacity)];
            }
            // The slot is this thread's until it is counted as produced.
            if (!produce(slot)) {
                break;
            }
            {
                std::lock_guard guard(lock_);
                ++produced_;
            }
            changed_.notify_all();
        }
    } catch (...) {
        std::lock_guard guard(lock_);
        failure_ = std::current_exception();
    }
    {
        std::lock_guard guard(lock_);
        ended_ = true;
    }
    changed_.notify_all();
}

// Steps until the next drawing is due and fills `slot` with it; false when none is left or a
// stop was asked for. The order of steps and sums is that of the export loop.
bool SimulationAhead::produce(FrameStates* slot) {
    if (warming_) {
        simulation_.step(dTime_);
        t_ = t_ + dTime_;
        warming_ = !(t_ >= tstart_);
        fill(slot, true, -1);
        return true;
    }
    while (t_ < tend_ && n_ <= lastFrame_) {
        {
            std::lock_guard guard(lock_);
            if (stopping_) {
                return false;
            }
        }
        const long long n = n_++;
        simulation_.step(dTime_);
        t_ = t_ + dTime_;
        if (n >= firstFrame_) {
            fill(slot, false, n);
            return true;
        }
    }
    return false;
}

void SimulationAhead::fill(FrameStates* slot, bool warmUp, long long frame) const {
    slot->warmUp = warmUp;
    slot->frame = frame;
    slot->t = t_;
    slot->states.resize(simulation_.entries.size());
    for (std::size_t i = 0; i < simulation_.entries.size(); ++i) {
        slot->states[i] = *simulation_.entries[i].body->current;
    }
}
