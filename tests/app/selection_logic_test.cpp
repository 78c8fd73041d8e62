// What the viewer's panels read from a simulation, and the view presets: axis views, the
// rotation pivot, the body report, the plot series, the key table and a mesh on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/axis_views.h"
#include "app/body_report.h"
#include "app/key_table.h"
#include "app/mesh_scene.h"
#include "app/navigation.h"
#include "app/plot_series.h"
#include "sim/swift_contact_model.h"
#include "tests/sim/cube_bodies.h"

namespace {

// Takes the point by value so that callers can pass temporaries and constants, while the matrix
// function wants addresses.
Vec3 turned(const Mat4& m, Vec3 v) {
    Vec3 out;
    mat4TransformPoint(&out, &m, &v);
    return out;
}

// Checks each component on its own, so the tolerance is not a distance; a tolerance of 0 asks for
// equal values.
void expectNear(Vec3 a, Vec3 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Each axis view looks along its axis (eye -z) with the named world direction up on screen.
TEST(AxisViews, LookAlongTheirAxesWithTheWorldsUpOnScreen) {
    const struct {
        AxisView view;
        Vec3 forward, up;
    } cases[] = {
        {AxisView::Front, {0, 1, 0}, {0, 0, 1}}, {AxisView::Back, {0, -1, 0}, {0, 0, 1}},
        {AxisView::Left, {1, 0, 0}, {0, 0, 1}},  {AxisView::Right, {-1, 0, 0}, {0, 0, 1}},
        {AxisView::Top, {0, 0, -1}, {0, 1, 0}},  {AxisView::Bottom, {0, 0, 1}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        const Mat4 r = axisViewRotation(c.view);
        expectNear(turned(r, c.forward), {0, 0, -1}, 1e-6f, "the axis runs into the screen");
        expectNear(turned(r, c.up), {0, 1, 0}, 1e-6f, "up is up");
        Vec3 right;
        // Forward × up is the direction to the right on screen: for Front, y × z = x. A mirrored
        // matrix could pass the two checks above, but would send this vector to -x.
        vec3Cross(&right, &c.forward, &c.up);
        expectNear(turned(r, right), {1, 0, 0}, 1e-6f, "a right-handed turn, no mirror");
    }
}

TEST(Navigation, RotateAboutAPivotKeepsItWhereItWasOnScreen) {
    ViewNavigation view;
    view.viewWidth = 400;
    view.viewHeight = 300;
    view.pivot = Vec3{2, 1, -1};
    // Captures the view by reference, so each call uses the rotation and translation of that
    // moment; a copy would miss the drag.
    const auto eyeOf = [&view](Vec3 p) {
        Vec3 e = turned(view.viewRotation, p);
        vec3AddTo(&e, &view.viewTranslation);
        return e;
    };
    const Vec3 before = eyeOf(*view.pivot);
    navigationPress(&view, 100, 100, NavigateRotate);
    navigationDrag(&view, 180, 140);
    // A drag that did nothing would also leave the pivot in place, so the turn itself is checked
    // first.
    EXPECT_NE(view.viewRotation[0], 1.0f) << "it turned";
    expectNear(eyeOf(*view.pivot), before, 1e-5f, "the pivot stays put");
    // Returning to the press point has to restore the starting translation, so a drag is measured
    // from the press and leaves nothing behind from the positions in between.
    navigationDrag(&view, 100, 100);
    expectNear(view.viewTranslation, {0, 0, -13}, 1e-5f, "back at the press, back to the view");
}

// A floor and a cube resting on it, then one falling onto it from above.
struct RestingCube {
    RestingCube() {
        // The simulation takes ownership of the model, so the plain pointer is saved before the
        // move; it is needed to build the bodies and is valid only as long as `sim` lives.
        auto owned = std::make_unique<SwiftContactModel>();
        model = owned.get();
        sim = std::make_unique<Simulation>(std::move(owned));
        addNumbered(sim.get(), floorBody(model));
        // Half the cube's edge plus a gap of 0.0005 puts it just above the floor. It is added
        // second, which makes it body 1 and the floor body 0 in the calls below.
        cube = addNumbered(sim.get(), cubeBody(model, Vec3{1, 2, 0.5f + 0.0005f}, 2.0f));
        // 200 steps of 0.01 s let the cube settle for 2 s, so contacts and impulses are there to
        // be read.
        for (int i = 0; i < 200; ++i) {
            sim->advance(0.01f);
        }
    }
    SwiftContactModel* model;
    std::unique_ptr<Simulation> sim;
    RigidBody* cube;
};

TEST(BodyReport, ReadsMassMotionAndTheContactsPushingIntoTheBody) {
    RestingCube scene;
    const BodyReport r = reportBody(*scene.sim, 1);
    EXPECT_EQ(r.mass, 2.0f);
    EXPECT_FALSE(r.fixed);
    // A unit cube of 2 kg: m / 6 about every axis.
    for (float moment : r.principal) {
        EXPECT_NEAR(moment, 2.0f / 6.0f, 1e-4f);
    }
    // No tolerance here: the report must copy the state, not recompute it.
    expectNear(r.position, scene.cube->current->position, 0.0f, "position as simulated");
    const Vec3& v = scene.cube->current->velocity;
    // The energy of motion is ½mv² plus ½ω·L. Using the angular momentum L avoids turning the
    // inertia tensor into world space. The expected value is worked out in double, and the report
    // has to match it to a few units in the last place.
    EXPECT_DOUBLE_EQ(r.kineticEnergy, 0.5 * 2.0 * vec3Dot(&v, &v) +
                                          0.5 * vec3Dot(&scene.cube->current->angularVelocity,
                                                        &scene.cube->current->angularMomentum));
    ASSERT_FALSE(r.contacts.empty()) << "it rests on the floor";
    float pushed = 0.0f;
    for (const ContactReport& c : r.contacts) {
        EXPECT_EQ(c.other, 0);
        EXPECT_NEAR(c.normal.z, 1.0f, 1e-3f) << "from the floor up into the cube";
        EXPECT_LT(std::fabs(c.gap), 0.002f);
        // Only the sum is checked, since a single corner may carry no impulse while the others
        // hold the cube.
        pushed += c.impulse;
    }
    EXPECT_GT(pushed, 0.0f) << "the floor holds it up with impulses";
    const BodyReport floor = reportBody(*scene.sim, 0);
    EXPECT_TRUE(floor.fixed);
    EXPECT_EQ(floor.kineticEnergy, 0.0);
    ASSERT_FALSE(floor.contacts.empty());
    // The normal points into the body reported on, so the same contact has the opposite sign when
    // asked for from the floor's side.
    EXPECT_NEAR(floor.contacts.front().normal.z, -1.0f, 1e-3f) << "seen from the floor: down";
}

TEST(BodyReport, PrincipalMomentsAndAnglesOfTurnedTensorsAndQuaternions) {
    // diag(1, 2, 3) turned 30 degrees about z keeps its moments.
    Mat4 r, rt, d, tmp, inertia;
    // Builds R·D·Rᵀ, which has the same eigenvalues as D, so the moments must come back as 1, 2
    // and 3, in ascending order.
    mat4Rotation(&r, 0, 0, 1, 30);
    mat4Transpose(&rt, &r);
    mat4Scale(&d, 1, 2, 3);
    mat4Multiply(&tmp, &r, &d);
    mat4Multiply(&inertia, &tmp, &rt);
    const auto moments = principalMoments(inertia);
    EXPECT_NEAR(moments[0], 1.0f, 1e-5f);
    EXPECT_NEAR(moments[1], 2.0f, 1e-5f);
    EXPECT_NEAR(moments[2], 3.0f, 1e-5f);
    // A quaternion holds half the angle, so 40 degrees is entered as 20 degrees in radians. The
    // arrays are ordered w, x, y, z, and the angles come back in degrees with the turn about z
    // first and the one about x last.
    const float half = 0.5f * 40.0f * 3.14159265f / 180.0f;
    const float aboutZ[4] = {std::cos(half), 0, 0, std::sin(half)};
    const float aboutX[4] = {std::cos(half), std::sin(half), 0, 0};
    expectNear(quaternionAngles(aboutZ), {40, 0, 0}, 1e-3f, "yaw");
    expectNear(quaternionAngles(aboutX), {0, 0, 40}, 1e-3f, "roll");
}

TEST(PlotSeries, SamplesEnergiesAndStepsKeepsTheLastSecondsAndWritesThem) {
    RestingCube scene;
    // Taken after the cube has settled and before the next advance, so the sample covers only the
    // sub-steps of that last 0.05 s.
    PlotCounters counters{scene.sim->stats.subSteps, scene.sim->stats.passes,
                          scene.sim->stats.halvings};
    scene.sim->advance(0.05f);
    const PlotSample s = samplePlot(*scene.sim, 1, 2.05, &counters);
    const BodyState& state = *scene.cube->current;
    EXPECT_NEAR(s.potential, 2.0 * 9.8 * state.position.z, 1e-5) << "the fixed floor has none";
    EXPECT_DOUBLE_EQ(s.height, state.position.z);
    EXPECT_NEAR(s.speed, std::sqrt(vec3Dot(&state.velocity, &state.velocity)), 1e-9);
    EXPECT_GE(s.passes, 1.0) << "at least one pass per sub-step";
    EXPECT_EQ(counters.subSteps, scene.sim->stats.subSteps);
    // Index -1 means no selected body, which makes the height NaN. The earlier sample brought the
    // counters up to date, so there are no new sub-steps, and the average must be 0 instead of a
    // division by zero.
    EXPECT_TRUE(std::isnan(samplePlot(*scene.sim, -1, 2.1, &counters).height));
    EXPECT_EQ(samplePlot(*scene.sim, -1, 2.1, &counters).passes, 0.0) << "no sub-step since";

    PlotSeries series;
    series.setWindow(1.0);
    // The times run from 0 to 3.0 and the window is 1 s, so 2.0 to 3.0 stays: 11 samples, both
    // ends included.
    for (int i = 0; i <= 30; ++i) {
        PlotSample p;
        p.t = i * 0.1;
        series.add(p);
    }
    EXPECT_DOUBLE_EQ(series.samples().front().t, 2.0);
    EXPECT_EQ(series.samples().size(), 11u);
    // A time before the last one means that the run was restarted, so the old samples are dropped
    // and only the new one is left.
    PlotSample earlier;
    earlier.t = 0.5; // after a reset
    series.add(earlier);
    EXPECT_EQ(series.samples().size(), 1u);

    // Only three fields are set, so the row also fixes how the rest is written: two columns stay
    // empty and the others are 0.
    std::deque<PlotSample> rows(1);
    rows[0].t = 0.25;
    rows[0].kinetic = 3;
    rows[0].passes = 1.5;
    EXPECT_EQ(plotCsv(rows), std::string(PlotCsvHeader) + "\n0.25,3,0,,,1.5,0\n");
}

// The README's table of keys is the one Help > Keys shows.
TEST(KeyTable, IsTheReadmesTable) {
    std::ifstream readme(KESTREL_SOURCE_DIR "/README.md");
    ASSERT_TRUE(readme.good());
    std::stringstream text;
    text << readme.rdbuf();
    for (const KeyRow& row : keyTable()) {
        // The match is literal, with one space on each side of a cell, so README columns padded
        // for alignment would not be found.
        const std::string line = std::string("| ") + row.keys + " | " + row.does + " |";
        EXPECT_NE(text.str().find(line), std::string::npos) << line;
    }
}

TEST(MeshScene, RestsTheBodyOnAFloorWideEnoughUnderTheDefaultLight) {
    // The centre in x and y is (1.5, 3) and the bottom is at z = 3, so the shift is (-1.5, -3,
    // -2.998), which leaves a gap of 0.002 above the floor.
    const MeshPlacement small = placeOnFloor({{1, 2, 3}, {2, 4, 4}});
    expectNear(small.shift, {-1.5f, -3.0f, 0.002f - 3.0f}, 1e-6f, "centred, resting on z = 0");
    EXPECT_EQ(small.floorScale, 1.0f);
    EXPECT_FLOAT_EQ(placeOnFloor({{0, 0, 0}, {100, 10, 10}}).floorScale, 15.0f);

    // Without a placement the text holds the body but no floor; the mesh's folder goes on the
    // inpath and the body is named by file name alone.
    const auto alone = meshSceneText("/m/torus.obj", std::nullopt);
    ASSERT_TRUE(alone);
    EXPECT_NE(alone->find("inpath = \"/m;"), std::string::npos);
    EXPECT_NE(alone->find("body(\"torus.obj\");"), std::string::npos);
    EXPECT_EQ(alone->find("floor.geo"), std::string::npos);
    const auto placed = meshSceneText("/m/torus.obj", small);
    ASSERT_TRUE(placed);
    EXPECT_NE(placed->find("light("), std::string::npos);
    // The floor has to be written before the mesh, since the order in the text decides which one
    // becomes body 0.
    EXPECT_LT(placed->find("fixed = true"), placed->find("translate(-1.5, -3, -2.998)"));
    EXPECT_FALSE(meshSceneText("/m/a;b.obj", small));
}

} // namespace
