// The closing report of `simulate`: counters of the run alone, islands beside passes and
// halvings, and the lines scripts read kept as they were.
#include "cli/run_summary.h"

#include <gtest/gtest.h>

namespace {

TEST(RunSummary, CountsTheRunAloneAndReportsItsIslands) {
    SimulationStats before, after;
    before.subSteps = 5;
    before.passes = 7;
    before.islandSubSteps = 9;
    before.islandRedos = 1;
    before.largestIsland = 4;
    after.subSteps = 15;
    after.passes = 52;
    after.halvings = 6;
    after.islandSubSteps = 39;
    after.islandRedos = 3;
    after.latestIslands = 2;
    after.latestLargestIsland = 5;
    after.largestIsland = 7;
    RunSummary summary;
    summary.simulation = statsSince(before, after);
    EXPECT_EQ(summary.simulation.subSteps, 10);
    EXPECT_EQ(summary.simulation.islandSubSteps, 30);
    EXPECT_EQ(summary.simulation.islandRedos, 2);
    EXPECT_EQ(summary.simulation.latestIslands, 2);       // as the run left them,
    EXPECT_EQ(summary.simulation.latestLargestIsland, 5); // not differences
    EXPECT_EQ(summary.simulation.largestIsland, 7);

    const std::string text = runSummaryText(summary);
    for (const char* line :
         {"islands stepped: 30 (3.000 per sub-step, largest 7 bodies)\n",
          "passes: 45 (4.500 per sub-step)\n", "halvings: 6 (0.600 per sub-step)\n",
          "passes per island sub-step: 1.500\n", "halvings per island sub-step: 0.200\n",
          "islands stepped again, a body having left its box: 2"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
}

} // namespace
