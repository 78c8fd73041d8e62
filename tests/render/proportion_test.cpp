// A sphere must look round in every picture, whatever the shape of the window or the export.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/display_list.h"
#include "render/frame_export.h"
#include "render/gl_context.h"
#include "render/view.h"
#include "sim/rigid_body.h"
#include "sim/simulation.h"
#include "tests/render/export_scene.h"

namespace {

// A viewport or picture size in pixels. The list below has one clearly wide, one clearly tall and
// one mildly wide shape, so stretching along either axis would show.
struct Shape {
    int width;
    int height;
};
const Shape Shapes[] = {{1200, 500}, {500, 1200}, {640, 480}};

// Unlit, so only the outline counts: a white unit sphere 5 units in front of the eye.
class SphereSimulation : public Simulation {
  public:
    // Compiling the display list needs a current GL context, so construct this only after
    // setUpView or makeCurrent.
    SphereSimulation() : sphere(colouredSphere({0, 0, 0}, 1.0f, {1, 1, 1})) {
        compileDisplayList(sphere.get());
    }
    // Ignores the body's geometry, transform and state: whichever body is drawn, the picture shows
    // the same sphere.
    void drawBody(Geometry*, const Mat4*, const BodyState*) override { drawSphere(); }
    void drawSphere() {
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glPushMatrix();
        // Drops the view transform, so the sphere sits exactly on the view axis. That matters
        // because perspective turns the outline of an off-axis sphere into an ellipse even when
        // the proportions are right. The pop afterwards gives the view back.
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -5.0f);
        callDisplayList(sphere.get());
        glPopMatrix();
    }
    // The sphere is drawn once per advance through a body of its own.
    void addCarrier() {
        // Without a body, an export would have nothing to call drawBody for and the picture would
        // stay empty. The small box itself is not seen, since drawBody draws the sphere in its
        // place.
        auto pieces = std::make_unique<GeometryList>();
        pieces->append(colouredBox({0, 0, 0}, 0.1f, {1, 1, 1}));
        addBody(std::make_unique<RigidBody>(contactModel.get(), std::move(pieces), 1.0f));
        gravity = Vec3{};
    }
    std::unique_ptr<Geometry> sphere;
};

void expectRound(const PictureExtent& e, const Shape& s, const char* where) {
    // Guards the division below against an empty picture, and demands an outline large enough for
    // the tolerance: at 100 pixels high, a width of 101 passes and 103 fails.
    ASSERT_GT(e.height, 20) << where << " " << s.width << "x" << s.height;
    const double ratio = static_cast<double>(e.width) / e.height;
    EXPECT_NEAR(ratio, 1.0, 0.02) << where << " " << s.width << "x" << s.height << ": " << e.width
                                  << " by " << e.height << " pixels";
}

TEST(Proportions, TheWindowsViewportKeepsASphereRound) {
    GlContext context(8, 8, PixelFormatRequest{});
    ASSERT_NE(context.renderContext, nullptr);
    ASSERT_TRUE(setUpView(&context, Mat4{}, InitialViewTranslation));
    SphereSimulation simulation; // its display list goes into the current context
    for (const Shape& s : Shapes) {
        ASSERT_TRUE(context.resize(s.width, s.height));
        // Must follow each resize, since the viewport would otherwise still be that of the
        // previous shape.
        ASSERT_TRUE(applyViewport(&context, s.width, s.height));
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        simulation.drawSphere();
        std::vector<unsigned char> pixels(static_cast<std::size_t>(s.width) * s.height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        expectRound(brightExtent(pixels.data(), s.width, s.height), s, "window");
    }
}

TEST(Proportions, AnExportOfAnyShapeKeepsASphereRoundAndTheWindowsProjection) {
    // A 3 to 1 window matches none of the shapes, so an export that used the window's proportions
    // would draw an oval.
    GlContext context(300, 100, PixelFormatRequest{});
    ASSERT_NE(context.renderContext, nullptr);
    ASSERT_TRUE(setUpView(&context, Mat4{}, InitialViewTranslation));
    float before[16];
    glGetFloatv(GL_PROJECTION_MATRIX, before);
    SphereSimulation simulation;
    simulation.addCarrier();
    TemporaryFolder folder;
    for (const Shape& s : Shapes) {
        FrameExportSettings settings;
        settings.width = s.width;
        settings.height = s.height;
        settings.tend = settings.dTime; // one frame
        // The width keeps the file names apart: the first shape is written as round1200x0.png.
        settings.prefix = "round" + std::to_string(s.width) + "x";
        settings.where = folder.str();
        const FrameExportResult result = runFrameExport(simulation, settings);
        ASSERT_EQ(result.written, 1) << result.message;
        const ReadImage image = readImage((folder.path() / (settings.prefix + "0.png")).string());
        ASSERT_TRUE(image.ok);
        // brightExtent is given four bytes a pixel, as in the window test, so a picture with
        // another layout would be measured wrongly.
        ASSERT_EQ(image.samples, 4);
        expectRound(brightExtent(image.pixels.data(), image.width, image.height), s, "export");
    }
    float after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i) {
        // Exact equality, because the saved matrix should come back untouched by rounding.
        EXPECT_EQ(after[i], before[i]) << "the window's projection comes back, entry " << i;
    }
}

} // namespace
