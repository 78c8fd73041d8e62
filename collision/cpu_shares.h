#pragma once

#include <span>
#include <vector>

namespace kit {

// The processors this process may run on, in order (empty where the system does not say).
std::vector<int> allowedCpus();

// Splits `allowed` into `helpers` disjoint runs of equal length, the first beginning at
// allowed[start % size] and each going on where the last ended (round to the beginning),
// leaving at least one processor in none of them for the thread that calls on the helpers.
// Empty when there are too few processors for that: helpers then go wherever the system puts
// them.
std::vector<std::vector<int>> cpuShares(std::span<const int> allowed, int helpers, unsigned start);

// The shares of this process's allowed processors for `helpers` helpers, beginning at one that
// the process id picks: several processes on one machine then seldom crowd the same ones.
std::vector<std::vector<int>> helperCpus(int helpers);

// Keeps the calling thread on `cpus`; does nothing where that cannot be asked for.
void keepOnCpus(std::span<const int> cpus);

} // namespace kit
