/*
 * Exercises the headless and window GL backends through real contexts: create one, make it
 * current, query GL state, then clear and read back a pixel. GL calls act on whichever context is
 * current in the thread, so makeCurrent has to come before them, and again after another backend
 * has taken over or been destroyed. Creation reports failure with a null pointer, which the tests
 * check before going on. The window tests share one lazily made Qt application and the drawing
 * test is skipped without a display.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>

#include <epoxy/gl.h>

#include <QGuiApplication>
#include <QWindow>

#include "gl/egl_headless_backend.h"
#include "gl/qt_window_backend.h"

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// The backend must already be current, since it is used here only for present(). The pixel is read
// before presenting because a buffer swap leaves the back buffer undefined. Channels of 0 and 1
// come back as exactly 0 and 255, so callers can compare without a tolerance.
Pixel clearAndRead(GlBackend& backend, float r, float g, float b, int x, int y) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Pixel pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    backend.present();
    return pixel;
}

TEST(HeadlessBackend, DrawsIntoAFramebufferOfTheRequestedSize) {
    auto backend = createHeadlessBackend(32, 24, GlFormat{});
    ASSERT_NE(backend, nullptr);
    ASSERT_TRUE(backend->makeCurrent());
    EXPECT_EQ(GlBackend::current(), backend.get());
    EXPECT_EQ(backend->width(), 32);
    EXPECT_EQ(backend->height(), 24);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 24);

    // (31, 23) is the last pixel of a 32 x 24 surface; a smaller framebuffer would not contain it.
    EXPECT_EQ(clearAndRead(*backend, 1.0f, 0.0f, 1.0f, 31, 23), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(HeadlessBackend, IsACompatibilityContextWithDisplayLists) {
    auto backend = createHeadlessBackend(8, 8, GlFormat{});
    ASSERT_NE(backend, nullptr);
    ASSERT_TRUE(backend->makeCurrent());
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    EXPECT_NE(mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, 0);
    GLuint list = glGenLists(1);
    EXPECT_NE(list, 0u);
    glDeleteLists(list, 1);
}

// One request and the bit counts expected back. The name also becomes part of the test name, so it
// may hold only letters, digits and underscores.
struct FormatCase {
    const char* name;
    GlFormat wanted;
    int alphaBits;
    int depthBits;
    int stencilBits;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class HeadlessFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(HeadlessFormat, ReportsWhatTheFramebufferHas) {
    const FormatCase& c = GetParam();
    auto backend = createHeadlessBackend(4, 4, c.wanted);
    ASSERT_NE(backend, nullptr);
    // Read without a makeCurrent call in this test, so the format has to be known once creation
    // returns.
    GlFormat got = backend->obtainedFormat();
    EXPECT_EQ(got.redBits, 8);
    EXPECT_EQ(got.greenBits, 8);
    EXPECT_EQ(got.blueBits, 8);
    EXPECT_EQ(got.alphaBits, c.alphaBits);
    EXPECT_EQ(got.depthBits, c.depthBits);
    EXPECT_EQ(got.stencilBits, c.stencilBits);
    EXPECT_EQ(got.accumBits, 0);
    EXPECT_FALSE(got.doubleBuffer);
}

// Starts from the default GlFormat and changes one field, so each case differs from "Default" in a
// single request. Lambdas passed here cannot capture, as they convert to a plain function pointer.
GlFormat with(void (*change)(GlFormat&)) {
    GlFormat f;
    change(f);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HeadlessFormat,
    testing::Values(FormatCase{"Default", GlFormat{}, 8, 24, 0},
                    FormatCase{"NoAlpha", with([](GlFormat& f) { f.alphaBits = 0; }), 0, 24, 0},
                    FormatCase{"Depth16", with([](GlFormat& f) { f.depthBits = 16; }), 8, 16, 0},
                    FormatCase{"NoDepth", with([](GlFormat& f) { f.depthBits = 0; }), 8, 0, 0},
                    FormatCase{"Stencil", with([](GlFormat& f) { f.stencilBits = 8; }), 8, 24, 8},
                    FormatCase{"AccumIgnored", with([](GlFormat& f) { f.accumBits = 32; }), 8, 24,
                               0}),
    [](const auto& info) { return info.param.name; });

TEST(HeadlessBackend, ResizeChangesTheDrawableButNotTheViewport) {
    auto backend = createHeadlessBackend(16, 16, GlFormat{});
    ASSERT_NE(backend, nullptr);
    ASSERT_TRUE(backend->resize(40, 30));
    EXPECT_EQ(backend->width(), 40);
    EXPECT_EQ(backend->height(), 30);
    ASSERT_TRUE(backend->makeCurrent());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 16);
    // glClear ignores the viewport, so the far corner of the 40 x 30 surface is filled although
    // the viewport is still 16 x 16.
    EXPECT_EQ(clearAndRead(*backend, 0.0f, 1.0f, 0.0f, 39, 29), (Pixel{0, 255, 0, 255}));
}

TEST(HeadlessBackend, RefusesSizesItCannotHave) {
    EXPECT_EQ(createHeadlessBackend(0, 10, GlFormat{}), nullptr);
    EXPECT_EQ(createHeadlessBackend(10, -1, GlFormat{}), nullptr);
    // 1 << 20 is 1048576 pixels in one row, no more than a 1024 x 1024 picture holds, so this
    // probes the side length and not the area.
    EXPECT_EQ(createHeadlessBackend(1 << 20, 1, GlFormat{}), nullptr);

    auto backend = createHeadlessBackend(16, 8, GlFormat{});
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(backend->resize(0, 8));
    EXPECT_FALSE(backend->resize(16, 1 << 20));
    // A refused resize must leave the old surface whole: the size is unchanged and its last pixel
    // can still be drawn.
    EXPECT_EQ(backend->width(), 16);
    EXPECT_EQ(backend->height(), 8);
    ASSERT_TRUE(backend->makeCurrent());
    EXPECT_EQ(clearAndRead(*backend, 0.0f, 0.0f, 1.0f, 15, 7), (Pixel{0, 0, 255, 255}));
}

TEST(HeadlessBackend, ContextsAreIndependent) {
    auto first = createHeadlessBackend(8, 8, GlFormat{});
    auto second = createHeadlessBackend(8, 8, GlFormat{});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->makeCurrent());
    glClearColor(1, 0, 0, 1);
    ASSERT_TRUE(second->makeCurrent());
    EXPECT_EQ(GlBackend::current(), second.get());
    EXPECT_EQ(clearAndRead(*second, 0.0f, 0.0f, 1.0f, 0, 0), (Pixel{0, 0, 255, 255}));

    // The display they share stays usable for the one that is left.
    second.reset();
    // Destroying the current backend must also clear current(), or it would point to a dead
    // object.
    EXPECT_EQ(GlBackend::current(), nullptr);
    ASSERT_TRUE(first->makeCurrent());
    EXPECT_EQ(clearAndRead(*first, 0.0f, 1.0f, 1.0f, 0, 0), (Pixel{0, 255, 255, 255}));
    auto third = createHeadlessBackend(8, 8, GlFormat{});
    EXPECT_NE(third, nullptr);
}

TEST(HeadlessBackend, DoneCurrentLeavesNothingCurrent) {
    auto backend = createHeadlessBackend(8, 8, GlFormat{});
    ASSERT_NE(backend, nullptr);
    ASSERT_TRUE(backend->makeCurrent());
    backend->doneCurrent();
    EXPECT_FALSE(glContextCurrent());
}

// The window backend needs a display; the test command provides one through a virtual server.
QGuiApplication* application() {
    // QGuiApplication keeps references to argc and argv for its whole life, so they are static;
    // name is an array because argv needs writable characters.
    static int argc = 1;
    static char name[] = "gl_backend_test";
    static char* argv[] = {name, nullptr};
    // Initialised on the first call only, so a process gets at most one application, and a null
    // result is remembered too. It is never deleted.
    static QGuiApplication* app =
        std::getenv("DISPLAY") != nullptr ? new QGuiApplication(argc, argv) : nullptr;
    return app;
}

TEST(WindowBackend, PresentsAFormatWithTheRequestedBuffers) {
    if (application() == nullptr)
        GTEST_SKIP() << "no display";
    QWindow window;
    window.resize(64, 48);
    auto backend = createWindowBackend(&window, GlFormat{});
    ASSERT_NE(backend, nullptr);
    window.show();
    ASSERT_TRUE(backend->makeCurrent());
    EXPECT_EQ(backend->width(), 64);
    EXPECT_EQ(backend->height(), 48);
    GlFormat got = backend->obtainedFormat();
    EXPECT_GE(got.depthBits, 24);
    EXPECT_TRUE(got.doubleBuffer);
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    // Only the core bit is ruled out, so a context that reports no profile bits at all also
    // passes.
    EXPECT_EQ(mask & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_EQ(clearAndRead(*backend, 1.0f, 1.0f, 0.0f, 10, 10), (Pixel{255, 255, 0, 255}));
    // Released while the window still exists, and with the context current, so that destruction
    // has something to detach.
    backend.reset();
    EXPECT_FALSE(glContextCurrent());
}

TEST(WindowBackend, RefusesNoWindow) {
    EXPECT_EQ(createWindowBackend(nullptr, GlFormat{}), nullptr);
}

} // namespace
