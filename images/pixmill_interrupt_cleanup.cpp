#include "images/pixmill_interrupt_cleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace {

// Enough for every file an export or a CSV writer has open at once (one per encoder thread
// and a few queued), with room to spare.
constexpr int Slots = 64;
constexpr std::size_t PathBytes = 4096;
constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

enum SlotState : int { Free, Filling, Ready };

struct Slot {
    std::atomic<int> state{Free};
    char path[PathBytes];
};

Slot slots[Slots];
// Set by the first handler; creations in flight are counted so that it can wait for them.
std::atomic<bool> interrupted{false};
std::atomic<int> creating{0};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the states");
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets the flag");
static_assert(sizeof(sigset_t) <= sizeof(unsigned long long[16]), "room for a signal mask");

void onInterrupt(int signal) {
    interrupted.store(true);
    // A creation seen here finishes in a few system calls; one that starts after the flag was
    // set sees it and creates nothing.
    while (creating.load() > 0) {
        const timespec pause{0, 100000};
        nanosleep(&pause, nullptr);
    }
    removeRegisteredTempFiles();
    // SA_RESETHAND has put the default action back, and the signal is blocked while the
    // handler runs: it ends the process once the handler returns, with the status a shell
    // expects of it.
    std::raise(signal);
}

sigset_t interruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : Signals)
        sigaddset(&set, s);
    return set;
}

} // namespace

TempFileCreation::TempFileCreation() {
    const sigset_t block = interruptSignals();
    pthread_sigmask(SIG_BLOCK, &block, reinterpret_cast<sigset_t*>(blocked_));
    // Counted first, then the flag read: a handler that set the flag before this read waits
    // for the count to fall, and one that set it after waits for this creation to end.
    creating.fetch_add(1);
    allowed_ = !interrupted.load();
}

TempFileCreation::~TempFileCreation() {
    creating.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(blocked_), nullptr);
}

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
    action.sa_mask = interruptSignals(); // a second signal waits for the clean-up
    action.sa_flags = SA_RESETHAND;
    for (int s : Signals) {
        struct sigaction before {};
        if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(s, &action, nullptr);
    }
}
