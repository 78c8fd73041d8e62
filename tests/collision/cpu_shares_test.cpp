// Helpers keep to processors of their own: the shares never overlap, leave one free for the
// calling thread, go round the end of the list, and are none when there are too few.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "collision/cpu_shares.h"
#include "collision/worker_pool.h"

namespace {

using Shares = std::vector<std::vector<int>>;

TEST(CpuShares, DisjointRunsThatLeaveOneForTheCallerOrNone) {
    struct Case {
        const char* what;
        std::vector<int> allowed;
        int helpers;
        unsigned start;
        Shares shares;
    };
    const std::vector<int> fifteen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const Case cases[] = {
        {"two each, the last one free",
         fifteen,
         7,
         0,
         {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}}},
        {"the start turns with the process",
         fifteen,
         7,
         16,
         {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}}},
        {"round the end", {0, 1, 2, 3}, 3, 3, {{3}, {0}, {1}}},
        {"processors a mask left out stay out", {2, 5, 7, 9}, 1, 0, {{2, 5, 7}}},
        {"as many helpers as processors", {0, 1, 2, 3, 4, 5, 6, 7}, 8, 0, {}},
        {"a small machine", {0, 1}, 7, 0, {}},
        {"no helpers", fifteen, 0, 0, {}},
        {"nothing known of the processors", {}, 3, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::cpuShares(c.allowed, c.helpers, c.start), c.shares) << c.what;
}

#if defined(__linux__)
// A helper runs only on its share, from its first task on.
TEST(CpuShares, HelpersKeepToTheirShares) {
    const Shares shares = kit::helperCpus(2);
    if (shares.empty())
        GTEST_SKIP() << "too few processors to give helpers their own";
    kit::WorkerPool pool(3);
    std::vector<std::vector<int>> seen(3);
    pool.run(2, [&](int slot) {
        cpu_set_t set;
        CPU_ZERO(&set);
        ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof set, &set), 0);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set))
                seen[slot].push_back(cpu);
        }
    });
    for (int slot = 1; slot < 3; ++slot) {
        // A helper that came too late did not run. A share may run round the end of the
        // list; the mask reads in order.
        if (!seen[slot].empty()) {
            std::vector<int> share = shares[slot - 1];
            std::sort(share.begin(), share.end());
            EXPECT_EQ(seen[slot], share) << "helper " << slot;
        }
    }
}
#endif

} // namespace
