// Scenes that load but cannot run as written: check warns, and simulate and export print the
// same warnings before they start.
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/cli/scene_folder.h"

namespace {

// A fixed slab whose top face is at z = 0.
const std::string floorBody = "{ fixed = true; translate(0, 0, -0.5); scale(10, 10, 1);\n"
                              "body(\"box.geo\");\n}\n";

// The coordinates are pasted in as text, so the scene holds exactly the digits a case gives. y
// stays 0, and the braces put each box in a block of its own.
std::string boxAt(const char* x, const char* z) {
    return std::string("{ translate(") + x + ", 0, " + z + ");\nbody(\"box.geo\");\n}\n";
}

// Bodies are numbered from 0 in the order of the scene: the floor is 0 and the two overlapping
// boxes are 1 and 2.
const std::string overlapWarning =
    "scene.scn: warning: body 1 (\"box.geo\") and body 2 (\"box.geo\") overlap where they "
    "start: they are pushed apart over the first steps, not placed";

struct WarningCase {
    const char* what;
    std::string scene;
    std::vector<std::string> warnings;
};

// Fifteen boxes in one spot: 105 pairs, of which the first ten are named and the search
// stops at a hundred.
WarningCase pileInOneSpot() {
    WarningCase pile{"fifteen boxes in one spot", "", {}};
    for (int i = 0; i < 15; ++i)
        pile.scene += boxAt("0", "3");
    // The named pairs are the first ten in order, body 0 with each of bodies 1 to 10. With the
    // search ending at a hundred pairs, 90 remain to be summed up, and \"at least\" covers those
    // not looked at.
    for (int j = 1; j <= 10; ++j)
        pile.warnings.push_back("scene.scn: warning: body 0 (\"box.geo\") and body " +
                                std::to_string(j) +
                                " (\"box.geo\") overlap where they start: they are pushed "
                                "apart over the first steps, not placed");
    pile.warnings.push_back(
        "scene.scn: warning: at least 90 more pairs of bodies overlap where they start");
    return pile;
}

// Built at start-up from floorBody and overlapWarning, so it must stay below them in this file.
// The slab shows the box to have an edge of 1, so a centre at z = 0.5 just touches the floor, and
// centres 0.5 apart overlap. Floats near 300 are about 3e-5 apart, far more than the 2e-6 m moved
// per sub-step at 1 m/s. Near 3 they are about 2.4e-7 apart, eight of which make 1.9e-6, just
// under 2e-6: no warning.
const WarningCase cases[] = {
    {"two boxes overlapping beside an unrelated one",
     floorBody + boxAt("3", "2") + boxAt("3.5", "2") + boxAt("-3", "2"),
     {overlapWarning}},
    {"a box resting on the floor only touches it", floorBody + boxAt("0", "0.5"), {}},
    {"two fixed bodies may overlap: neither moves anyway",
     floorBody + "fixed = true;\n" + boxAt("0", "0"),
     {}},
    {"maxTimeStep below 1e-6 s",
     "maxTimeStep = 1e-7;\n" + boxAt("0", "3"),
     {"scene.scn: warning: maxTimeStep 1e-07 s is below 1e-06 s: float positions cannot "
      "advance by such sub-steps, and the motion is lost"}},
    {"maxTimeStep too small for positions far out",
     "maxTimeStep = 2e-6;\n" + boxAt("0", "300"),
     {"scene.scn: warning: maxTimeStep 2e-06 s is too small for float positions as far out as "
      "300 m: a body at 1 m/s would move by less than 8 steps of float resolution per "
      "sub-step"}},
    {"the same maxTimeStep near the origin", "maxTimeStep = 2e-6;\n" + boxAt("0", "3"), {}},
    pileInOneSpot(),
};

// Drops all other output, so that the comparison covers the wording, number and order of the
// warnings and nothing else.
std::vector<std::string> warningLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(text))
        if (line.find(": warning: ") != std::string::npos)
            lines.push_back(line);
    return lines;
}

TEST(SceneWarnings, CheckSimulateAndExportGiveTheSameWarnings) {
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFolder folder;
        folder.copyData("geometry/box.geo", "box.geo");
        // The program runs inside this folder and gets the bare name, which is why the expected
        // warnings begin with \"scene.scn\" and no path.
        folder.write("scene.scn", c.scene);

        // Warnings do not make check fail. It prints them on standard output, while simulate and
        // export below are read from the error stream.
        const CliRun check = runCli({"check", "scene.scn"}, folder.str());
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_EQ(warningLines(check.out), c.warnings) << check.out;

        const CliRun simulate =
            runCli({"simulate", "scene.scn", "--seconds", "0.04"}, folder.str());
        EXPECT_EQ(warningLines(simulate.err), c.warnings) << simulate.err;

        // The frame goes into the temporary folder as well, and is kept tiny because only the
        // warnings matter here.
        const CliRun exported = runCli({"export", "scene.scn", "--tend", "0.04", "--width", "8",
                                        "--height", "8", "--where", folder.str()},
                                       folder.str());
        EXPECT_EQ(warningLines(exported.err), c.warnings) << exported.err;
    }
}

TEST(SceneWarnings, TheSubStepGuardCountsBodies) {
    // 1 s in sub-steps of 2e-6 s is 500,000 sub-steps: fine for one body, more than the
    // guard allows for 300.
    SceneFolder folder;
    folder.copyData("geometry/box.geo", "box.geo");
    std::string many = "maxTimeStep = 2e-6;\n";
    // The boxes stand 2 apart with an edge of 1, so none overlap.
    for (int i = 0; i < 300; ++i)
        many += boxAt(std::to_string(2 * i).c_str(), "3");
    folder.write("many.scn", many);
    folder.write("one.scn", "maxTimeStep = 2e-6;\n" + boxAt("0", "3"));
    // 500,000 sub-steps times 300 bodies is 150 million, which the guard refuses before the run.
    const CliRun refused =
        runCli({"simulate", "many.scn", "--seconds", "1", "--step", "1"}, folder.str());
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.err.find("counted once for each of its 300 bodies"), std::string::npos)
        << refused.err;
    // The same sub-step with one body, but over 0.01 s: only 5,000 sub-steps, so the accepted run
    // also stays short.
    const CliRun accepted =
        runCli({"simulate", "one.scn", "--seconds", "0.01", "--step", "0.01"}, folder.str());
    EXPECT_EQ(accepted.status, 0) << accepted.err;
}

} // namespace
