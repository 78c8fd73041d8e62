/*
 * Splits the processors open to this process among helper threads and pins threads to them.
 * helperCpus passes the affinity mask, read as a list, to cpuShares; keepOnCpus acts on its
 * caller, so each thread must pin itself. Off Linux the lists are empty and pinning does nothing.
 */
#include "collision/cpu_shares.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace kit {

std::vector<int> allowedCpus() {
    std::vector<int> cpus;
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    }
#endif
    return cpus;
}

std::vector<std::vector<int>> cpuShares(std::span<const int> allowed, int helpers, unsigned start) {
    std::vector<std::vector<int>> shares;
    const std::size_t n = allowed.size();
    if (helpers <= 0 || n < static_cast<std::size_t>(helpers) + 1)
        return shares;
    // Taking one off first keeps a processor free: 8 allowed and 3 helpers give 7 / 3 = 2 each,
    // leaving 2 over.
    const std::size_t each = (n - 1) / static_cast<std::size_t>(helpers);
    std::size_t next = start % n;
    for (int h = 0; h < helpers; ++h) {
        std::vector<int>& share = shares.emplace_back();
        // next carries over between helpers; at most n - 1 steps in all mean no repeats. With n =
        // 8, start 7: indices {7,0}, {1,2}, {3,4}.
        for (std::size_t k = 0; k < each; ++k, next = (next + 1) % n)
            share.push_back(allowed[next]);
    }
    return shares;
}

std::vector<std::vector<int>> helperCpus(int helpers) {
#if defined(__linux__)
    const std::vector<int> allowed = allowedCpus();
    return cpuShares(allowed, helpers, static_cast<unsigned>(getpid()));
#else
    (void)helpers;
    return {};
#endif
}

void keepOnCpus(std::span<const int> cpus) {
#if defined(__linux__)
    // An empty share leaves the thread's affinity as it was.
    if (cpus.empty())
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus) {
        if (cpu >= 0 && cpu < CPU_SETSIZE)
            CPU_SET(cpu, &set);
    }
    pthread_setaffinity_np(pthread_self(), sizeof set, &set); // a refusal leaves it unpinned
#else
    (void)cpus;
#endif
}

} // namespace kit
