#include "collision/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "collision/cpu_shares.h"
#include "collision/spin_pause.h"

namespace kit {
namespace {

enum State : std::uint32_t { Idle, Summoned, Offered, Running, Stop };

// How long a helper looks for more work before it sleeps: long enough to span the gaps between
// the queries of a step (impulses, integration: tens to hundreds of microseconds), so that the
// calling thread seldom has to wake one (a system call, and on a virtual machine an interrupt
// to another processor: tens of microseconds), short enough that a scene between frames
// leaves the cores alone. 250 us let most helpers fall asleep within a step of pile100.
constexpr auto kSpin = std::chrono::microseconds(1000);

} // namespace

struct WorkerPool::Helper {
    alignas(64) std::atomic<std::uint32_t> state{Idle};
    std::atomic<bool> sleeping{false};
    std::thread thread;
};

WorkerPool::WorkerPool(int threads)
    : threads_(std::max(threads, 1)), cpus_(helperCpus(threads_ - 1)) {
    // A summoned helper wakes others while the calling thread may be starting more: the list
    // must never move.
    helpers_.reserve(static_cast<std::size_t>(threads_ - 1));
}

WorkerPool::~WorkerPool() {
    for (auto& helper : helpers_) {
        helper->state.store(Stop);
        helper->state.notify_one();
    }
    for (auto& helper : helpers_)
        helper->thread.join();
}

bool WorkerPool::start(int count) {
    while (static_cast<int>(helpers_.size()) < count) {
        auto helper = std::make_unique<Helper>();
        const int slot = static_cast<int>(helpers_.size()) + 1;
        try {
            helper->thread = std::thread([this, h = helper.get(), slot] { serve(h, slot); });
        } catch (const std::system_error&) {
            break; // the machine gives no more threads: make do with those there are
        }
        helpers_.push_back(std::move(helper));
    }
    return !helpers_.empty();
}

bool WorkerPool::dispatch(int helpers, const Task& task) {
    helpers = std::clamp(helpers, 0, threads_ - 1);
    // Twice as many helpers as needed are offered a seat, and the first to come take them: a
    // helper that the system has put aside then holds up nothing while another is free.
    const int offered = std::min(2 * helpers, threads_ - 1);
    bool helped = helpers == 0 || start(offered);
    offered_ = std::min(offered, static_cast<int>(helpers_.size()));
    seats_.store(std::min(helpers, offered_));
    task_ = task;
    for (int i = 0; i < offered_; ++i)
        helpers_[i]->state.store(Offered);
    wakeFrom(0, offered_);
    task.call(task.work, 0);
    for (int i = 0; i < offered_; ++i) {
        Helper& h = *helpers_[i];
        std::uint32_t offered = Offered;
        if (h.state.compare_exchange_strong(offered, Idle))
            continue; // not awake yet: the work is done without it
        // It took its share: wait for it.
        spinUntil([&h] { return h.state.load(std::memory_order_acquire) == Idle; });
    }
    return helped;
}

// Waking a sleeping thread is a system call, and on a virtual machine an interrupt to another
// processor besides: tens of microseconds that the calling thread would spend before it gets to
// its own share. So the calling thread wakes only the first helper, and helper s the helpers
// 2s and 2s + 1: those asleep wake in a tree.
void WorkerPool::wakeFrom(int index, int count) {
    const int first = index == 0 ? 1 : 2 * index;
    const int last = index == 0 ? 1 : 2 * index + 1;
    for (int next = first; next <= std::min(last, count); ++next) {
        Helper& h = *helpers_[next - 1];
        if (h.sleeping.load())
            h.state.notify_one();
    }
}

void WorkerPool::summon(int helpers) {
    helpers = std::clamp(helpers, 0, threads_ - 1);
    if (helpers == 0 || !start(helpers))
        return;
    helpers = std::min(helpers, static_cast<int>(helpers_.size()));
    summoned_.store(helpers);
    for (int i = 0; i < helpers; ++i) {
        std::uint32_t idle = Idle;
        helpers_[i]->state.compare_exchange_strong(idle, Summoned);
    }
    wakeFrom(0, helpers);
}

void WorkerPool::serve(Helper* helper, int index) {
    if (index - 1 < static_cast<int>(cpus_.size()))
        keepOnCpus(cpus_[index - 1]);
    std::atomic<std::uint32_t>& state = helper->state;
    for (;;) {
        std::uint32_t seen = state.load(std::memory_order_acquire);
        const auto until = std::chrono::steady_clock::now() + kSpin;
        for (int spins = 1; seen == Idle; ++spins) {
            spinPause();
            seen = state.load(std::memory_order_acquire);
            if (seen == Idle && spins % 64 == 0 && std::chrono::steady_clock::now() > until)
                break;
        }
        if (seen == Idle) {
            // The caller looks at `sleeping` after it offers work, and this thread looks at
            // the state after it says it sleeps: one of the two sees the other.
            helper->sleeping.store(true);
            for (seen = state.load(); seen == Idle; seen = state.load())
                state.wait(Idle);
            helper->sleeping.store(false);
        }
        if (seen == Stop)
            return;
        if (seen == Summoned) {
            // Awake now, with nothing to do yet: wake the next ones and look for work for
            // another spell. A run that comes meanwhile has replaced Summoned by Offered.
            wakeFrom(index, summoned_.load());
            state.compare_exchange_strong(seen, Idle);
            continue;
        }
        std::uint32_t offered = Offered;
        if (seen != Offered || !state.compare_exchange_strong(offered, Running))
            continue; // called off before it woke
        wakeFrom(index, offered_);
        if (seats_.fetch_sub(1) > 0)
            task_.call(task_.work, index);
        state.store(Idle, std::memory_order_release);
    }
}

} // namespace kit
