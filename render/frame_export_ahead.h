#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/body_state.h"

class Simulation;
struct FrameExportSettings;

// The body states one drawing of an export needs, as the simulation had them when it was due.
struct FrameStates {
    bool warmUp = false;           // a warm-up drawing: drawn, never read back or written
    long long frame = 0;           // number in the file name; -1 for a warm-up drawing
    float t = 0.0f;                // simulated seconds since the export began
    std::vector<BodyState> states; // one per body, in entry order
};

// Steps a simulation through an export's warm-up and frames on a thread of its own, so that
// the caller draws one frame while the next ones are simulated. The steps, and the float sums
// of t, are the same as in a loop that simulates and draws in turn, so every state drawn is
// bit for bit the one that loop would draw. Memory stays bounded: a few slots of states
// circulate, and the simulation waits when the drawing falls behind.
//
// While the object steps, nothing else may touch the simulation's bodies or contact model;
// reading the pieces of its entries is safe, since stepping leaves them alone.
class SimulationAhead {
  public:
    // Frames up to `lastFrame` (in file numbering) are simulated; those before
    // settings.firstFrame only move the simulation on and are not handed over.
    SimulationAhead(Simulation& simulation, const FrameExportSettings& settings,
                    long long lastFrame);
    ~SimulationAhead(); // stops and waits for the stepping thread
    SimulationAhead(const SimulationAhead&) = delete;
    SimulationAhead& operator=(const SimulationAhead&) = delete;

    // The next drawing's states, waiting for them; null when the export has no more. The
    // states stay valid until release(). Rethrows what stepping threw, once the drawings
    // before it have been handed over.
    const FrameStates* next();
    // Gives the slot of the last next() back for later frames.
    void release();
    // Ends the stepping before its next step and waits for it.
    void stop();
    // Simulated seconds advanced in all; final once next() has given null or after stop().
    float t() const { return t_; }

    // Slots for states of `bodies` bodies: enough to ride out frames that take unequal time,
    // fewer for huge scenes, so that the slots stay within about InFlightBytes.
    static int slotsFor(int bodies);
    static constexpr std::size_t InFlightBytes = std::size_t{64} << 20;

  private:
    void run();
    bool produce(FrameStates* slot);
    void fill(FrameStates* slot, bool warmUp, long long frame) const;

    Simulation& simulation_;
    const float dTime_;
    const float tstart_;
    const float tend_;
    const long long firstFrame_;
    const long long lastFrame_;
    float t_ = 0.0f;
    bool warming_;
    long long n_ = 0; // the next frame's number

    std::vector<FrameStates> slots_; // a ring: drawings in order
    long long produced_ = 0;
    long long consumed_ = 0;
    bool ended_ = false; // no more drawings will be produced
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_; // none: next() steps on the caller's thread
};
