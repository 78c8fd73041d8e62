#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace kit {

// A few threads that help the calling thread with one piece of work at a time. A query of the
// kit lasts tens to hundreds of microseconds and the next one follows soon after, so a helper
// spins for a millisecond after its share and then sleeps on a futex: it neither yields in a
// loop (on a shared machine that slows the thread that does the real work) nor needs a system
// call to wake when the next query comes at once. A caller that knows work is coming summons
// the helpers first, so that those asleep wake while it gets the work ready. Helpers start
// when first asked for.
//
// Each helper keeps to processors of its own where there are enough of them. Left to itself,
// Linux would at times wake a helper on a processor where another one spins, and there it
// waited for the next tick, a millisecond, while the query it was to help waited for it: in
// pile1000 at 8 threads a fifth of the time the queries were shared went on such waits. Which
// processors a process's helpers take turns with its process id, so that several processes
// (an export split over one machine) do not all crowd the same ones.
class WorkerPool {
  public:
    // `threads` counts the calling thread: threads - 1 helpers at most.
    explicit WorkerPool(int threads);
    ~WorkerPool(); // waits for the helpers to end

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return threads_; }

    // Calls work(0) on the calling thread and work(h) on each of the first `helpers` helpers to
    // come (at most threads() - 1; more are asked than needed, so that one the system has put
    // aside does not keep its share from being taken). A helper's number h, from 1 to
    // threads() - 1, stays the same from run to run, so work can go to the thread whose cache
    // already holds what it reads. Returns once the calling thread's share is done and every
    // helper that took its share has finished; a helper that had not yet woken by then is
    // called off, so `work` must leave nothing undone for one that never runs. Returns false,
    // having done only work(0), when no helper could be started.
    template <class Work> bool run(int helpers, Work&& work) {
        Task task{&work, [](void* w, int slot) { (*static_cast<Work*>(w))(slot); }};
        return dispatch(helpers, task);
    }

    // Gets up to `helpers` helpers out of their sleep without work for them yet, so that they
    // are looking for it when the next run comes: a caller that knows that work is near (what
    // comes before it takes longer than a helper takes to wake) hides the waking behind it.
    // Helpers that are awake already stay so for another spell.
    void summon(int helpers);

  private:
    struct Task {
        void* work;
        void (*call)(void*, int);
    };
    struct Helper;

    bool dispatch(int helpers, const Task& task);
    bool start(int count);
    void serve(Helper* helper, int index);
    void wakeFrom(int index, int count); // wakes its children among the first `count` helpers

    int threads_;
    Task task_{};
    int offered_ = 0;              // helpers offered a seat at the present task
    std::atomic<int> summoned_{0}; // helpers asked to wake by the latest summon
    std::atomic<int> seats_{0};    // seats not yet taken
    std::vector<std::unique_ptr<Helper>> helpers_;
    std::vector<std::vector<int>> cpus_; // by helper: the processors it keeps to, if any
};

} // namespace kit
