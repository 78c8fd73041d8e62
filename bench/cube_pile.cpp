/*
 * Builds ready-to-step simulations of unit cubes above a fixed slab, with all geometry generated
 * in code rather than loaded from a scene. Each builder sets the contact model's material
 * defaults, hands the model to a new simulation, then adds the floor followed by the cubes. That
 * order gives the floor the lowest scene index, and every body keeps a raw pointer to the contact
 * model its simulation owns.
 */
#include "bench/cube_pile.h"

#include <utility>

namespace {

std::unique_ptr<Geometry> box(Vec3 lo, Vec3 hi) {
    auto g = std::make_unique<Geometry>();
    // Vertex i has bit 0 for x, bit 1 for y, bit 2 for z set at the high side.
    for (int i = 0; i < 8; ++i)
        g->vertices.push_back(
            Vec3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    // Corners run counter-clockwise seen from outside, in face order -z, +z, -y, +y, -x, +x;
    // reordering a row can turn its face inward.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Splitting along the q[0]-q[2] diagonal keeps the quad's winding in both triangles.
    for (const auto& q : quads) {
        Triangle a, b;
        a.indices[0] = q[0], a.indices[1] = q[1], a.indices[2] = q[2];
        b.indices[0] = q[0], b.indices[1] = q[2], b.indices[2] = q[3];
        g->triangles.push_back(a);
        g->triangles.push_back(b);
        g->surfaces.resize(g->triangles.size());
    }
    g->computeTrianglePlanes();
    return g;
}

void add(Simulation* sim, std::unique_ptr<Geometry> g, float mass) {
    auto pieces = std::make_unique<GeometryList>();
    pieces->append(std::move(g));
    auto body = std::make_unique<RigidBody>(sim->contactModel.get(), std::move(pieces), mass);
    // Read before addBody, so the index equals the number of bodies already present.
    body->sceneIndex = sim->bodyCount();
    sim->addBody(std::move(body));
}

} // namespace

std::unique_ptr<Geometry> unitCube(Vec3 centre) {
    return box(Vec3{centre.x - 0.5f, centre.y - 0.5f, centre.z - 0.5f},
               Vec3{centre.x + 0.5f, centre.y + 0.5f, centre.z + 0.5f});
}

std::unique_ptr<Simulation> cubePile(int count, float floorSide,
                                     std::unique_ptr<SwiftContactModel> model) {
    if (!model)
        model = std::make_unique<SwiftContactModel>();
    // Applies to a model passed in as well, replacing its defaults; it has to precede the move,
    // which leaves `model` null.
    model->materials.defaultFriction = 0.5f;
    model->materials.defaultRestitution = 0.5f;
    auto sim = std::make_unique<Simulation>(std::move(model));
    const float half = 0.5f * floorSide;
    add(sim.get(), box(Vec3{-half, -half, -1.0f}, Vec3{half, half, 0.0f}), 0.0f);
    for (int i = 0; i < count; ++i) {
        // For example, i = 237 gives layer 2, row 3, column 7, so the centre is (3.75, -2.25,
        // 4.5).
        const int layer = i / 100, row = (i % 100) / 10, column = i % 10;
        const float pitch = 1.5f; // unit cubes 0.5 apart
        add(sim.get(),
            unitCube(Vec3{(column - 4.5f) * pitch, (row - 4.5f) * pitch, 1.5f + layer * pitch}),
            1.0f);
    }
    return sim;
}

std::unique_ptr<Simulation> cubeLayers(int count, int perLayer, float floorSide) {
    auto model = std::make_unique<SwiftContactModel>();
    model->materials.defaultFriction = 0.5f;
    model->materials.defaultRestitution = 0.5f;
    auto sim = std::make_unique<Simulation>(std::move(model));
    const float half = 0.5f * floorSide;
    add(sim.get(), box(Vec3{-half, -half, -1.0f}, Vec3{half, half, 0.0f}), 0.0f);
    // Finds the smallest column count whose square reaches perLayer, which must be at least 1
    // because the loop below divides by it. With 300 per layer: 18 columns, 17 rows.
    int columns = 1;
    while (columns * columns < perLayer)
        ++columns;
    const int rows = (perLayer + columns - 1) / columns;
    const float pitch = 1.5f; // unit cubes 0.5 apart
    for (int i = 0; i < count; ++i) {
        const int layer = i / perLayer, row = (i % perLayer) / columns, column = i % columns;
        add(sim.get(),
            unitCube(Vec3{(column - 0.5f * (columns - 1)) * pitch,
                          (row - 0.5f * (rows - 1)) * pitch, 1.5f + layer * pitch}),
            1.0f);
    }
    return sim;
}

std::unique_ptr<Simulation> cubeStack(int count) {
    auto model = std::make_unique<SwiftContactModel>();
    model->materials.defaultFriction = 0.5f;
    model->materials.defaultRestitution = 0.5f;
    auto sim = std::make_unique<Simulation>(std::move(model));
    add(sim.get(), box(Vec3{-10, -10, -1.0f}, Vec3{10, 10, 0.0f}), 0.0f);
    // Cube 0 spans z = 0.0005 to 1.0005 and cube 1 starts at 1.001, so no bodies touch at the
    // start.
    for (int i = 0; i < count; ++i)
        add(sim.get(), unitCube(Vec3{0, 0, 0.5005f + 1.0005f * i}), 1.0f);
    return sim;
}
