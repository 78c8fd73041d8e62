#include "bench/host_steal.h"

#include <fstream>
#include <string>
#include <unistd.h>

double hostStolenSeconds() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    // user nice system idle iowait irq softirq steal, in clock ticks
    unsigned long long field[8] = {};
    if (!(stat >> cpu) || cpu != "cpu")
        return 0.0;
    for (unsigned long long& value : field) {
        if (!(stat >> value))
            return 0.0;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    return ticks > 0 ? static_cast<double>(field[7]) / static_cast<double>(ticks) : 0.0;
}
