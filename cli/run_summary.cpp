/*
 * Turns the counters of a simulation into the closing text of a run. The statsSince overloads
 * subtract a snapshot taken before the run from one taken after it; runSummaryText takes such a
 * difference inside a RunSummary and formats it as lines of name and value. The helpers at the top
 * fix the number format, the line ending and the text for an empty whole in one place each. No
 * state is kept and nothing is printed here.
 */
#include "cli/run_summary.h"

#include <cstdio>

namespace {

std::string number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string line(const char* name, const std::string& value) {
    return std::string(name) + ": " + value + "\n";
}

std::string count(long long value) {
    return std::to_string(value);
}

// A whole of zero, below zero or NaN fails the comparison and gives n/a, so a run without
// sub-steps never divides by zero. ratio(10, 4, 3) gives 2.500.
std::string ratio(double part, double whole, int decimals) {
    return whole > 0.0 ? number(part / whole, decimals) : "n/a";
}

} // namespace

SimulationStats statsSince(const SimulationStats& before, const SimulationStats& after) {
    // The values are matched to the members by position alone, so their order has to follow the
    // declaration of SimulationStats: members of one type that change places there would swap here
    // without an error. The two latest values describe a moment, not a sum, and come from the
    // later snapshot.
    return {after.subSteps - before.subSteps,
            after.passes - before.passes,
            after.halvings - before.halvings,
            after.passBoundHits - before.passBoundHits,
            after.bodySubSteps - before.bodySubSteps,
            after.asleepBodySubSteps - before.asleepBodySubSteps,
            after.shortenedPasses - before.shortenedPasses,
            after.islandSubSteps - before.islandSubSteps,
            after.latestIslands,
            after.latestLargestIsland,
            after.largestIsland, // of the whole run so far: a largest has no difference
            after.islandRedos - before.islandRedos,
            after.worldFallbacks - before.worldFallbacks,
            after.sharedIslandRounds - before.sharedIslandRounds};
}

ContactStats statsSince(const ContactStats& before, const ContactStats& after) {
    return {after.contactsResolved - before.contactsResolved,
            after.resolveBoundHits - before.resolveBoundHits,
            after.nonFiniteImpulses - before.nonFiniteImpulses};
}

std::string runSummaryText(const RunSummary& s) {
    const SimulationStats& sim = s.simulation;
    const double subSteps = static_cast<double>(sim.subSteps);
    std::string text;
    text += line("frames", count(s.frames));
    text += line("simulated seconds", number(s.simulatedSeconds, 6));
    text += line("wall seconds", number(s.wallSeconds, 6));
    // The same two times divided both ways: 10 simulated seconds in 2.5 wall seconds give 4.000,
    // then 0.250000.
    text += line("real-time factor", ratio(s.simulatedSeconds, s.wallSeconds, 3));
    text += line("wall seconds per simulated second", ratio(s.wallSeconds, s.simulatedSeconds, 6));
    text += line("sub-steps", count(sim.subSteps));
    // Passes and halvings are the islands' own, summed: per island sub-step is what one
    // island takes, whatever the number of islands beside it.
    const double islandSubSteps = static_cast<double>(sim.islandSubSteps);
    text += line("islands stepped",
                 count(sim.islandSubSteps) + " (" + ratio(islandSubSteps, subSteps, 3) +
                     " per sub-step, largest " + count(sim.largestIsland) + " bodies)");
    // 120 passes in 40 sub-steps with 80 island sub-steps print 3.000 here and 1.500 per island
    // sub-step further down.
    text += line("passes",
                 count(sim.passes) + " (" + ratio(sim.passes, subSteps, 3) + " per sub-step)");
    text += line("halvings",
                 count(sim.halvings) + " (" + ratio(sim.halvings, subSteps, 3) + " per sub-step)");
    text += line("passes shortened so that no body crosses another",
                 count(sim.shortenedPasses) + " (" + ratio(sim.shortenedPasses, subSteps, 3) +
                     " per sub-step)");
    text += line("passes per island sub-step", ratio(sim.passes, islandSubSteps, 3));
    text += line("halvings per island sub-step", ratio(sim.halvings, islandSubSteps, 3));
    text += line("contacts resolved", count(s.contacts.contactsResolved) + " (" +
                                          ratio(s.contacts.contactsResolved, subSteps, 3) +
                                          " per sub-step)");
    text += line("body sub-steps asleep",
                 count(sim.asleepBodySubSteps) + " (" +
                     ratio(sim.asleepBodySubSteps, static_cast<double>(sim.bodySubSteps), 3) +
                     " of those of bodies not fixed)");
    text += line("sub-steps that hit the pass bound", count(sim.passBoundHits));
    text += line("islands stepped again, a body having left its box",
                 count(sim.islandRedos) + " (sub-steps stepped as one world after all: " +
                     count(sim.worldFallbacks) + ")");
    text += line("resolutions that hit the round bound", count(s.contacts.resolveBoundHits));
    text += line("non-finite impulses refused", count(s.contacts.nonFiniteImpulses));
    return text;
}
