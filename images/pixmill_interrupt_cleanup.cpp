#include "images/pixmill_interrupt_cleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// Enough for every file an export or a CSV writer has open at once (one per encoder thread
// and a few queued), with room to spare.
constexpr int Slots = 64;
constexpr std::size_t PathBytes = 4096;

enum SlotState : int { Free, Filling, Ready };

struct Slot {
    std::atomic<int> state{Free};
    char path[PathBytes];
};

Slot slots[Slots];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the states");

void onInterrupt(int signal) {
    removeRegisteredTempFiles();
    // SA_RESETHAND has put the default action back: the signal ends the process once the
    // handler returns, with the status a shell expects of it.
    std::raise(signal);
}

} // namespace

int registerTempFile(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length >= PathBytes) {
        return -1;
    }
    for (int i = 0; i < Slots; ++i) {
        int expected = Free;
        if (slots[i].state.compare_exchange_strong(expected, Filling)) {
            std::memcpy(slots[i].path, path, length + 1);
            slots[i].state.store(Ready);
            return i;
        }
    }
    return -1;
}

void unregisterTempFile(int slot) {
    if (slot >= 0 && slot < Slots) {
        slots[slot].state.store(Free);
    }
}

void removeRegisteredTempFiles() {
    for (Slot& slot : slots) {
        if (slot.state.load() == Ready) {
            ::unlink(slot.path);
        }
    }
}

void removeTempFilesOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
