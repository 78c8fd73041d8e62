// The kit's own pool: every piece of work is done exactly once whoever does it, helpers that
// wake late are called off without losing work, and the pool ends cleanly whatever its helpers
// were doing.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "collision/worker_pool.h"

namespace {

using kit::WorkerPool;

// Items taken from a shared counter, as the kit's pair loop takes its pairs: each is done once.
// Notes which thread ran each slot.
void shareItems(WorkerPool& pool, int helpers, std::vector<std::atomic<int>>& done,
                std::atomic<int>& slotsSeen, std::vector<std::thread::id>& threadOfSlot) {
    std::atomic<std::size_t> next{0};
    pool.run(helpers, [&](int slot) {
        slotsSeen.fetch_or(1 << slot);
        threadOfSlot[slot] = std::this_thread::get_id();
        for (std::size_t i = next.fetch_add(1); i < done.size(); i = next.fetch_add(1))
            done[i].fetch_add(1);
    });
}

// Work goes to the thread whose cache holds what it reads only if a helper's number stays
// the same from run to run, whichever helpers come first.
TEST(WorkerPool, EveryItemOnceByAsManyHelpersAsAskedEachUnderItsOwnNumber) {
    struct Case {
        int threads, helpers, items;
    };
    // One thread, helpers asked beyond the pool, none asked, more helpers than items, fewer
    // helpers asked than there are (more are offered than take part).
    for (Case c :
         {Case{1, 3, 50}, {4, 3, 1000}, {4, 9, 1000}, {8, 0, 100}, {8, 7, 2}, {8, 2, 1000}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.helpers << " helpers");
        WorkerPool pool(c.threads);
        std::vector<std::thread::id> firstThread(c.threads);
        for (int round = 0; round < 200; ++round) {
            std::vector<std::atomic<int>> done(c.items);
            std::atomic<int> slots{0};
            std::vector<std::thread::id> thread(c.threads);
            if (round % 3 == 1)
                pool.summon(c.helpers); // helpers told early may not change who does what
            shareItems(pool, c.helpers, done, slots, thread);
            for (int i = 0; i < c.items; ++i)
                ASSERT_EQ(done[i].load(), 1) << "round " << round << ", item " << i;
            ASSERT_TRUE(slots.load() & 1) << "the calling thread always takes part";
            ASSERT_EQ(slots.load() >> c.threads, 0) << "a slot beyond the pool's threads ran";
            const int helpersRan = __builtin_popcount(static_cast<unsigned>(slots.load()) >> 1);
            ASSERT_LE(helpersRan, std::min(c.helpers, c.threads - 1)) << "round " << round;
            for (int slot = 1; slot < c.threads; ++slot) {
                if (thread[slot] == std::thread::id{})
                    continue;
                if (firstThread[slot] == std::thread::id{})
                    firstThread[slot] = thread[slot];
                ASSERT_EQ(thread[slot], firstThread[slot]) << "slot " << slot << " moved";
            }
        }
    }
}

// The calling thread returns only once every helper that took its share has finished it:
// nothing the helpers write may arrive after run returns.
TEST(WorkerPool, RunReturnsAfterTheHelpersThatStarted) {
    WorkerPool pool(4);
    for (int round = 0; round < 300; ++round) {
        std::atomic<int> started{0}, finished{0};
        pool.run(3, [&](int slot) {
            started.fetch_add(1);
            if (slot != 0) // helpers are slow; the caller is quick and would leave first
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            finished.fetch_add(1);
        });
        ASSERT_EQ(started.load(), finished.load()) << "round " << round;
    }
}

// Helpers asleep after a pause wake for the next run, whether they were summoned before it, long
// enough before it to fall asleep again, or not at all; and a pool whose helpers sleep, spin,
// were just summoned or were never started ends without hanging.
TEST(WorkerPool, HelpersWakeAfterSleepingAndThePoolEnds) {
    struct Case {
        int pauseMs;      // between runs: 5 ms outlasts a helper's spin
        int summonBefore; // ms before a run that the helpers are summoned; -1: never
    };
    for (Case c : {Case{0, -1}, {5, -1}, {5, 0}, {0, 5}, {5, 5}}) {
        SCOPED_TRACE(testing::Message() << c.pauseMs << " ms pause, summoned " << c.summonBefore);
        WorkerPool pool(3);
        for (int round = 0; round < 5; ++round) {
            if (c.summonBefore >= 0) {
                pool.summon(2);
                std::this_thread::sleep_for(std::chrono::milliseconds(c.summonBefore));
            }
            std::atomic<int> slots{0};
            // The caller waits inside its share for both helpers: a helper that never wakes
            // hangs the test.
            pool.run(2, [&](int slot) {
                slots.fetch_or(1 << slot);
                while (slots.load() != 7)
                    std::this_thread::yield();
            });
            EXPECT_EQ(slots.load(), 7) << "round " << round;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
        }
    }
    WorkerPool unused(8);
    WorkerPool summoned(8);
    summoned.summon(7);
}

} // namespace
