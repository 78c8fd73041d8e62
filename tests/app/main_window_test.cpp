/*
 * Drives the main window as a user would, by triggering its actions, sending mouse and key events
 * and calling tick(), then reads back the view, timer, caption, status text and scene. Most tests
 * use the fixture's window, which starts stopped with a scene loaded; those about starting and
 * ending build their own. Motion is checked against a second scene advanced alone by the same
 * steps, so the tests hold no computed positions. Where Qt delivers an effect through its event
 * loop, a test waits before it looks.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <set>
#include <vector>

#include "app/commands.h"
#include "app/gl_view.h"
#include "render/gl_context.h"
#include "tests/app/window_fixture.h"

namespace {

// What the popup offers: text and check mark of each entry, "-" for the separator.
std::vector<std::string> popupLines(QMenu* menu) {
    // The ampersand only marks the Alt key, so it is taken out of the copy that text() returns;
    // the action keeps its own. A checked Rotate entry becomes "Rotate*".
    std::vector<std::string> lines;
    for (QAction* a : menu->actions()) {
        lines.push_back(a->isSeparator()
                            ? "-"
                            : a->text().remove('&').toStdString() + (a->isChecked() ? "*" : ""));
    }
    return lines;
}

// A scene advanced alone, to compare the window's scene with.
BodyState advancedBy(int steps, float step) {
    // The steps are repeated one by one rather than joined into a single long one: a simulation
    // advanced three times by 0.033 need not end where one step of 0.099 would take it.
    CountingScene twin;
    for (int i = 0; i < steps; ++i) {
        twin.advance(step);
    }
    return twin.box();
}

using MainWindow = WindowTest;

// Pins the state the other fixture tests start from. A frame step of zero is what lets a stopped
// window paint without moving the scene, as the last check shows by comparing the box with its
// initial state.
TEST_F(MainWindow, OpensStoppedInRotateModeWithTheEyeThirteenOut) {
    const ViewNavigation& view = window->navigation();
    EXPECT_EQ(view.viewTranslation.x, 0.0f);
    EXPECT_EQ(view.viewTranslation.y, 0.0f);
    EXPECT_EQ(view.viewTranslation.z, -13.0f);
    EXPECT_EQ(view.navigationMode, NavigateRotate);
    EXPECT_TRUE(window->isStopped());
    EXPECT_EQ(window->currentFrameStep(), 0.0f);
    EXPECT_FALSE(window->simulationTimer().isActive());
    EXPECT_EQ(window->windowTitle(), "default simulation");
    EXPECT_EQ(window->statusText(),
              "t = 0.000 s    stopped    speed 1x    1 body    0 pass-bound hits");
    EXPECT_TRUE(sameState(scene()->box(), scene()->entries.front().initialState))
        << "paints while stopped do not advance";
}

TEST_F(MainWindow, MenuBarCarriesTheCommandsByNumber) {
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> lines;
    for (QAction* menu : bar->actions()) {
        lines.push_back(menu->text().toStdString() + ":");
        for (QAction* item : menu->menu()->actions()) {
            // An action without data reads as 0, so a separator, which has no text either, shows
            // up as "=0", and a submenu such as Open Recent as its text with "=0". The entries
            // inside submenus are not walked.
            lines.push_back(item->text().toStdString() + "=" +
                            std::to_string(item->data().toInt()));
        }
    }
    // One list for the whole bar, so that a moved, missing, renamed or renumbered item fails the
    // test. An item added to a menu must be added here at its place.
    const std::vector<std::string> expected = {"&File:",
                                               "&Open...=57601",
                                               "Open &Recent=0",
                                               "Re&load=32792",
                                               "=0",
                                               "Save &Picture...=32799",
                                               "Save &Frames...=32777",
                                               "&Export Plot Data...=32803",
                                               "=0",
                                               "OpenGL &Info...=32776",
                                               "=0",
                                               "E&xit=32771",
                                               "&Simulation:",
                                               "&Go=32772",
                                               "S&top=32773",
                                               "Ste&p=32791",
                                               "&Reset=32775",
                                               "=0",
                                               "&Faster=32800",
                                               "S&lower=32801",
                                               "=0",
                                               "Sl&eep=32818",
                                               "Gap &Keeping=32819",
                                               "&Bounce Threshold...=32820",
                                               "&View:",
                                               "Status &Bar=32790",
                                               "=0",
                                               "&Reset View=32793",
                                               "&Fit All=32794",
                                               "Fit on &Load=32804",
                                               "F&ollow Selected=32805",
                                               "&Axis Views=0",
                                               "=0",
                                               "&Grid=32813",
                                               "S&hadows=32814",
                                               "&Contacts=32796",
                                               "&Wireframe=32797",
                                               "Centre of &Mass and Axes=32798",
                                               "=0",
                                               "&Inspect Panel=32815",
                                               "Bo&dies Panel=32816",
                                               "Plo&t Panel=32817",
                                               "=0",
                                               "Diag&nostics...=32795",
                                               "&Help:",
                                               "&Keys...=32802",
                                               "=0",
                                               "&About Kestrel...=16"};
    EXPECT_EQ(lines, expected);
}

// Alt keys that differ within each menu, "..." on the items that open a dialog and nowhere
// else, and the keys of the commands shown beside them.
TEST_F(MainWindow, MenusHaveAltKeysDialogDotsAndTheirShortcuts) {
    const std::set<int> dialogs = {
        Command::Open,       Command::SavePicture, Command::SaveFrames,
        Command::ExportPlot, Command::OglInfo,     Command::Diagnostics,
        Command::Keys,       Command::About,       Command::BounceThreshold};
    std::vector<QMenu*> menus;
    for (QAction* top : window->findChild<QMenuBar*>()->actions()) {
        menus.push_back(top->menu());
    }
    // By index, because submenus found on the way are appended to the list and get checked in
    // their turn. Appending may move the vector's storage, which would invalidate the iterators of
    // a range-based loop.
    for (std::size_t m = 0; m < menus.size(); ++m) {
        // A fresh set for each menu, as Alt keys have to differ only within one: "&Go" under
        // Simulation and "&Grid" under View may both use g.
        std::set<QChar> keys;
        for (QAction* item : menus[m]->actions()) {
            if (item->isSeparator() || !item->isEnabled()) {
                continue; // "(none)" under Open Recent, or Stop while stopped
            }
            const QString text = item->text();
            const int amp = text.indexOf('&');
            ASSERT_GE(amp, 0) << text.toStdString() << " has an Alt key";
            // Keys are compared in lower case, since Alt+G and Alt+g are the same key to the user;
            // insert() reports false for one already taken.
            EXPECT_TRUE(keys.insert(text[amp + 1].toLower()).second)
                << text.toStdString() << " shares its Alt key";
            // Checks both ways: a dialog's item without dots fails, and so does an item with dots
            // that is missing from the set. A new command that opens a dialog belongs in both
            // places.
            EXPECT_EQ(text.endsWith("..."), dialogs.count(item->data().toInt()) == 1)
                << text.toStdString();
            if (item->menu()) {
                menus.push_back(item->menu());
            }
        }
    }
    // Compares pointers, so the File menu has to hold the very action that the window returns for
    // Exit, not another one with the same text.
    EXPECT_EQ(menus.front()->actions().back(), window->action(Command::Exit)) << "Exit last";
    const struct {
        int command;
        const char* keys;
    } shortcuts[] = {{Command::Faster, "+"},         {Command::Slower, "-"},
                     {Command::ViewFront, "1"},      {Command::ViewBottom, "6"},
                     {Command::StartView, "0"},      {Command::Keys, "F1"},
                     {Command::SaveFrames, "Ctrl+S"}};
    for (const auto& s : shortcuts) {
        // toString() gives the portable form by default, so "Ctrl+S" is expected whatever the
        // platform or language shows.
        EXPECT_EQ(window->action(s.command)->shortcut().toString().toStdString(), s.keys);
    }
}

// The popup is asked for anew after the commands, since its check mark and last entry depend on
// the state at that moment. Stopping again brings back Go but leaves the mode at Zoom.
TEST_F(MainWindow, PopupChecksTheModeAndOffersGoOrStop) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(popupLines(window->preparePopup()), (Lines{"Rotate*", "Pan", "Zoom", "-", "Go"}));
    window->action(Command::Zoom)->trigger();
    window->action(Command::Go)->trigger();
    EXPECT_EQ(popupLines(window->preparePopup()), (Lines{"Rotate", "Pan", "Zoom*", "-", "Stop"}));
    window->action(Command::Stop)->trigger();
    EXPECT_EQ(popupLines(window->preparePopup()), (Lines{"Rotate", "Pan", "Zoom*", "-", "Go"}));
}

TEST_F(MainWindow, RightButtonOpensThePopupAtThePointer) {
    std::vector<std::string> shown;
    // Set before the press because the list is read straight after it: the popup has to be open,
    // read and closed while the press is still being handled. If no popup is active when the timer
    // fires, the list stays empty and the comparison fails.
    QTimer::singleShot(200, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = popupLines(menu);
            menu->close();
        }
    });
    QTest::mousePress(window->glView(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(shown, (std::vector<std::string>{"Rotate*", "Pan", "Zoom", "-", "Go"}));
}

TEST_F(MainWindow, EveryTickAdvancesByTheWholeMillisecondInterval) {
    window->action(Command::Go)->trigger();
    EXPECT_FALSE(window->isStopped());
    ASSERT_TRUE(window->simulationTimer().isActive());
    EXPECT_EQ(window->simulationTimer().interval(), 33);
    EXPECT_EQ(window->currentFrameStep(), 0.0f) << "until the first tick";
    // Calls tick() directly, so the number of steps is exactly three however fast the machine is.
    // The step is the timer's 33 ms as 0.033 s, not the time that really passed.
    for (int i = 0; i < 3; ++i) {
        window->tick();
    }
    EXPECT_EQ(window->currentFrameStep(), 0.033f);
    EXPECT_TRUE(sameState(scene()->box(), advancedBy(3, 0.033f)));
    paintOnce();
    EXPECT_TRUE(sameState(scene()->box(), advancedBy(4, 0.033f)))
        << "a paint while running advances exactly once more";
}

TEST_F(MainWindow, TheTimerDrivesARunningScene) {
    const float start = scene()->box().position.z;
    window->action(Command::Go)->trigger();
    // About twelve intervals of 33 ms fit in here, but a loaded machine may deliver fewer, so only
    // the direction is checked: the box has fallen.
    QTest::qWait(400);
    EXPECT_LT(scene()->box().position.z, start);
    EXPECT_NE(window->statusText().indexOf("x real time"), -1)
        << window->statusText().toStdString();
}

TEST_F(MainWindow, StopEndsAdvancing) {
    window->action(Command::Go)->trigger();
    window->tick();
    window->action(Command::Stop)->trigger();
    EXPECT_TRUE(window->isStopped());
    EXPECT_FALSE(window->simulationTimer().isActive());
    EXPECT_EQ(window->currentFrameStep(), 0.0f);
    // Counted after the stop, so the difference of one belongs to the paint alone. The box must
    // still match a single step, the one tick made before stopping.
    const int draws = scene()->draws;
    paintOnce();
    EXPECT_EQ(scene()->draws, draws + 1) << "a paint still draws";
    EXPECT_TRUE(sameState(scene()->box(), advancedBy(1, 0.033f))) << "but does not advance";
}

TEST_F(MainWindow, MenuBarGoAndStopWorkLikeThePopups) {
    // MenuGo and MenuStop are commands apart from the Go and Stop used by the popup, so they need
    // their own check that state and timer change together.
    window->action(Command::MenuGo)->trigger();
    EXPECT_FALSE(window->isStopped());
    EXPECT_TRUE(window->simulationTimer().isActive());
    window->action(Command::MenuStop)->trigger();
    EXPECT_TRUE(window->isStopped());
    EXPECT_FALSE(window->simulationTimer().isActive());
}

TEST_F(MainWindow, ResetRestoresTheStartWithoutDrawingOrStopping) {
    window->action(Command::Go)->trigger();
    // Two ticks move the box away from its start, so the comparison after the reset cannot pass by
    // chance. The draw count is read directly after the trigger, with no wait for a later paint.
    window->tick();
    window->tick();
    const int draws = scene()->draws;
    window->action(Command::Reset)->trigger();
    EXPECT_TRUE(sameState(scene()->box(), scene()->entries.front().initialState));
    EXPECT_EQ(scene()->draws, draws);
    EXPECT_FALSE(window->isStopped());
    EXPECT_TRUE(window->simulationTimer().isActive());
}

TEST_F(MainWindow, FailedOpenKeepsSceneStateAndCaptionAndSaysWhy) {
    // Set running and advanced first, so that a failed load which reset, stopped or replaced the
    // scene would show in the checks below.
    window->action(Command::Go)->trigger();
    window->tick();
    SceneSimulation* before = window->currentSimulation();
    const BodyState state = scene()->box();
    EXPECT_FALSE(window->openScene("/tmp/broken.scn"));
    EXPECT_EQ(window->currentSimulation(), before);
    EXPECT_TRUE(sameState(scene()->box(), state));
    EXPECT_EQ(window->windowTitle(), "default simulation");
    EXPECT_FALSE(window->isStopped());
    EXPECT_TRUE(window->simulationTimer().isActive());
    QMessageBox* box = messageBox();
    ASSERT_NE(box, nullptr);
    // The box has to carry file, line and message as formatDiagnostic() writes them for an error,
    // so the user learns where the file is broken.
    EXPECT_NE(box->text().indexOf("/tmp/broken.scn:3: parse error"), -1)
        << box->text().toStdString();
}

TEST_F(MainWindow, OpenReplacesTheSceneAndStops) {
    // Running before the load, since the checks for a stopped window would otherwise pass even if
    // opening left the state alone.
    window->action(Command::Go)->trigger();
    window->tick();
    SceneSimulation* before = window->currentSimulation();
    EXPECT_TRUE(window->openScene("/tmp/other.scn"));
    EXPECT_NE(window->currentSimulation(), before);
    EXPECT_TRUE(window->isStopped());
    EXPECT_FALSE(window->simulationTimer().isActive());
    EXPECT_EQ(window->currentFrameStep(), 0.0f);
    EXPECT_EQ(window->windowTitle(), "/tmp/other.scn");
    EXPECT_EQ(messageBox(), nullptr);
}

// Builds its own windows because the scene name goes to the constructor. A failed start leaves no
// simulation at all, unlike a failed open, which keeps the one before.
TEST(MainWindowStart, ANamedSceneThatFailsLeavesTheWindowEmptyAndSaysWhy) {
    CMainDlg window(loadTestScene, QString("/tmp/broken-start.scn"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.glView()));
    QTest::qWait(50); // the message comes once the window is up
    EXPECT_EQ(window.currentSimulation(), nullptr);
    EXPECT_EQ(window.windowTitle(), "default simulation");
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->text().indexOf("/tmp/broken-start.scn:3: parse error"), -1);
    window.action(Command::Go)->trigger();
    EXPECT_TRUE(window.isStopped()) << "Go needs a scene";

    // This window is not shown: caption and scene are expected as soon as the constructor returns.
    CMainDlg named(loadTestScene, QString("/tmp/start.scn"));
    EXPECT_EQ(named.windowTitle(), "/tmp/start.scn");
    EXPECT_NE(named.currentSimulation(), nullptr);
}

TEST_F(MainWindow, LeftDragsNavigateTheView) {
    CGlView* view = window->glView();
    const int width = view->width();
    window->action(Command::Pan)->trigger();
    // The second stroke starts at x = 0 again, so the press has to set a new starting point. If
    // the way back from the middle counted as movement, the strokes would cancel instead of adding
    // up to 13.
    for (int half = 0; half < 2; ++half) { // the view's width in two strokes
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(0, 10));
        QTest::mouseMove(view, QPoint(width / 2, 10));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(width / 2, 10));
    }
    EXPECT_FLOAT_EQ(window->navigation().viewTranslation.x, 13.0f);

    window->action(Command::Rotate)->trigger();
    const Mat4 before = window->navigation().viewRotation;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseMove(view, QPoint(60, 50));
    EXPECT_NE(window->navigation().viewRotation[0], before[0]);
    QTest::mouseMove(view, QPoint(30, 30));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(30, 30));
    // All 16 elements are compared exactly: a drag that returns to where it was pressed must
    // restore the rotation bit for bit. Adding up small turns move by move could leave rounding
    // errors behind.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(window->navigation().viewRotation[i], before[i]);
    }
    QTest::mouseMove(view, QPoint(90, 90));
    EXPECT_FLOAT_EQ(window->navigation().viewTranslation.x, 13.0f) << "moves without a button";
}

TEST_F(MainWindow, TheStatusBarCanBeHidden) {
    const int height = window->navigation().viewHeight;
    window->action(Command::StatusBar)->trigger();
    // Lets the event loop lay the window out again, as the view learns its new height from the
    // resize. The second toggle must give back exactly the old height.
    QTest::qWait(100);
    EXPECT_GT(window->navigation().viewHeight, height) << "the view takes the room";
    window->action(Command::StatusBar)->trigger();
    QTest::qWait(100);
    EXPECT_EQ(window->navigation().viewHeight, height);
}

TEST_F(MainWindow, OglInfoNamesVendorAndRenderer) {
    window->action(Command::OglInfo)->trigger();
    QMessageBox* box = messageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "OpenGL Info");
    // The names depend on the driver of the machine, so only the labels around them are checked.
    EXPECT_TRUE(box->text().startsWith("Vendor: ")) << box->text().toStdString();
    EXPECT_NE(box->text().indexOf("\nRenderer: "), -1);
}

// QDialog by itself closes on Escape and lets Enter press a default button; this window has to
// hold back both, on the view as well as on the window.
TEST_F(MainWindow, ExitCtrlQAndTheCloseButtonEndTheWindowButEnterAndEscapeDoNot) {
    struct Case {
        const char* what;
        std::function<void(CMainDlg&)> end;
        int result; // -1: the window stays open
    };
    const Case cases[] = {
        {"Escape on the view", [](CMainDlg& w) { QTest::keyClick(w.glView(), Qt::Key_Escape); },
         -1},
        {"Enter on the view", [](CMainDlg& w) { QTest::keyClick(w.glView(), Qt::Key_Return); }, -1},
        {"Escape on the window", [](CMainDlg& w) { QTest::keyClick(&w, Qt::Key_Escape); }, -1},
        {"keypad Enter on the window", [](CMainDlg& w) { QTest::keyClick(&w, Qt::Key_Enter); }, -1},
        {"Exit", [](CMainDlg& w) { w.action(Command::Exit)->trigger(); }, QDialog::Accepted},
        {"Ctrl+Q", [](CMainDlg& w) { QTest::keyClick(w.glView(), Qt::Key_Q, Qt::ControlModifier); },
         QDialog::Accepted},
        {"close button", [](CMainDlg& w) { w.close(); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        // A window for each case, since one that has ended cannot serve the next. It is set
        // running so that the cases that stay open can also show that the key did not stop the
        // simulation.
        CMainDlg other(loadTestScene);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(other.glView()));
        other.glView()->requestActivate();
        (void)QTest::qWaitForWindowActive(other.glView()); // keys go to the active window
        other.action(Command::Go)->trigger();
        // Stays at -1 unless finished is emitted. QDialog's own results are 0 for Rejected and 1
        // for Accepted, so -1 cannot be mistaken for either.
        int result = -1;
        QObject::connect(&other, &QDialog::finished, [&](int r) { result = r; });
        c.end(other);
        // Gives queued events time to run, so that a window closing late is caught in the cases
        // that expect it to stay open.
        QTest::qWait(20);
        EXPECT_EQ(other.isVisible(), c.result == -1) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        if (c.result == -1) {
            EXPECT_FALSE(other.isStopped()) << c.what << ": the simulation keeps running";
        }
    }
}

} // namespace
