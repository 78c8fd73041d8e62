/*
 * Creates GL contexts off screen and on a window, and runs the view and viewport functions against
 * them. Results are read back from GL itself, so a context has to be current first, either through
 * makeCurrent or through setUpView. A context that cannot be created is still a usable object with
 * a null renderContext, and the calls that need GL report failure on it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <epoxy/gl.h>

#include <QGuiApplication>
#include <QWindow>

#include "math/mat4.h"
#include "render/gl_context.h"
#include "render/view.h"

namespace {

// Compares with a freshly built request instead of fixed numbers, so a changed default needs no
// change here. A GlContext can be passed too, since it carries the same fields.
void expectDefaults(const PixelFormatRequest& f) {
    PixelFormatRequest defaults;
    EXPECT_EQ(f.depthBits, defaults.depthBits);
    EXPECT_EQ(f.redBits, defaults.redBits);
    EXPECT_EQ(f.greenBits, defaults.greenBits);
    EXPECT_EQ(f.blueBits, defaults.blueBits);
    EXPECT_EQ(f.alphaBits, defaults.alphaBits);
    EXPECT_EQ(f.indexBits, defaults.indexBits);
    EXPECT_EQ(f.accumBits, defaults.accumBits);
    EXPECT_EQ(f.stencilBits, defaults.stencilBits);
    EXPECT_EQ(f.doubleBuffer, defaults.doubleBuffer);
    EXPECT_EQ(f.drawToBitmap, defaults.drawToBitmap);
    EXPECT_EQ(f.rgbaMode, defaults.rgbaMode);
}

TEST(HeadlessContext, RecordsTheObtainedFormat) {
    PixelFormatRequest request;
    // After construction the fields hold what was obtained, not what was asked: the stencil size
    // of 8 is met, the accumulation size of 16 comes back as 0.
    request.stencilBits = 8;
    request.accumBits = 16;
    GlContext context(20, 10, request);
    ASSERT_NE(context.renderContext, nullptr);
    EXPECT_EQ(context.window, nullptr);
    EXPECT_EQ(context.width(), 20);
    EXPECT_EQ(context.height(), 10);
    EXPECT_EQ(context.redBits, 8);
    EXPECT_EQ(context.alphaBits, 8);
    EXPECT_EQ(context.depthBits, 24);
    EXPECT_EQ(context.stencilBits, 8);
    EXPECT_EQ(context.accumBits, 0);    // asked for, not to be had
    EXPECT_EQ(context.doubleBuffer, 0); // one off-screen buffer
    EXPECT_EQ(context.drawToBitmap, 0);
    EXPECT_EQ(context.rgbaMode, 1);
}

TEST(HeadlessContext, IsNotCurrentUntilMadeCurrent) {
    GlContext context(8, 8, PixelFormatRequest{});
    ASSERT_NE(context.renderContext, nullptr);
    // Construction must leave no context current, so a caller that forgets makeCurrent does not
    // draw by accident.
    EXPECT_FALSE(glContextCurrent());
    ASSERT_TRUE(context.makeCurrent());
    EXPECT_EQ(GlBackend::current(), context.renderContext.get());
}

// The parameter is a function that changes one field of an otherwise acceptable request into
// something no context can offer.
class Unsatisfiable : public testing::TestWithParam<void (*)(PixelFormatRequest&)> {};

TEST_P(Unsatisfiable, LeavesTheContextNullAndTheDefaultsInPlace) {
    // Another context is made current first, so the failing makeCurrent below has something to
    // release.
    GlContext other(8, 8, PixelFormatRequest{});
    ASSERT_TRUE(other.makeCurrent());

    PixelFormatRequest request;
    request.indexBits = 4;
    // Differs from the default depth of 24, so expectDefaults notices if a failed context keeps
    // the request.
    request.depthBits = 16;
    GetParam()(request);
    GlContext context(8, 8, request);
    EXPECT_EQ(context.renderContext, nullptr);
    expectDefaults(context);

    // Making a failed context current leaves none current, so no drawing lands elsewhere.
    EXPECT_FALSE(context.makeCurrent());
    EXPECT_FALSE(glContextCurrent());
    // There is no result to check here; the call only has to return without a context.
    context.present();
    EXPECT_FALSE(context.resize(16, 16));
    EXPECT_EQ(context.width(), 0);
    EXPECT_FALSE(setUpView(&context, Mat4{}, InitialViewTranslation));
    EXPECT_FALSE(applyViewport(&context, 4, 4));
}

// Colour-index mode and bitmap drawing are the two requests refused here.
INSTANTIATE_TEST_SUITE_P(Requests, Unsatisfiable,
                         testing::Values([](PixelFormatRequest& r) { r.rgbaMode = 0; },
                                         [](PixelFormatRequest& r) { r.drawToBitmap = 1; }));

TEST(HeadlessContext, ResizesItsFramebuffer) {
    GlContext context(8, 8, PixelFormatRequest{});
    ASSERT_TRUE(context.resize(30, 20));
    EXPECT_EQ(context.width(), 30);
    EXPECT_EQ(context.height(), 20);
}

TEST(ViewSetUp, FixesTheFrustumAndLoadsTheView) {
    GlContext context(16, 16, PixelFormatRequest{});
    Mat4 rotation;
    mat4Rotation(&rotation, 0.0f, 1.0f, 0.0f, 90.0f);
    ASSERT_TRUE(setUpView(&context, rotation, Vec3{1.0f, 2.0f, -13.0f}));

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    float p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    const float n = 0.1f, f = 1000.0f;
    // A 1 means that right minus left equals 2n: the near plane is 0.2 wide at a distance of 0.1,
    // which gives a field of view of 90 degrees. Entry 5 says the same for the height.
    EXPECT_FLOAT_EQ(p[0], 1.0f); // 2n / (right - left)
    EXPECT_FLOAT_EQ(p[5], 1.0f);
    EXPECT_FLOAT_EQ(p[8], 0.0f); // symmetric
    EXPECT_FLOAT_EQ(p[10], -(f + n) / (f - n));
    EXPECT_FLOAT_EQ(p[11], -1.0f);
    EXPECT_FLOAT_EQ(p[14], -2.0f * f * n / (f - n));

    // Translation after rotation: a world point on +x turns to -z, then moves.
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    Mat4 modelview;
    // GL's column-major order matches the index order of Mat4, so the entries are copied one to
    // one without a transpose.
    for (int i = 0; i < 16; ++i)
        modelview[i] = m[i];
    Vec3 eye;
    Vec3 onX{1.0f, 0.0f, 0.0f};
    mat4TransformPoint(&eye, &modelview, &onX);
    // The point (1, 0, 0) turns to (0, 0, -1), and adding (1, 2, -13) gives (1, 2, -14). With the
    // translation first it would end at (-13, 2, -2).
    EXPECT_NEAR(eye.x, 1.0f, 1e-5f);
    EXPECT_NEAR(eye.y, 2.0f, 1e-5f);
    EXPECT_NEAR(eye.z, -14.0f, 1e-5f);
}

TEST(ViewSetUp, ReloadingTheViewReplacesTheModelview) {
    GlContext context(16, 16, PixelFormatRequest{});
    ASSERT_TRUE(setUpView(&context, Mat4{}, InitialViewTranslation));
    glMatrixMode(GL_PROJECTION); // whatever was selected, the view goes to the modelview
    ASSERT_TRUE(loadViewTransform(&context, Mat4{}, Vec3{0.0f, 0.0f, -5.0f}));
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Element 14 is the z translation. A plain -5 shows that the new view was loaded, not
    // multiplied onto the one from setUpView.
    EXPECT_FLOAT_EQ(m[14], -5.0f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST(ViewportRule, StartsAsTheDrawableAndFollowsResizes) {
    GlContext context(24, 12, PixelFormatRequest{});
    ASSERT_TRUE(context.makeCurrent());
    // GL sets the viewport to the drawable's size when a context is first made current, so 24 by
    // 12 needs no call to applyViewport.
    GLint v[4] = {};
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ(v[2], 24);
    EXPECT_EQ(v[3], 12);
    ASSERT_TRUE(applyViewport(&context, 7, 5));
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 7);
    EXPECT_EQ(v[3], 5);
    EXPECT_FALSE(applyViewport(nullptr, 7, 5));
}

TEST(WindowContext, IsDoubleBufferedOnTheWindow) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    // Kept for the whole run: destroying the application unloads the GL driver, which then
    // loses track of its one-time allocations.
    static int argc = 1;
    // Static as well, because QGuiApplication keeps referring to argc and argv for as long as it
    // lives.
    static char name[] = "gl_context_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    QWindow window;
    window.resize(40, 30);
    GlContext context(&window, PixelFormatRequest{});
    ASSERT_NE(context.renderContext, nullptr);
    EXPECT_EQ(context.window, &window);
    // An off-screen context records 0 here; only the window has a back buffer for present to swap.
    EXPECT_EQ(context.doubleBuffer, 1);
    EXPECT_GE(context.depthBits, 24);
    EXPECT_EQ(context.drawToBitmap, 0);
    window.show();
    EXPECT_TRUE(setUpView(&context, Mat4{}, InitialViewTranslation));
    context.present();
}

} // namespace
