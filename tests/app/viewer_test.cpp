// What the main window adds for its users: keys, wheel and modifier drags, Reset View and
// Fit All, the grab, the View toggles and the picture, driven with real events.
#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>
#include <set>

#include "app/commands.h"
#include "app/gl_view.h"
#include "geometry/display_list.h"
#include "render/scene_simulation.h"
#include "sim/rigid_body.h"
#include "tests/app/window_fixture.h"
#include "tests/render/export_scene.h"

namespace {

using Viewer = WindowTest;

// Shortcuts fire only for the active window, so the view is activated and waited for before the
// key is sent. The wait runs the event loop, which means that pending paints and timer ticks can
// be handled before the key is.
void keyOnView(CMainDlg* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    window->glView()->requestActivate();
    (void)QTest::qWaitForWindowActive(window->glView());
    QTest::keyClick(window->glView(), key, modifiers);
}

// Sends a wheel event straight to the view and returns after it was handled. Qt counts the angle
// in eighths of a degree, so 120 is one notch of an ordinary wheel; positive values zoom in here
// and negative ones out.
void turnWheel(CGlView* view, int angle, QPoint at) {
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
}

// The expected state comes from a second, fresh scene advanced by hand, not from stored numbers.
// The comparison holds as long as equal steps from an equal start give equal results.
BodyState advancedBy(int steps, float step) {
    CountingScene twin;
    for (int i = 0; i < steps; ++i) {
        twin.advance(step);
    }
    return twin.box();
}

TEST_F(Viewer, TheMenusShowTheirKeys) {
    // Go and Stop share Space, and which of them it means depends on whether the run is going.
    // QKeySequence::toString gives its portable text by default, so these strings do not change
    // with the platform or the language.
    const std::pair<int, const char*> keys[] = {
        {Command::MenuGo, "Space"},      {Command::MenuStop, "Space"}, {Command::Step, "Right"},
        {Command::Reset, "Ctrl+R"},      {Command::Open, "Ctrl+O"},    {Command::Reload, "F5"},
        {Command::SaveFrames, "Ctrl+S"}, {Command::Exit, "Ctrl+Q"},    {Command::ResetView, "Home"},
        {Command::FitAll, "F"},
    };
    for (const auto& [command, key] : keys) {
        ASSERT_NE(window->action(command), nullptr) << key;
        EXPECT_EQ(window->action(command)->shortcut().toString().toStdString(), key) << command;
    }
}

TEST_F(Viewer, SpaceTogglesTheRunAndRightStepsOnceWhileStopped) {
    keyOnView(window.get(), Qt::Key_Right);
    EXPECT_TRUE(sameState(scene()->box(), advancedBy(1, 0.033f))) << "one timer step";
    EXPECT_TRUE(window->isStopped());
    // The step is back at 0 once it was taken, so a further paint draws the box where it is. The
    // paint below proves it: the state still equals a single step of the twin.
    EXPECT_EQ(window->currentFrameStep(), 0.0f) << "later paints only draw";
    paintOnce();
    EXPECT_TRUE(sameState(scene()->box(), advancedBy(1, 0.033f)));

    keyOnView(window.get(), Qt::Key_Space);
    EXPECT_FALSE(window->isStopped());
    EXPECT_TRUE(window->simulationTimer().isActive());
    window->tick();
    // The view is made active first: waiting for that lets the running timer tick, which
    // must not be taken for a step of the key's.
    window->glView()->requestActivate();
    (void)QTest::qWaitForWindowActive(window->glView());
    // Read after the wait above and followed by a bare keyClick: keyOnView would wait again, and a
    // tick in that time would move the box.
    const BodyState running = scene()->box();
    QTest::keyClick(window->glView(), Qt::Key_Right);
    EXPECT_TRUE(sameState(scene()->box(), running)) << "no step while running";
    keyOnView(window.get(), Qt::Key_Space);
    EXPECT_TRUE(window->isStopped());
}

TEST_F(Viewer, ResetWhileStoppedShowsTheStartAtOnce) {
    keyOnView(window.get(), Qt::Key_Right);
    keyOnView(window.get(), Qt::Key_Right);
    // Taken before the reset, so that a higher count later proves a new paint.
    const int draws = scene()->draws;
    keyOnView(window.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(sameState(scene()->box(), scene()->entries.front().initialState));
    // The state is already restored by the key itself; this wait runs the event loop so that the
    // requested paint can arrive.
    QTest::qWait(60);
    EXPECT_GT(scene()->draws, draws) << "drawn without waiting for a drag";
    EXPECT_EQ(window->statusText().left(11), "t = 0.000 s");
}

TEST_F(Viewer, TheWheelZoomsByTheDragsLawAndHomeResetsTheView) {
    CGlView* view = window->glView();
    turnWheel(view, 120, QPoint(20, 20));
    // One notch in multiplies the distance by 0.9: 13 becomes 11.7.
    EXPECT_FLOAT_EQ(window->navigation().viewTranslation.z, -13.0f * 0.9f);
    turnWheel(view, -240, QPoint(20, 20));
    // -240 is two notches out and counts as 1.1 twice: 11.7 * 1.21 = 14.157. In and out are not
    // exact inverses, since 0.9 * 1.1 is 0.99.
    EXPECT_FLOAT_EQ(window->navigation().viewTranslation.z, -13.0f * 0.9f * 1.1f * 1.1f);
    // The popup's mode decides what a plain left drag does, so Rotate is chosen first to make the
    // drag below turn the view.
    window->action(Command::Rotate)->trigger();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(view, QPoint(50, 40));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(50, 40));
    keyOnView(window.get(), Qt::Key_Home);
    const ViewNavigation& v = window->navigation();
    // Compared exactly, here and for the rotation: Home has to put the start values back, as
    // undoing the zoom and the turn by arithmetic would leave rounding errors.
    EXPECT_EQ(v.viewTranslation.z, -13.0f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(v.viewRotation[i], Mat4{}[i]);
    }
}

TEST_F(Viewer, ShiftPansAndControlZoomsWhateverThePopupsMode) {
    CGlView* view = window->glView();
    const int width = view->width();
    // Rotate is the mode here, so a Shift that was ignored would turn the view and change element
    // 0 of the rotation.
    window->action(Command::Rotate)->trigger();
    QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(0, 10));
    QTest::mouseMove(view, QPoint(width / 2, 10));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(width / 2, 10));
    // Half the view's width moves the scene by 6.5, half of the distance 13. The tolerance covers
    // an odd width, whose half is rounded down.
    EXPECT_NEAR(window->navigation().viewTranslation.x, 6.5f, 0.1f);
    EXPECT_EQ(window->navigation().viewRotation[0], 1.0f) << "no turn";

    // Now Pan is the mode, so a Control that was ignored would show as a change in x. The drag
    // starts from what the first half left: x at 6.5 and z still at -13.
    window->action(Command::Pan)->trigger();
    QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, QPoint(0, 10));
    QTest::mouseMove(view, QPoint(width / 2, 10));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, QPoint(width / 2, 10));
    // Dragging right by half the width takes half of the distance away: 13 * (1 - 0.5) = 6.5. By
    // the same law a wheel notch, with its 0.9, is worth a drag of a tenth of the width.
    EXPECT_NEAR(window->navigation().viewTranslation.z, -6.5f, 0.1f);
    EXPECT_NEAR(window->navigation().viewTranslation.x, 6.5f, 0.1f) << "no pan";
    // A modifier rules its own drag only and must not write its mode into the navigation state.
    EXPECT_EQ(window->navigation().navigationMode, NavigatePan) << "the popup's mode stays";
}

TEST_F(Viewer, FitAllBringsABodyOutOfViewBackKeepingTheTurn) {
    CGlView* view = window->glView();
    window->action(Command::Rotate)->trigger();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(view, QPoint(10, 70)); // 30 degrees down
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, 70));
    // Six notches out bring the translation to about 13 * 1.1^6 = 23, well beyond the distance
    // that the fit must come back to.
    for (int i = 0; i < 6; ++i) {
        turnWheel(view, -120, QPoint(5, 5)); // far away
    }
    // A copy taken before the fit. Fit All may change only the translation, so the elements are
    // compared exactly.
    const Mat4 turn = window->navigation().viewRotation;
    keyOnView(window.get(), Qt::Key_F);
    const ViewNavigation& v = window->navigation();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(v.viewRotation[i], turn[i]);
    }
    // The unit box at (0, 0, 2) is centred: its sphere has radius sqrt(3).
    Vec3 centre{0, 0, 2}, eye;
    mat4TransformPoint(&eye, &turn, &centre);
    // A point's eye position is the turned point plus the translation. Zero in x and y means that
    // the box's centre lies on the view axis.
    EXPECT_NEAR(v.viewTranslation.x + eye.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.viewTranslation.y + eye.y, 0.0f, 1e-4f);
    // The distance depends on the view's shape, so it is only bounded: more than the radius, about
    // 1.73, keeps the eye outside the sphere, and less than 6 shows that the view came back from
    // far away.
    EXPECT_GT(-(v.viewTranslation.z + eye.z), std::sqrt(3.0f));
    EXPECT_LT(-(v.viewTranslation.z + eye.z), 6.0f);
}

TEST_F(Viewer, ControlRightDragPullsTheBodyTowardsThePointerWhileRunning) {
    CGlView* view = window->glView();
    const QPoint centre(view->width() / 2, view->height() / 2); // on the box
    // A grab needs a running simulation, so this press must start none. The release keeps the
    // button from being held when the second press comes.
    QTest::mousePress(view, Qt::RightButton, Qt::ControlModifier, centre);
    EXPECT_FALSE(window->grabbing()) << "off while stopped";
    QTest::mouseRelease(view, Qt::RightButton, Qt::ControlModifier, centre);

    window->action(Command::Go)->trigger();
    QTest::mousePress(view, Qt::RightButton, Qt::ControlModifier, centre);
    ASSERT_TRUE(window->grabbing());
    // Screen y grows downwards, so -40 is up.
    QTest::mouseMove(view, centre + QPoint(60, -40)); // right and up on the screen: +x, +y
    // Ticking by hand gives the pull at least ten steps, however slow the machine and its timer
    // are.
    for (int i = 0; i < 10; ++i) {
        window->tick();
    }
    const Vec3 v = scene()->box().velocity;
    EXPECT_GT(v.x, 0.3f);
    EXPECT_GT(v.y, 0.2f);
    // The pointer moved 60 across and 40 up, so the velocity should have a slope of about 0.67;
    // the tolerance allows for a pull that is not perfectly straight.
    EXPECT_NEAR(v.y / v.x, 40.0f / 60.0f, 0.15f) << "towards the pointer";
    QTest::mouseRelease(view, Qt::RightButton, Qt::ControlModifier, centre + QPoint(60, -40));
    EXPECT_FALSE(window->grabbing());
}

// A picture's pixels of one colour family: strong red with little green and blue.
int reddish(const QImage& image) {
    // Each comparison that holds adds one. White and grey pixels do not count, however bright,
    // because their green and blue are as high as their red.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
    }
    return n;
}

TEST_F(Viewer, TogglesDrawOverThePictureAndSavePictureWritesTheView) {
    // The plain picture: the box alone, without the ground's grid and shadow.
    window->action(Command::Grid)->trigger();
    // Grid and Shadows are on at the start, so one trigger each turns them off. The counts below
    // compare with `plain`, and both stay off to the end of the test.
    window->action(Command::Shadows)->trigger();
    const QImage plain = window->picture();
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.width(), window->glView()->width());
    EXPECT_EQ(plain.height(), window->glView()->height());
    for (int command : {Command::Contacts, Command::Wireframe, Command::Axes}) {
        EXPECT_FALSE(window->action(command)->isChecked()) << "off at start";
    }
    window->action(Command::Axes)->trigger();
    // The margin of ten pixels keeps a few stray reddish ones from passing for the axis.
    EXPECT_GT(reddish(window->picture()), reddish(plain) + 10) << "the red x axis";
    // Every toggle is put back after its check, so that the next picture differs from `plain` in
    // one thing only and the saved file can be compared with it at the end.
    window->action(Command::Axes)->trigger();

    // Counts pixels with any colour channel above 40, reading the bytes in fours and skipping the
    // fourth, alpha. This needs a format of four bytes a pixel with the colours first, such as
    // RGBA8888, whose rows also have no padding.
    auto lit = [](const QImage& image) {
        std::vector<unsigned char> rgba(image.constBits(), image.constBits() + image.sizeInBytes());
        int n = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            n += rgba[i] > 40 || rgba[i + 1] > 40 || rgba[i + 2] > 40;
        }
        return n;
    };
    window->action(Command::Wireframe)->trigger();
    const QImage wire = window->picture();
    EXPECT_LT(lit(wire), lit(plain) / 2) << "only the edges are drawn";
    // A blank picture would pass the check above as well, so some pixels must be lit.
    EXPECT_GT(lit(wire), 0);
    window->action(Command::Wireframe)->trigger();

    TemporaryFolder folder;
    const QString path = QString::fromStdString((folder.path() / "view.png").string());
    ASSERT_TRUE(window->savePicture(path));
    QImage saved(path);
    EXPECT_EQ(saved.size(), plain.size());
    // PNG is lossless, so the count must match exactly. The loaded image may have another byte
    // order, hence the conversion before `lit` reads it.
    EXPECT_EQ(lit(saved.convertToFormat(QImage::Format_RGBA8888)), lit(plain));
}

// Save Picture multisamples by default; one sample draws each pixel once, with a colour per
// flat-shaded face and none between; more than the renderer takes is refused, naming its limit.
TEST_F(Viewer, SavePictureSmoothsEdgesUnlessToldOneSample) {
    // Counts the different colours in a picture. A set keeps each colour once, so large even areas
    // add one whatever their size, while blended edge pixels add many.
    const auto colours = [](const QImage& picture) {
        const QImage image = picture.convertToFormat(QImage::Format_RGBA8888);
        std::set<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return seen.size();
    };
    // Turned, so that the box's edges cross the pixels at a slant.
    QWindow* view = window->glView();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(view, QPoint(50, 40));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(50, 40));
    const std::size_t smooth = colours(window->picture());
    // The answer is an error text, empty when the number was taken. The setting holds for the
    // pictures made after it.
    ASSERT_EQ(window->setPictureSamples(1), "");
    const std::size_t single = colours(window->picture());
    // Several samples mix the colours on both sides of a slanted edge in varying shares, which
    // gives many shades in between.
    EXPECT_GT(smooth, 2 * single);
    const std::string refused = window->setPictureSamples(100000);
    EXPECT_NE(refused.find("--samples: at most "), std::string::npos) << refused;
}

TEST_F(Viewer, DroppingASceneFileOpensIt) {
    // Only compared as an address and never followed, since the simulation behind it may be gone
    // once another scene is opened.
    SceneSimulation* before = window->currentSimulation();
    auto drop = [this](const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // A real drop is preceded by a drag entering the view, so both events are sent, in that
        // order. The result is whether the drop itself was accepted.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window->glView(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window->glView(), &event);
        return event.isAccepted();
    };
    drop("/tmp/notes.txt");
    EXPECT_EQ(window->currentSimulation(), before) << "only scene files";
    EXPECT_TRUE(drop("/tmp/dropped.scn"));
    EXPECT_NE(window->currentSimulation(), before);
    EXPECT_EQ(window->windowTitle(), "/tmp/dropped.scn");
}

TEST(ViewerTimer, AFrameIntervalBelowAMillisecondRunsTheTimerAtOne) {
    // The window gets its scenes from this function, so the test can hand it one with an interval
    // of its choice and needs no file.
    CMainDlg window([](const std::string&) {
        auto scene = std::make_unique<CountingScene>();
        scene->frameInterval = 0.0004f;
        return SceneLoad{std::move(scene), "", 0};
    });
    window.action(Command::Go)->trigger();
    // 0.0004 s is 0.4 ms, less than the whole milliseconds a QTimer counts in. An interval of 0
    // would make it fire whenever the event loop is idle, hence the floor of 1. The floor is for
    // the timer alone: the frame step below still reads 0.
    EXPECT_EQ(window.simulationTimer().interval(), 1);
    window.tick();
    EXPECT_EQ(window.currentFrameStep(), 0.0f) << "the step stays as the interval says";
}

// A white unit sphere at the origin, drawn unlit in outline.
class SphereScene : public SceneSimulation {
  public:
    SphereScene() {
        auto pieces = std::make_unique<GeometryList>();
        pieces->append(colouredSphere({0, 0, 0}, 1.0f, {1, 1, 1}));
        auto body = std::make_unique<RigidBody>(contactModel.get(), std::move(pieces), 0.0f);
        // The lists are compiled while `body` still points to the pieces; addBody takes the
        // pointer over and leaves it null here.
        for (const auto& piece : *body->pieces) {
            compileDisplayList(piece.get());
        }
        addBody(std::move(body));
        Light light;
        light.diffuse = {1, 1, 1};
        // White ambient light reaches the parts turned away from the lamp too, so the whole disc
        // is bright enough to be measured.
        light.ambient = {1, 1, 1};
        addLight(light);
        buildLightList();
    }
};

TEST(ViewerProportions, ASphereIsRoundInWindowsOfEveryShape) {
    CMainDlg window([](const std::string&) {
        return SceneLoad{std::make_unique<SphereScene>(), "", 0};
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.glView()));
    // Wide, ordinary and tall. The sphere sits on the view axis, where perspective keeps its
    // outline a circle, so any stretch comes from how the view's shape is handled.
    const QSize views[] = {{1200, 500}, {640, 480}, {400, 900}};
    for (const QSize& size : views) {
        // What the window needs around the view, such as its bars. Adding it to the wanted size
        // gives the view exactly that size, and it is measured anew each time because the bars may
        // wrap differently.
        const QSize frame = window.size() - window.glView()->size();
        window.resize(size + frame);
        QTest::qWait(100);
        // A display or window manager may not grant the size, and then the measurement would be of
        // another shape than the one named.
        ASSERT_EQ(window.glView()->size(), size);
        const QImage image = window.picture().convertToFormat(QImage::Format_RGBA8888);
        const PictureExtent e = brightExtent(image.constBits(), image.width(), image.height());
        // Keeps the division below from zero and from an outline so small that a single pixel
        // would outweigh the 2% tolerance: at 100 pixels, 2% is two pixels.
        ASSERT_GT(e.height, 20);
        EXPECT_NEAR(static_cast<double>(e.width) / e.height, 1.0, 0.02)
            << size.width() << "x" << size.height() << ": " << e.width << " by " << e.height;
    }
}

} // namespace
