#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "math/mat4.h"
#include "sim/body_state.h"

class ContactModel;

// What stepping by islands asks of a contact model: detection for one island of bodies at a
// time, several islands at once on worker threads. Pair keys are (first contactId << 32) |
// second contactId, first the smaller. Calls marked serial come from one thread between the
// islands' work; the others from the thread running the island, with that thread's worker
// number, and touch only the island's bodies and pairs.
class IslandDetection {
  public:
    virtual ~IslandDetection() = default;

    // How far apart (m) two bodies' boxes may be and the pair still be reported.
    virtual float reach() const = 0;
    // Worker threads, the calling one included.
    virtual int threads() const = 0;
    // Calls work(item, worker) once for every item in [0, count), taking items in order, on up
    // to threads() threads (on the calling one alone unless `share`); worker in [0, threads()).
    // Returns once every item is done, with the number of threads that took items.
    virtual int forEach(int count, bool share, const std::function<void(int, int)>& work) = 0;

    // Serial, before a sub-step's islands: the accepted states are those of the model.
    virtual void beginSubStep() = 0;
    // The island's pairs for the sub-step (keys sorted, each the pair of a body of the island
    // with one of the island or a fixed body).
    virtual void beginIsland(int worker, std::span<const std::uint64_t> pairs) = 0;
    // The body's tentative placement; any thread, for a body of its own island.
    virtual void place(int contactId, const Mat4* rotation, const BodyState* state) = 0;
    // detectContacts for the island, with `context`'s contact list, overlaps and settings.
    virtual int detect(int worker, ContactModel& context) = 0;
    virtual void endIsland(int worker) = 0;
    // Serial, after the sub-step's islands.
    virtual void endSubStep() = 0;
};
