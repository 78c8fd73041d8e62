// Fit All, picking a body under the pointer, and the recent-scene list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/body_pick.h"
#include "app/mesh_scene.h"
#include "app/recent_files.h"
#include "app/scene_paths.h"
#include "app/view_fit.h"
#include "render/view.h"
#include "sim/rigid_body.h"
#include "sim/simulation.h"
#include "tests/render/export_scene.h"

namespace {

// Bodies with the given box centres and half sizes, placed as the loader places them.
std::unique_ptr<Simulation> boxes(std::initializer_list<std::pair<Vec3, float>> list) {
    // Bodies are added in list order, and the picking tests count on it: the `entry` they expect
    // is the box's index in this list.
    auto sim = std::make_unique<Simulation>();
    for (const auto& [centre, half] : list) {
        auto pieces = std::make_unique<GeometryList>();
        pieces->append(colouredBox(centre, half, {1, 1, 1}));
        sim->addBody(std::make_unique<RigidBody>(sim->contactModel.get(), std::move(pieces), 1.0f));
    }
    return sim;
}

// Where a world point lands in normalised device coordinates of a width x height view.
Vec3 projected(const Mat4& rotation, const Vec3& t, Vec3 p, int width, int height) {
    // The rotation comes first and the translation second, in eye space. The eye looks down its
    // own -z, so the depth is the negated z and is positive in front of it.
    Vec3 eye;
    mat4TransformPoint(&eye, &rotation, &p);
    vec3AddTo(&eye, &t);
    const float depth = -eye.z;
    // Similar triangles bring x and y onto the near plane, and dividing by that plane's half
    // extents puts the view's edges at -1 and 1. The third component stays the plain distance in
    // front of the eye, so callers can compare it with FrustumNear. The point must not lie at
    // depth 0.
    return {eye.x * FrustumNear / depth / frustumHalfWidth(width, height),
            eye.y * FrustumNear / depth / FrustumHalfHeight, depth};
}

TEST(FitAll, EveryBoxCornerLandsInsideTheViewAndTheRotationStays) {
    auto sim = boxes({{{-3, 0, 1}, 1.0f}, {{4, 2, 0.5f}, 0.5f}, {{0, 0, -0.5f}, 0.5f}});
    Mat4 rotation;
    mat4Rotation(&rotation, 1.0f, 0.3f, 0.0f, -60.0f);
    const std::vector<WorldBox> found = bodyBoxes(*sim);
    ASSERT_EQ(found.size(), 3u);
    // Centre minus or plus half size: -3 - 1 = -4 for the first box, 2 + 0.5 = 2.5 for the second.
    EXPECT_NEAR(found[0].min.x, -4.0f, 1e-5f);
    EXPECT_NEAR(found[1].max.y, 2.5f, 1e-5f);
    struct Shape {
        int width, height;
    };
    // One view is wider than tall and the other narrower, so each direction gets its turn at being
    // the tight one.
    for (const Shape s : {Shape{640, 480}, Shape{300, 900}}) {
        const auto t = fitAllTranslation(rotation, found, s.width, s.height);
        ASSERT_TRUE(t.has_value());
        float widest = 0.0f;
        for (const WorldBox& b : found) {
            // The low three bits of i choose max or min for x, y and z: i = 5 is max x, min y, max
            // z.
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                                  (i & 4) ? b.max.z : b.min.z};
                const Vec3 p = projected(rotation, *t, corner, s.width, s.height);
                // A corner behind the eye has a negative depth, and the division could still bring
                // its x and y between -1 and 1, so the depth is checked by itself.
                EXPECT_GT(p.z, FrustumNear);
                EXPECT_LE(std::fabs(p.x), 1.0f) << s.width << "x" << s.height;
                EXPECT_LE(std::fabs(p.y), 1.0f) << s.width << "x" << s.height;
                widest = std::max({widest, std::fabs(p.x), std::fabs(p.y)});
            }
        }
        // Without this lower bound a fit that merely stood very far away would pass too.
        EXPECT_GT(widest, 0.5f) << "the scene fills a good part of the view";
    }
}

TEST(FitAll, TheEyeDistanceIsTheSphereAgainstTheNarrowerSide) {
    // One box of half size 1: a sphere of radius sqrt(3) at the origin.
    const std::vector<WorldBox> one = {{{-1, -1, -1}, {1, 1, 1}}};
    const float r = std::sqrt(3.0f);
    // Square view: half-angle 45 degrees. Twice as tall as wide: tan = 0.5.
    const auto square = fitAllTranslation(Mat4{}, one, 400, 400);
    const auto tall = fitAllTranslation(Mat4{}, one, 200, 400);
    ASSERT_TRUE(square && tall);
    // The sphere touches the view's side planes at distance r / sin(half-angle). At 45 degrees
    // that is sqrt(3) * sqrt(2), about 2.449. With tan = 0.5 the sine is 1 / sqrt(5), which gives
    // sqrt(3) * sqrt(5), about 3.873. The translation is negative because it moves the scene away
    // from the eye along -z.
    EXPECT_NEAR(square->z, -r * std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(tall->z, -r * std::sqrt(5.0f), 1e-4f);
    EXPECT_EQ(square->x, 0.0f);
    EXPECT_FALSE(fitAllTranslation(Mat4{}, {}, 400, 400).has_value()) << "no bodies, no fit";
}

TEST(Picking, TheRayThroughThePointerHitsTheNearestBodyAtItsSurface) {
    // Box 1 stands straight behind box 0 on the view axis, so a ray down the middle passes through
    // both and has to choose.
    auto sim = boxes({{{0, 0, 0}, 1.0f}, {{0, 0, -4}, 1.0f}, {{3, 0, 0}, 0.5f}});
    ViewNavigation view;
    view.viewWidth = 200;
    view.viewHeight = 100;
    const WorldRay centre = pointerRay(view, 100, 50);
    // With no rotation, a view translation of -13 along z is the same as an eye at world z = 13.
    EXPECT_NEAR(centre.origin.z, 13.0f, 1e-5f);
    const auto front = pickBody(*sim, centre);
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->entry, 0) << "the nearer of the two boxes on the axis";
    // The near face of box 0 is at z = 0 + 1. The body is unturned and centred on the origin, so
    // the local and the world point agree.
    EXPECT_NEAR(front->worldPoint.z, 1.0f, 1e-3f);
    EXPECT_NEAR(front->localPoint.z, 1.0f, 1e-3f);

    // The small box at x = 3 appears right of centre: 3 / 13 of the half width at distance 13.
    const int x = static_cast<int>(100 + 100 * (3.0f / 12.5f) / (2.0f * FrustumHalfHeight / 0.1f));
    // The sum for x uses 12.5 because the box's near face is at z = 0.5, and twice the half height
    // because this view is twice as wide as tall.
    const auto side = pickBody(*sim, pointerRay(view, x, 50));
    ASSERT_TRUE(side.has_value());
    EXPECT_EQ(side->entry, 2);
    EXPECT_FALSE(pickBody(*sim, pointerRay(view, 2, 2)).has_value()) << "a corner hits nothing";
}

TEST(Picking, ThePlaneFacingTheEyeFollowsTheViewRotation) {
    ViewNavigation view;
    view.viewWidth = 101; // pixel 50 is the very centre
    view.viewHeight = 101;
    mat4Rotation(&view.viewRotation, 0.0f, 1.0f, 0.0f, 90.0f);
    const Vec3 forward = eyeForward(view);
    const WorldRay ray = pointerRay(view, 50, 50);
    // The plane goes through the given point at right angles to `forward`. The middle ray runs
    // along `forward` and passes through the origin, so that is where they meet.
    const auto on = rayOnEyePlane(ray, Vec3{0, 0, 0}, forward);
    ASSERT_TRUE(on.has_value());
    EXPECT_NEAR(on->x, 0.0f, 1e-3f);
    EXPECT_NEAR(on->y, 0.0f, 1e-3f);
    EXPECT_NEAR(on->z, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(forward.x), 1.0f, 1e-5f) << "turned a quarter about y";
    // Five units back from the eye, so the plane would be met only at a negative distance along
    // the ray, which must give no point.
    const Vec3 behind{ray.origin.x - 5 * forward.x, 0, ray.origin.z - 5 * forward.z};
    EXPECT_FALSE(rayOnEyePlane(ray, behind, forward).has_value());
}

TEST(RecentScenes, NewestFirstOnceAndAtMostEight) {
    using List = std::vector<std::string>;
    List list;
    // Ten names go into eight places: 0 and 1 fall off the end.
    for (int i = 0; i < 10; ++i) {
        list = withRecent(list, "/s/" + std::to_string(i) + ".scn");
    }
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list.front(), "/s/9.scn");
    EXPECT_EQ(list.back(), "/s/2.scn");
    // A name already listed moves to the front instead of appearing twice, so nothing has to drop
    // out and "/s/2.scn" stays last.
    list = withRecent(list, "/s/5.scn");
    EXPECT_EQ(list, (List{"/s/5.scn", "/s/9.scn", "/s/8.scn", "/s/7.scn", "/s/6.scn", "/s/4.scn",
                          "/s/3.scn", "/s/2.scn"}));
    // An empty name is not added, and one already in the list is removed.
    EXPECT_EQ(withRecent({"", "/a.scn"}, ""), (List{"/a.scn"}));
    EXPECT_EQ(withoutRecent(list, "/s/9.scn").size(), 7u);
}

TEST(ScenePaths, SceneAndBodyFilesAreToldApartAndTheDialogStartsBesideTheScene) {
    // Endings match in either case, and the dot is required: "/a/scn" is a file called scn, not a
    // scene.
    const struct {
        const char* name;
        bool scene, body;
    } cases[] = {
        {"/a/B.SCN", true, false},     {"/a/box.geo", false, true}, {"/a/BOX.GEO", false, true},
        {"/a/torus.obj", false, true}, {"/a/nut.STL", false, true}, {"/a/notes.txt", false, false},
        {"/a/scn", false, false},      {"/a/geo", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSceneFileName(c.name), c.scene) << c.name;
        EXPECT_EQ(isBodyFileName(c.name), c.body) << c.name;
    }
    const std::string patterns = bodyFilePatterns();
    // rfind from position 0 can only match at the very start, so this checks the prefix: geo comes
    // first and at least one more pattern follows it.
    EXPECT_EQ(patterns.rfind("*.geo *.", 0), 0u) << patterns;
    EXPECT_NE(patterns.find("*.obj"), std::string::npos);
    EXPECT_EQ(patterns.find("*.scn"), std::string::npos) << "scenes are not bodies";
    TemporaryFolder folder;
    const std::string scene = (folder.path() / "x.scn").string();
    // The test never creates x.scn, so the dialog's folder depends on the directory, not on the
    // scene file. With no scene, or a directory that does not exist, the second argument is used
    // instead.
    EXPECT_EQ(openDialogFolder(scene, "/bundled"), folder.str());
    EXPECT_EQ(openDialogFolder("", "/bundled"), "/bundled");
    EXPECT_EQ(openDialogFolder("/no/such/folder/x.scn", "/bundled"), "/bundled");
}

} // namespace
