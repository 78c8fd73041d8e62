// The viewer's second round, driven through the window: selecting and inspecting a body, the
// body list, Follow Selected, the axis and start views, the rotation pivot, the speed, the
// plot, the ground grid and shadows, Help > Keys, and files that are not scenes.
#include <QAction>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>

#include "app/body_list_dock.h"
#include "app/body_report.h"
#include "app/commands.h"
#include "app/gl_view.h"
#include "app/selection_dock.h"
#include "app/key_table.h"
#include "app/keys_dlg.h"
#include "app/plot_dock.h"
#include "app/view_fit.h"
#include "render/scene_simulation.h"
#include "tests/app/window_fixture.h"
#include "tests/render/export_scene.h"

namespace {

using Panels = WindowTest;

// Activation is asynchronous, so the helper waits for it before sending the key. The wait's result
// is discarded, and the key is sent even when the wait runs out.
void key(CMainDlg* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    window->glView()->requestActivate();
    (void)QTest::qWaitForWindowActive(window->glView());
    QTest::keyClick(window->glView(), key, modifiers);
}

// The middle pixel of the view. In the start view the box lies under it, so the tests click here
// to hit the body.
QPoint viewCentre(CMainDlg* window) {
    return {window->glView()->width() / 2, window->glView()->height() / 2};
}

// Eye coordinates of a world point in the window's view.
Vec3 eyeOf(const ViewNavigation& view, const Vec3& p) {
    // Rotation first, then translation: eye = R * p + t. With an unrotated view and a translation
    // z of -13, a point at z 3 gets eye z -10. An eye x and y of 0 means the point lies on the
    // line of sight, in the middle of the picture.
    Vec3 eye;
    mat4TransformPoint(&eye, &view.viewRotation, &p);
    vec3AddTo(&eye, &view.viewTranslation);
    return eye;
}

// Pixels with a red, green or blue above 40.
int brightPixels(const QImage& image) {
    // In RGBA8888 the bytes of a pixel lie in the order red, green, blue, alpha on every machine,
    // which the indexing by 4 * x below relies on.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    int n = 0;
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            // The comparison adds 0 or 1, so a pixel counts once however many of its channels are
            // bright. Alpha is left out, and a channel at exactly 40 does not count.
            n += row[4 * x] > 40 || row[4 * x + 1] > 40 || row[4 * x + 2] > 40;
        }
    }
    return n;
}

// Counts the positions at which two pictures have unequal colours, by exact comparison without a
// tolerance. Pictures of unequal size count as different in each pixel of `a`, which also keeps
// the loop from reading outside `b`.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            n += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return n;
}

// The state a fresh scene reaches after `steps` advances of `step` seconds, for comparison with
// the window's scene. The steps must match those the window took in number and size, because
// sameState is used on results of the same float arithmetic. The state is returned by value, since
// the twin ends with this call.
BodyState advancedBy(int steps, float step) {
    CountingScene twin;
    for (int i = 0; i < steps; ++i) {
        twin.advance(step);
    }
    return twin.box();
}

TEST_F(Panels, ClickingABodySelectsItAndTheInspectPanelShowsItsState) {
    CInspectDock* inspect = window->inspectPanel();
    EXPECT_TRUE(inspect->isVisible());
    // The empty label reads the panel's hint, which stands there while no body is selected.
    EXPECT_EQ(inspect->value(""), "Click a body to inspect it");
    QTest::mouseClick(window->glView(), Qt::LeftButton, {}, viewCentre(window.get()));
    // An assertion that ends the test, because the lines below read the values of body 0.
    ASSERT_EQ(window->selectedBody(), 0);
    for (int i = 0; i < 5; ++i) {
        // Each Right key advances the simulation by one frame of 0.033 s, so the panel has to keep
        // up with a moving body.
        key(window.get(), Qt::Key_Right);
    }
    // The panel shows what the report of the simulation as it stands says.
    const auto lines = reportLines(*scene(), reportBody(*scene(), 0));
    for (const char* label : {"mass", "position", "velocity", "kinetic energy", "asleep",
                              "principal moments", "orientation", "angles"}) {
        std::string expected;
        for (const auto& [l, v] : lines) {
            // The first line with the label wins if the report repeats one. A label that is not in
            // the report leaves `expected` empty.
            if (l == label && expected.empty()) {
                expected = v;
            }
        }
        EXPECT_EQ(inspect->value(label).toStdString(), expected) << label;
    }
    EXPECT_EQ(inspect->value("mass"), "1 kg");
    // A twin advanced by the same five frames ends in the same state, so neither selecting the
    // body nor reporting on it changed the simulation.
    EXPECT_TRUE(sameState(scene()->box(), advancedBy(5, 0.033f))) << "read only";

    // The pixel near the corner lies beside the box.
    QTest::mouseClick(window->glView(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(window->selectedBody(), -1) << "a click on empty space selects nothing";
    EXPECT_EQ(inspect->value(""), "Click a body to inspect it");
    // The same place where the plain click above selected body 0, now with Shift held. The
    // selection was cleared just before, so it has to stay at -1.
    QTest::mouseClick(window->glView(), Qt::LeftButton, Qt::ShiftModifier,
                      viewCentre(window.get()));
    EXPECT_EQ(window->selectedBody(), -1) << "not with a modifier";
}

// The list and the view share one selection, and it is followed both ways: a chosen row selects
// the body, and clearing the selection through the window clears the row. The check box in column
// 3 shows or hides the body through the scene's hiddenPieces.
TEST_F(Panels, TheBodyListSelectsAndHidesBodies) {
    QTableWidget* table = window->bodiesPanel()->table();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), QString::fromStdString(bodyName(*scene(), 0)));
    EXPECT_EQ(table->item(0, 1)->text(), "1");
    EXPECT_EQ(table->item(0, 2)->text(), "no");
    table->selectRow(0);
    EXPECT_EQ(window->selectedBody(), 0);
    // The grid goes off for the count, because its lines are bright enough to be counted and the
    // picture without the body could not reach 0.
    window->action(Command::Grid)->trigger();
    const int lit = brightPixels(window->picture());
    table->item(0, 3)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(scene()->hiddenPieces.size(), 1u);
    EXPECT_EQ(brightPixels(window->picture()), 0) << "neither it, its outline nor its shadow";
    // The count from before hiding shows that the body was in the picture, so the 0 above is not
    // that of a picture that was black all along.
    EXPECT_GT(lit, 1000);
    // The second trigger turns the grid on again.
    window->action(Command::Grid)->trigger();
    table->item(0, 3)->setCheckState(Qt::Checked);
    EXPECT_TRUE(scene()->hiddenPieces.empty());
    window->selectBody(-1);
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty()) << "the view's choice shows";
}

TEST_F(Panels, AxisKeysGiveTheSixViewsAndZeroTheStartView) {
    const struct {
        Qt::Key key;
        AxisView axis;
    } cases[] = {{Qt::Key_1, AxisView::Front}, {Qt::Key_2, AxisView::Back},
                 {Qt::Key_3, AxisView::Left},  {Qt::Key_4, AxisView::Right},
                 {Qt::Key_5, AxisView::Top},   {Qt::Key_6, AxisView::Bottom}};
    // Key presses 1 to 6 only change the view, so one copy of the position serves all six cases.
    const Vec3 boxCentre = scene()->box().position;
    for (const auto& c : cases) {
        key(window.get(), c.key);
        const Mat4 expected = axisViewRotation(c.axis);
        for (int i = 0; i < 16; ++i) {
            // Compared exactly: each key sets the axis's own matrix, whatever view the previous
            // key left.
            EXPECT_EQ(window->navigation().viewRotation[i], expected[i]) << c.key;
        }
        // Only x and y are checked. The depth depends on how far back the fit has to stand, which
        // differs with the side the bodies are seen from.
        const Vec3 eye = eyeOf(window->navigation(), boxCentre);
        EXPECT_NEAR(eye.x, 0.0f, 1e-4f) << "the bodies fitted into the middle";
        EXPECT_NEAR(eye.y, 0.0f, 1e-4f);
    }
    key(window.get(), Qt::Key_0);
    EXPECT_EQ(window->navigation().viewRotation[0], 1.0f);
    EXPECT_EQ(window->navigation().viewTranslation.z, -13.0f) << "Fit on Load is off here";
}

TEST_F(Panels, FitOnLoadFitsTheNextSceneAndZeroReturnsToThatView) {
    QAction* fit = window->action(Command::FitOnLoad);
    EXPECT_FALSE(fit->isChecked());
    fit->trigger();
    ASSERT_TRUE(window->openScene("/tmp/other.scn"));
    // Computed after openScene, so that the boxes are those of the newly opened scene. Mat4{}
    // stands for the start view's rotation, as a scene opens in the start view.
    const auto fitted =
        fitAllTranslation(Mat4{}, bodyBoxes(*scene()), window->navigation().viewWidth,
                          window->navigation().viewHeight);
    // The fit may have no result, and `fitted` is dereferenced from here on.
    ASSERT_TRUE(fitted);
    EXPECT_EQ(window->navigation().viewTranslation.z, fitted->z);
    // An angle delta of 360 is three notches of an ordinary wheel, at 120 each. The event only has
    // to move the view away from the fitted distance, so that the 0 key has something to undo.
    QWheelEvent wheel(QPointF(5, 5), window->glView()->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, 360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window->glView(), &wheel);
    EXPECT_NE(window->navigation().viewTranslation.z, fitted->z);
    key(window.get(), Qt::Key_0);
    // Back to the fitted distance, not to the -13 that 0 gives with Fit on Load off.
    EXPECT_EQ(window->navigation().viewTranslation.z, fitted->z);
    fit->trigger(); // as the other tests expect it
}

TEST_F(Panels, RotationTurnsAboutTheBodyUnderThePointerOrTheDoubleClickedPoint) {
    const QPoint centre = viewCentre(window.get());
    // The pivot is a world point: the box's centre is at z 2 and its top face at z 3, so the two z
    // values tell a hit on the surface from the fallback to the middle.
    const Vec3 top = window->rotationPivot(centre);
    EXPECT_NEAR(top.z, 3.0f, 1e-3f) << "the box's top face under the pointer";
    const Vec3 empty = window->rotationPivot(QPoint(2, 2));
    EXPECT_NEAR(empty.x, 0.0f, 1e-3f) << "else the middle of the bodies in view";
    EXPECT_NEAR(empty.z, 2.0f, 1e-3f);

    // A double click on a body fixes the pivot at the point hit. From then on the pointer's place
    // no longer matters, which the query at the empty corner shows.
    QTest::mouseDClick(window->glView(), Qt::LeftButton, {}, centre);
    const Vec3 pivot = window->rotationPivot(QPoint(2, 2));
    EXPECT_NEAR(pivot.z, 3.0f, 1e-3f) << "the double-clicked point holds";
    // Taken before the drag. A rotation about a point leaves that point's eye coordinates as they
    // were while other points move, so equal values before and after prove the pivot was the
    // centre of the turn.
    const Vec3 before = eyeOf(window->navigation(), pivot);
    QTest::mousePress(window->glView(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(window->glView(), QPoint(40, 30));
    QTest::mouseRelease(window->glView(), Qt::LeftButton, {}, QPoint(40, 30));
    const Vec3 after = eyeOf(window->navigation(), pivot);
    // Shows that the drag did rotate the view. Without a rotation the three comparisons below
    // would hold for any point.
    EXPECT_NE(window->navigation().viewRotation[0], 1.0f);
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);
    // A double click on empty space lets go of the held point. The pivot is then only required to
    // be away from z 3, as the view has been turned since the first query.
    QTest::mouseDClick(window->glView(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_GT(std::fabs(window->rotationPivot(QPoint(2, 2)).z - 3.0f), 0.01f) << "released";
}

// Plus doubles the speed and Minus halves it. The factor scales the length of a step, for single
// steps and for timer ticks, and not the number of steps.
TEST_F(Panels, PlusAndMinusSetTheSpeedEachStepAdvancesBy) {
    key(window.get(), Qt::Key_Plus, Qt::ShiftModifier);
    key(window.get(), Qt::Key_Equal); // the same key without Shift is not "+"
    key(window.get(), Qt::Key_Plus, Qt::KeypadModifier);
    // Two of the three keys count: 1 to 2 with Shift, then 2 to 4 on the keypad.
    EXPECT_EQ(window->speed().factor(), 4.0);
    EXPECT_NE(window->statusText().indexOf("speed 4x"), -1) << window->statusText().toStdString();
    key(window.get(), Qt::Key_Right);
    // One step of 0.132 s, not four of 0.033 s, which the integration need not bring to the same
    // state.
    EXPECT_TRUE(sameState(scene()->box(), advancedBy(1, 0.033f * 4.0f)));
    // Six presses go from 4 through 2, 1, 1/2, 1/4 and 1/8 to 1/16. The other four must change
    // nothing.
    for (int i = 0; i < 10; ++i) {
        key(window.get(), Qt::Key_Minus);
    }
    EXPECT_EQ(window->speed().factor(), 1.0 / 16.0) << "no slower than a sixteenth";
    // The simulation has to be running for the tick to advance it, and it is stopped again before
    // the reset.
    window->action(Command::MenuGo)->trigger();
    window->tick();
    // The exact comparison holds because dividing a float by 16, a power of two, only changes its
    // exponent here.
    EXPECT_EQ(window->currentFrameStep(), 0.033f / 16.0f) << "ticks run at the speed too";
    window->action(Command::MenuStop)->trigger();
    key(window.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(sameState(scene()->box(), scene()->entries.front().initialState));
    EXPECT_EQ(window->speed().factor(), 1.0 / 16.0) << "the speed holds through a reset";
}

TEST_F(Panels, FollowSelectedKeepsTheBodyInTheMiddle) {
    key(window.get(), Qt::Key_1); // from the front: the fall goes down the screen
    window->selectBody(0);
    window->action(Command::FollowSelected)->trigger();
    for (int i = 0; i < 20; ++i) {
        key(window.get(), Qt::Key_Right);
    }
    paintOnce();
    const Vec3 eye = eyeOf(window->navigation(), scene()->box().position);
    EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
    EXPECT_NEAR(eye.y, 0.0f, 1e-4f);
    // The centre started at z 2, so it has moved by more than 1. Without following, that way down
    // would show in eye y, and the check above would not stay near 0.
    EXPECT_LT(scene()->box().position.z, 1.0f) << "it did fall";
    window->action(Command::FollowSelected)->trigger();
}

// The plot's samples are the simulation's states frame by frame, as a twin advanced by the
// same frames (what kestrel-cli simulate --csv writes) has them.
TEST_F(Panels, ThePlotRecordsEachFrameAndExportsItsSeries) {
    window->selectBody(0);
    CountingScene twin;
    for (int i = 0; i < 12; ++i) {
        key(window.get(), Qt::Key_Right);
        twin.advance(0.033f);
        // The newest sample belongs to the frame just stepped. The reference is taken anew in each
        // pass, since the next key adds a sample.
        const PlotSample& s = window->plotSeries().samples().back();
        const BodyState& t = twin.box();
        EXPECT_DOUBLE_EQ(s.height, t.position.z);
        EXPECT_DOUBLE_EQ(s.speed, std::sqrt(vec3Dot(&t.velocity, &t.velocity)));
        // Mass times g times height, with the box's mass of 1 kg.
        EXPECT_NEAR(s.potential, 9.8 * t.position.z, 1e-5);
        // The sample's time is that at the end of its frame: 0.033 for the first and 0.396 for the
        // twelfth. The tolerance covers the step being a float.
        EXPECT_NEAR(s.t, 0.033 * (i + 1), 1e-6);
    }
    EXPECT_EQ(window->plotSeries().samples().size(), 12u);
    // Narrowing the window drops older samples at once, without another frame. At 0.033 s apart at
    // most seven can remain, as six intervals make 0.198 s and seven 0.231 s.
    window->plotPanel()->windowBox()->setValue(0.2);
    EXPECT_LE(window->plotSeries().samples().back().t - window->plotSeries().samples().front().t,
              0.2);
    TemporaryFolder folder;
    const QString path = QString::fromStdString((folder.path() / "plot.csv").string());
    ASSERT_TRUE(window->exportPlotData(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), plotCsv(window->plotSeries().samples()));
    // `path` is a regular file by now, so no folder can exist beneath it and the export has to
    // report failure.
    EXPECT_FALSE(window->exportPlotData(path + "/no/such/folder.csv"));
    window->plotPanel()->windowBox()->setValue(PlotSeries::DefaultWindow);
}

TEST_F(Panels, GridAndShadowsAreDrawnAndCanBeTurnedOff) {
    scene()->lights[0].position[0] = 1.0f; // slanted, so the shadow falls beside the box
    for (int command : {Command::Grid, Command::Shadows}) {
        EXPECT_TRUE(window->action(command)->isChecked()) << "on at start";
    }
    // The pictures are taken with one switch changed at a time, so each pair differs by the
    // shadows alone or by the grid alone.
    const QImage both = window->picture();
    window->action(Command::Shadows)->trigger();
    const QImage gridOnly = window->picture();
    window->action(Command::Grid)->trigger();
    const QImage neither = window->picture();
    window->action(Command::Grid)->trigger();
    window->action(Command::Shadows)->trigger();
    EXPECT_GT(brightPixels(gridOnly), brightPixels(neither) + 100) << "grid lines";
    // Counted as differing pixels because a shadow darkens what is there and need not add any
    // bright ones.
    EXPECT_GT(differingPixels(both, gridOnly), 100) << "a shadow on the ground";
    // With both switches back on, the picture equals the first one pixel for pixel.
    EXPECT_EQ(differingPixels(window->picture(), both), 0);
}

TEST_F(Panels, F1ShowsEveryKey) {
    int rows = -1;
    // Triggering the command blocks until the dialog is closed. The timer is therefore queued
    // first and fires inside the dialog's own event loop, where it reads the table and closes the
    // dialog.
    QTimer::singleShot(0, [&] {
        if (auto* keys = window->findChild<CKeysDlg*>()) {
            rows = keys->table()->rowCount();
            keys->reject();
        }
    });
    window->action(Command::Keys)->trigger();
    // `rows` is still -1 if no dialog was found, which cannot equal a table size.
    EXPECT_EQ(rows, static_cast<int>(keyTable().size()));
}

TEST_F(Panels, OtherFilesDroppedAreToldWhatOpensAndPicturesGetPng) {
    SceneSimulation* before = window->currentSimulation();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/notes.txt")});
    // The event only refers to `data`, which must therefore outlive it. sendEvent delivers at
    // once, so both can live on the stack.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->glView(), &drop);
    // The same simulation object is still in place, so the refused file did not replace the scene.
    EXPECT_EQ(window->currentSimulation(), before);
    QMessageBox* box = messageBox();
    ASSERT_NE(box, nullptr);
    const std::string text = box->text().toStdString();
    EXPECT_NE(text.find("cannot open notes.txt"), std::string::npos) << text;
    for (const char* format : {"*.scn", "*.geo", "*.obj", "*.stl"}) {
        EXPECT_NE(text.find(format), std::string::npos) << format;
    }
    box->close();
    // A name without an extension gets .png, and one that has an extension keeps it.
    EXPECT_EQ(withPictureExtension("/p/pic1"), "/p/pic1.png");
    EXPECT_EQ(withPictureExtension("/p/pic1.jpg"), "/p/pic1.jpg");
}

TEST_F(Panels, TheWindowOpensLargeAndAtTheSizeItHadLastTime) {
    // Forgets any stored size, so that the first window opens at its default one.
    QSettings("kestrel", "kestrel").remove("window");
    auto first = std::make_unique<CMainDlg>(loadTestScene);
    EXPECT_GE(first->width(), 1024);
    EXPECT_GE(first->height(), 768);
    first->resize(1100, 820);
    first->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get()));
    first->close();
    // The size the window really had, which the window system may have made other than 1100 by
    // 820.
    const QSize left = first->size();
    // The first window is closed and destroyed before the second is built, so its size has been
    // stored by the time the second one reads it.
    first.reset();
    CMainDlg second(loadTestScene);
    EXPECT_EQ(second.size(), left);
}

} // namespace
