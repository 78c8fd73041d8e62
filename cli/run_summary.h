#pragma once

#include <string>

#include "sim/contact_stats.h"
#include "sim/simulation.h"

// How a simulate run went, for its closing report.
struct RunSummary {
    long long frames = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0; // spent advancing, s
    SimulationStats simulation;
    ContactStats contacts;
};

// Counters of a run: the difference between the stats after and before it.
SimulationStats statsSince(const SimulationStats& before, const SimulationStats& after);
ContactStats statsSince(const ContactStats& before, const ContactStats& after);

// One "name: value" line each: frames, simulated and wall seconds, the real-time factor
// (simulated seconds per wall second) and its inverse, and the stepping and contact counters,
// with the passes, halvings and contacts per sub-step.
std::string runSummaryText(const RunSummary& summary);
