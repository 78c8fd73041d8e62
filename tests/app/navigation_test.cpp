/*
 * Drives a ViewNavigation directly, with no window, and checks what drags, wheel notches and a
 * reset do to its rotation and translation. A test opens a view, marks the pointer with
 * navigationPress, feeds later positions to navigationDrag and compares the result. The press has
 * to come first: a rotate drag is measured from it, while pan and zoom drags go on from the last
 * position reached. The expected distances build on the opening eye distance of 13 and on the
 * client size set here.
 */
#include "app/navigation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Pan and zoom divide pointer travel by the client size, so these values enter the expected
// results. A quarter of the width is a whole number of pixels: 640 / 4 = 160.
constexpr int Width = 640;
constexpr int Height = 480;

// Sets only the client size and the mode. Rotation and translation keep their defaults, identity
// and (0, 0, -13), which the tests below count on.
ViewNavigation openedView(int mode) {
    ViewNavigation view;
    view.viewWidth = Width;
    view.viewHeight = Height;
    view.navigationMode = mode;
    return view;
}

// Where the view rotation takes a world point.
Vec3 turned(const ViewNavigation& view, Vec3 p) {
    Vec3 out;
    mat4TransformPoint(&out, &view.viewRotation, &p);
    return out;
}

// Compares with exact equality, not a tolerance, so a rotation that comes back with rounding left
// over from earlier moves fails.
void expectSameMatrix(const Mat4& a, const Mat4& b) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(a[i], b[i]) << "element " << i;
    }
}

// A view already turned by an earlier drag, so that "back to the press" differs from identity.
ViewNavigation turnedView() {
    ViewNavigation view = openedView(NavigateRotate);
    navigationPress(&view, 100, 100);
    navigationDrag(&view, 160, 130);
    return view;
}

TEST(Navigation, OpensWithTheEyeThirteenUnitsOutInRotateMode) {
    const ViewNavigation view;
    EXPECT_EQ(view.viewTranslation.x, 0.0f);
    EXPECT_EQ(view.viewTranslation.y, 0.0f);
    EXPECT_EQ(view.viewTranslation.z, -13.0f);
    EXPECT_EQ(view.navigationMode, NavigateRotate);
    expectSameMatrix(view.viewRotation, Mat4{});
}

TEST(Navigation, RotateDragBackToThePressPixelRestoresThePressView) {
    ViewNavigation view = turnedView();
    // A copy taken before the press, as the drags below overwrite the view's own matrix.
    const Mat4 atPress = view.viewRotation;
    navigationPress(&view, 300, 200);
    ASSERT_TRUE(navigationDrag(&view, 350, 260));
    // The offset from the press is zero again here, yet the drag still has to return true, because
    // the view changes back.
    ASSERT_TRUE(navigationDrag(&view, 300, 200));
    expectSameMatrix(view.viewRotation, atPress);
}

TEST(Navigation, RotateIsMeasuredFromThePressNotAccumulatedPerMove) {
    ViewNavigation stepwise = turnedView();
    // Copied before either press, so both views start from the same rotation and can differ only
    // by the path of the pointer.
    ViewNavigation direct = stepwise;
    navigationPress(&stepwise, 300, 200);
    // The stepwise view goes 40 pixels right and then to 40 left of the press; the direct one goes
    // 40 left at once. Adding each offset from the press to the current rotation would give 40 -
    // 40 = 0 instead of -40.
    navigationDrag(&stepwise, 340, 200);
    navigationDrag(&stepwise, 260, 200);
    navigationPress(&direct, 300, 200);
    navigationDrag(&direct, 260, 200);
    expectSameMatrix(stepwise.viewRotation, direct.viewRotation);
    EXPECT_EQ(stepwise.lastMouseX, 300) << "the press stays the reference during a rotate drag";
}

TEST(Navigation, RotateTurnsTheFrontOfTheSceneWithThePointer) {
    struct Case {
        const char* name;
        int dx, dy;
        Vec3 front; // where the point facing the eye ends up
    };
    // The scale is half a degree per pixel: 180 pixels make 90 degrees. Pixel y grows downwards
    // and eye y upwards, so a drag of +180 in y takes the front to y = -1.
    const Case cases[] = {
        {"right a quarter turn", 180, 0, {1, 0, 0}},
        {"down a quarter turn", 0, 180, {0, -1, 0}},
        {"360 pixels make half a turn", 360, 0, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        ViewNavigation view = openedView(NavigateRotate);
        navigationPress(&view, 10, 10);
        navigationDrag(&view, 10 + c.dx, 10 + c.dy);
        const Vec3 p = turned(view, {0, 0, 1});
        EXPECT_NEAR(p.x, c.front.x, 1e-5) << c.name;
        EXPECT_NEAR(p.y, c.front.y, 1e-5) << c.name;
        EXPECT_NEAR(p.z, c.front.z, 1e-5) << c.name;
    }
}

TEST(Navigation, RotateActsAfterTheRotationAtThePress) {
    // A quarter turn right, then a quarter turn down: the original front ends up pointing down
    // only when the second turn is applied in eye coordinates, after the first.
    ViewNavigation view = openedView(NavigateRotate);
    navigationPress(&view, 0, 0);
    navigationDrag(&view, 180, 0);
    navigationPress(&view, 0, 0);
    navigationDrag(&view, 0, 180);
    // The first turn takes (-1, 0, 0) to (0, 0, 1) and the second takes that to (0, -1, 0). In the
    // opposite order the point would lie on the axis of the downward turn and end with y = 0.
    const Vec3 side = turned(view, {-1, 0, 0}); // faced the eye after the first turn
    EXPECT_NEAR(side.y, -1.0f, 1e-5);
}

TEST(Navigation, PanOverTheWholeClientAreaMovesByTheEyeDistance) {
    ViewNavigation view = openedView(NavigatePan);
    navigationPress(&view, 0, 0);
    // A full width is 640 / 640 of the eye distance, so x moves by 13; a full height does the same
    // for y, with the sign turned.
    ASSERT_TRUE(navigationDrag(&view, Width, Height));
    EXPECT_FLOAT_EQ(view.viewTranslation.x, 13.0f) << "right moves the scene right";
    EXPECT_FLOAT_EQ(view.viewTranslation.y, -13.0f) << "down moves the scene down";
    EXPECT_EQ(view.viewTranslation.z, -13.0f);
    ASSERT_TRUE(navigationDrag(&view, 0, 0)) << "each pan step starts where the last ended";
    EXPECT_NEAR(view.viewTranslation.x, 0.0f, 1e-5);
    EXPECT_NEAR(view.viewTranslation.y, 0.0f, 1e-5);
}

TEST(Navigation, ZoomStepsMultiplyTheEyeDistance) {
    ViewNavigation half = openedView(NavigateZoom);
    navigationPress(&half, 0, 0);
    // A step scales z by 1 - dx / Width, here 1 - 320 / 640 = 0.5.
    navigationDrag(&half, Width / 2, 0);
    EXPECT_FLOAT_EQ(half.viewTranslation.z, -6.5f);

    ViewNavigation quarters = openedView(NavigateZoom);
    navigationPress(&quarters, 0, 0);
    // Two steps of 160 pixels each scale by 0.75, which gives 9/16 and not the 1/2 of a single
    // step over the same distance. The result of a zoom thus depends on how the drag is split into
    // moves.
    navigationDrag(&quarters, Width / 4, 0);
    navigationDrag(&quarters, Width / 2, 0);
    EXPECT_FLOAT_EQ(quarters.viewTranslation.z, -13.0f * 9 / 16);

    ViewNavigation away = openedView(NavigateZoom);
    // Starts at the right edge so that dx is -640 and the factor 1 + 1 = 2.
    navigationPress(&away, Width, 0);
    navigationDrag(&away, 0, 0);
    EXPECT_FLOAT_EQ(away.viewTranslation.z, -26.0f) << "left by the full width doubles it";
}

TEST(Navigation, PressAloneChangesNothingAndUnknownModesIgnoreDrags) {
    ViewNavigation view = openedView(7);
    navigationPress(&view, 5, 5);
    EXPECT_FALSE(navigationDrag(&view, 200, 100));
    expectSameMatrix(view.viewRotation, Mat4{});
    EXPECT_EQ(view.viewTranslation.z, -13.0f);
}

TEST(Navigation, AnEmptyClientAreaNeverPoisonsTheView) {
    for (int mode : {NavigateRotate, NavigatePan, NavigateZoom}) {
        ViewNavigation view = openedView(mode);
        // Dividing by this size would give infinity or NaN. The exact comparisons below catch
        // both, since NaN equals nothing.
        view.viewWidth = 0;
        view.viewHeight = 0;
        navigationPress(&view, 0, 0);
        EXPECT_FALSE(navigationDrag(&view, 30, 40)) << "mode " << mode;
        EXPECT_EQ(view.viewTranslation.x, 0.0f);
        EXPECT_EQ(view.viewTranslation.z, -13.0f);
    }
}

TEST(Navigation, ModifiersChooseTheDragWhateverThePopupsMode) {
    struct Case {
        int mode;
        bool shift, control;
        int drag;
    };
    // Shift turns the drag into a pan and Control into a zoom, whichever mode is set; with
    // neither, the mode itself decides.
    const Case cases[] = {
        {NavigateRotate, false, false, NavigateRotate}, {NavigateZoom, false, false, NavigateZoom},
        {NavigateRotate, true, false, NavigatePan},     {NavigateZoom, true, false, NavigatePan},
        {NavigateRotate, false, true, NavigateZoom},    {NavigatePan, false, true, NavigateZoom},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dragModeFor(c.mode, c.shift, c.control), c.drag)
            << c.mode << " " << c.shift << " " << c.control;
    }
    // A zoom drag pressed in rotate mode follows the zoom law and leaves the rotation alone.
    ViewNavigation view = openedView(NavigateRotate);
    // The fourth argument picks the kind of this drag only; navigationMode has to stay as it was.
    navigationPress(&view, 0, 0, NavigateZoom);
    ASSERT_TRUE(navigationDrag(&view, Width / 2, 40));
    EXPECT_FLOAT_EQ(view.viewTranslation.z, -6.5f);
    expectSameMatrix(view.viewRotation, Mat4{});
    EXPECT_EQ(view.navigationMode, NavigateRotate);
}

TEST(Navigation, AWheelNotchZoomsByATenthAndFractionsInProportion) {
    struct Case {
        float notches;
        float z;
    };
    // Notches are an exponent: 0.9 squared is 0.81 and half a notch is the square root of 0.9.
    // Backwards the factor is 1.1, not 1 / 0.9, so one notch in and one out end at 0.99 of the
    // start.
    const Case cases[] = {{1, -13.0f * 0.9f},
                          {2, -13.0f * 0.81f},
                          {-1, -13.0f * 1.1f},
                          {0.5f, -13.0f * std::sqrt(0.9f)},
                          {0, -13.0f}};
    for (const Case& c : cases) {
        ViewNavigation view = openedView(NavigateRotate);
        wheelZoom(&view, c.notches);
        EXPECT_FLOAT_EQ(view.viewTranslation.z, c.z) << c.notches << " notches";
    }
    ViewNavigation view = openedView(NavigateRotate);
    // A NaN that reached z would stay there, because multiplying it by a later zoom factor gives
    // NaN again.
    wheelZoom(&view, std::nanf(""));
    EXPECT_EQ(view.viewTranslation.z, -13.0f) << "a broken wheel event changes nothing";
}

TEST(Navigation, ResetViewReturnsToTheOpeningViewAndKeepsTheMode) {
    ViewNavigation view = turnedView();
    view.navigationMode = NavigatePan;
    // Each component differs from its opening value, so a reset that missed one would show.
    view.viewTranslation = {3, 4, -20};
    resetView(&view);
    expectSameMatrix(view.viewRotation, Mat4{});
    EXPECT_EQ(view.viewTranslation.x, 0.0f);
    EXPECT_EQ(view.viewTranslation.y, 0.0f);
    EXPECT_EQ(view.viewTranslation.z, -13.0f);
    EXPECT_EQ(view.navigationMode, NavigatePan);
}

} // namespace
