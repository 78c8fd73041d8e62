// Drawing one frame of a scene of fixed boxes, off-screen on the software renderer. Absolute
// times say little about a real GPU; compare 100 and 1,000 bodies with the empty frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "geometry/display_list.h"
#include "geometry/geometry.h"
#include "render/draw_frame.h"
#include "render/gl_context.h"
#include "render/scene_simulation.h"
#include "render/view.h"
#include "sim/rigid_body.h"

namespace {

std::unique_ptr<Geometry> box(Vec3 centre, float half) {
    auto g = std::make_unique<Geometry>();
    // Bits 0, 1 and 2 of i choose the side in x, y and z: corner 5 (binary 101) lies at +half,
    // -half, +half. The face table below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        g->vertices.push_back(Vec3{centre.x + ((i & 1) ? half : -half),
                                   centre.y + ((i & 2) ? half : -half),
                                   centre.z + ((i & 4) ? half : -half)});
    // Counter-clockwise seen from outside.
    const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                              {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& f : faces) {
        Triangle t;
        for (int k = 0; k < 3; ++k)
            t.indices[k] = f[k];
        g->triangles.push_back(t);
        // One surface for each triangle keeps the two lists equally long.
        g->surfaces.push_back(TriangleSurface{});
    }
    Material m;
    m.color = Vec3{0.9f, 0.6f, 0.3f};
    g->materials.push_back(m);
    g->computeTrianglePlanes();
    return g;
}

void drawFrameOfBodies(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    // Declared before the scene and so destroyed after it: the context outlives the bodies whose
    // display lists are compiled while it exists.
    GlContext context(256, 256, PixelFormatRequest{});
    if (context.renderContext == nullptr) {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    const Vec3 view{0.0f, 0.0f, -8.0f};
    const Mat4 rotation;
    setUpView(&context, rotation, view);

    SceneSimulation scene;
    // The digits of i are the grid position: body 347 has x 7, y 4 and z 3, so it sits at (1.25,
    // -0.25, -0.75). Boxes 0.3 wide at a spacing of 0.5 leave gaps of 0.2. With 100 bodies only
    // the layer at z = -2.25 is filled.
    for (int i = 0; i < bodies; ++i) {
        // A 10 x 10 x 10 grid within the view.
        const Vec3 at{-2.25f + 0.5f * (i % 10), -2.25f + 0.5f * (i / 10 % 10),
                      -2.25f + 0.5f * (i / 100)};
        auto pieces = std::make_unique<GeometryList>();
        pieces->append(box(at, 0.15f));
        auto body = std::make_unique<RigidBody>(scene.contactModel.get(), std::move(pieces), 0.0f);
        // The local pointer is empty after the move, so the pieces are reached through the body,
        // and before the body itself is moved into the scene.
        for (const auto& piece : *body->pieces)
            compileDisplayList(piece.get());
        scene.addBody(std::move(body));
    }
    Light light;
    light.diffuse = Vec3{1, 1, 1};
    scene.addLight(light);
    scene.buildLightList();

    for (auto _ : state)
        drawFrame(&context, &scene, rotation, view, 0.0f);
    state.counters["bodies"] = bodies;
}

// The argument 0 is the empty frame that the other two are compared with.
BENCHMARK(drawFrameOfBodies)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
