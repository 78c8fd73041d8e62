/*
 * Builds small geometries for drawing tests, prepares a headless frame to draw them in and turns
 * pixels and colours into comparable byte triples. Both builders append through addTriangle and
 * compute the triangle planes last, once vertices and indices are final. The fixture creates the
 * context, sets the view and then clears, each step needing the one before.
 */
#include "tests/render/drawing_fixture.h"

#include <cmath>

#include <epoxy/gl.h>

#include "render/view.h"

Pixel readPixel(int x, int y) {
    // Starting from zeros means that a read GL rejects gives black with alpha 0, not leftover
    // memory.
    Pixel p{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

std::array<int, 3> rgb(const Pixel& p) {
    return {p[0], p[1], p[2]};
}

std::array<int, 3> bytes(float r, float g, float b) {
    // Rounds to nearest with halves going up: 0.5 gives 127.5 and so 128, and 0.8 gives 204.
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return {byte(r), byte(g), byte(b)};
}

namespace {

// Adds one triangle and one surface record together, so the same index finds both. The record's
// material keeps its default.
void addTriangle(Geometry* g, int a, int b, int c, const float (&s)[3], const float (&t)[3]) {
    Triangle tri;
    tri.indices[0] = a;
    tri.indices[1] = b;
    tri.indices[2] = c;
    g->triangles.push_back(tri);
    TriangleSurface surface;
    for (int k = 0; k < 3; ++k) {
        surface.s[k] = s[k];
        surface.t[k] = t[k];
    }
    g->surfaces.push_back(surface);
}

} // namespace

std::unique_ptr<Geometry> makeBox(Vec3 centre, float half, Vec3 colour) {
    auto g = std::make_unique<Geometry>();
    for (int i = 0; i < 8; ++i)
        g->vertices.push_back(Vec3{centre.x + ((i & 1) ? half : -half),
                                   centre.y + ((i & 2) ? half : -half),
                                   centre.z + ((i & 4) ? half : -half)});
    const int quads[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const float none[3] = {0, 0, 0};
    for (const auto& q : quads) {
        // Splits the quad into the fan q0 q1 q2 and q0 q2 q3.
        for (int k : {1, 2}) {
            int a = q[0], b = q[k], c = q[k + 1];
            // Corners counter-clockwise seen from outside: the face normal points away.
            Vec3 e1, e2, n, out;
            // The table need not be wound outwards, since the sign is tested here. With half 1,
            // corners 0, 2, 6 give the normal (4, 0, 0) against the outward direction (-1, -1,
            // -1). The dot product is -4, so the triangle becomes 0, 6, 2.
            vec3Sub(&e1, &g->vertices[b], &g->vertices[a]);
            vec3Sub(&e2, &g->vertices[c], &g->vertices[a]);
            vec3Cross(&n, &e1, &e2);
            vec3Sub(&out, &g->vertices[a], &centre);
            if (vec3Dot(&n, &out) < 0.0f)
                std::swap(b, c);
            addTriangle(g.get(), a, b, c, none, none);
        }
    }
    Material m;
    m.color = colour;
    g->materials.push_back(m);
    g->computeTrianglePlanes();
    return g;
}

std::unique_ptr<Geometry> makeSquare(float half, Vec3 colour, bool textured, int texture) {
    auto g = std::make_unique<Geometry>();
    g->vertices = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    addTriangle(g.get(), 0, 1, 2, {0, 1, 1}, {1, 1, 0});
    addTriangle(g.get(), 0, 2, 3, {0, 1, 0}, {1, 0, 0});
    Material m;
    m.color = colour;
    m.texture = texture;
    // The texture name is stored either way; this flag is what marks the material as textured.
    m.flags = textured ? Material::Textured : 0;
    g->materials.push_back(m);
    g->computeTrianglePlanes();
    return g;
}

void DrawingTest::SetUp() {
    context = std::make_unique<GlContext>(Size, Size, PixelFormatRequest{});
    // A fatal failure in SetUp keeps the test body from running, so tests may use the context
    // unchecked.
    ASSERT_NE(context->renderContext, nullptr);
    ASSERT_TRUE(setUpView(context.get(), viewRotation, viewTranslation));
    clear();
}

void DrawingTest::clear() {
    ASSERT_TRUE(context->makeCurrent());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
