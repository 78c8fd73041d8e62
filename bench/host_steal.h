#pragma once

// Seconds of processor time that the host running this virtual machine has taken from its
// processors since boot, summed over them (the steal column of /proc/stat); 0 where the system
// does not say. On a shared host, threads are slowed by what it takes while they run, so
// benchmarks of threads report it beside their speed-ups.
double hostStolenSeconds();
