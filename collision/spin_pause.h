#pragma once

#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kit {

// One turn of a loop that waits for another thread: tells the processor so, which spares the
// memory system and the thread sharing the core.
inline void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Waits for another thread until `done()` holds: a few thousand paused turns, then yielding,
// so that a long wait (a big mesh, or a thread the system put aside) does not burn a core the
// system may want to give back to the thread waited for.
template <class Done> void spinUntil(Done done) {
    for (int spins = 0; !done(); ++spins) {
        if (spins < 4096)
            spinPause();
        else
            std::this_thread::yield();
    }
}

} // namespace kit
