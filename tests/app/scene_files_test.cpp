// The window with the real scene loader: files on disk, their diagnostics in the message.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

#include "app/commands.h"
#include "app/diagnostics_dlg.h"
#include "app/gl_view.h"
#include "app/selection_dock.h"
#include "app/main_dlg.h"
#include "app/open_scene_dlg.h"
#include "app/view_fit.h"
#include "render/scene_simulation.h"
#include "tests/render/export_scene.h"

namespace {

TEST(SceneFiles, OpenShowsTheLoadersFileAndLineAndKeepsTheScene) {
    TemporaryFolder folder;
    const std::string good = (folder.path() / "good.scn").string();
    const std::string broken = (folder.path() / "broken.scn").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the window reads it. KESTREL_DATA_DIR has to be a string literal, because it is
    // joined to its neighbours at compile time.
    std::ofstream(good) << "inpath = \"" KESTREL_DATA_DIR "/geometry\";\n"
                        << "{ translate(0, 0, 2); body(\"box.geo\"); }\n";
    std::ofstream(broken) << "# a gravity without a value\nmaxTimeStep = 0.01;\ngravity = ;\n";

    CMainDlg window(loadSceneFile, QString::fromStdString(good));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.glView()));
    ASSERT_NE(window.currentSimulation(), nullptr);
    EXPECT_EQ(window.currentSimulation()->bodyCount(), 1);
    EXPECT_EQ(window.windowTitle().toStdString(), good);

    // Comparing the pointer, not just the body count, shows that the failed load left the very
    // same simulation in place.
    SceneSimulation* before = window.currentSimulation();
    EXPECT_FALSE(window.openScene(QString::fromStdString(broken)));
    EXPECT_EQ(window.currentSimulation(), before);
    EXPECT_EQ(window.windowTitle().toStdString(), good);
    // The box is looked up after openScene has returned, so the message must not block the call,
    // and the box must still be alive as a descendant of the window.
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->text().indexOf(QString::fromStdString(broken + ":3: ")), -1)
        << box->text().toStdString();
}

// Scene files written into a fresh folder, with the bundled geometry on their path.
class SceneFolder : public testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& bodies) {
        const std::string path = (folder.path() / name).string();
        std::ofstream(path) << "inpath = \"" KESTREL_DATA_DIR "/geometry\";\n" << bodies;
        return path;
    }
    static std::string boxes(int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += "{ translate(" + std::to_string(2 * i) + ", 0, 2); body(\"box.geo\"); }\n";
        }
        return text;
    }
    // Runs `inspect` on the modal dialog of type T once it is up, then closes it; gives up
    // after five seconds, so a dialog that never comes fails the test instead of hanging it.
    template <typename T> static void whenShown(std::function<void(T*)> inspect) {
        // This returns at once, so it must be called before the action that opens the dialog: a
        // modal dialog holds up the caller, and the timer then fires from the dialog's own event
        // loop. Whatever `inspect` captures by reference has to outlive the polling.
        auto* poll = new QTimer;
        // The lambda's captures are const, so the counter is held through a pointer; the shared
        // pointer frees it together with the connection.
        auto tries = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, [poll, tries, inspect] {
            T* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<T*>(w); d != nullptr && d->isVisible()) {
                    dialog = d;
                }
            }
            if (dialog != nullptr) {
                inspect(dialog);
                // Rejecting ends the dialog's event loop as a cancel would, which lets the call
                // that opened it return to the test.
                dialog->reject();
            }
            // The count goes up only on ticks that find no dialog, and polling ends on the 101st:
            // 101 × 50 ms is about 5 s. `inspect` has then never run, so the caller's variables
            // keep their starting values and its checks have to fail on those.
            if (dialog != nullptr || ++*tries > 100) {
                // The timer has no parent and is still emitting its signal here, so it is deleted
                // later from the event loop instead of at once. Stopping it keeps another tick
                // from coming before that.
                poll->deleteLater();
                poll->stop();
            }
        });
        poll->start(50);
    }
    // GoogleTest builds a new fixture object for each test, so files written by one test are not
    // seen by the next.
    TemporaryFolder folder;
};

TEST_F(SceneFolder, ReloadReadsTheFileAgainKeepingViewAndRunAndAFailedOneKeepsTheScene) {
    const std::string path = write("reload.scn", boxes(1));
    CMainDlg window(loadSceneFile, QString::fromStdString(path));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.glView()));
    ASSERT_EQ(window.currentSimulation()->bodyCount(), 1);
    // The run is started first so that the reload has a running state to keep; in a stopped window
    // the checks on isStopped() and the timer would mean something else.
    window.action(Command::Go)->trigger();
    // Qt matches shortcuts against the active window, so activation is requested before F5 is
    // sent. The result of the wait is dropped on purpose: a platform slow to activate does not
    // fail the test at this point.
    window.glView()->requestActivate();
    (void)QTest::qWaitForWindowActive(window.glView());
    // `eye` is read after this drag, so the reload is compared with the view as the user left it
    // and not with the one the first load set.
    QTest::mousePress(window.glView(), Qt::LeftButton, Qt::ControlModifier, QPoint(0, 5));
    QTest::mouseMove(window.glView(), QPoint(window.glView()->width() / 4, 5));
    QTest::mouseRelease(window.glView(), Qt::LeftButton, Qt::ControlModifier, QPoint(40, 5));
    const Vec3 eye = window.navigation().viewTranslation;

    // The same name with three boxes instead of one: the body count can only become 3 if F5 reads
    // the file from disk again.
    write("reload.scn", boxes(3));
    QTest::keyClick(window.glView(), Qt::Key_F5);
    ASSERT_NE(window.currentSimulation(), nullptr);
    EXPECT_EQ(window.currentSimulation()->bodyCount(), 3);
    EXPECT_FALSE(window.isStopped()) << "still running";
    EXPECT_TRUE(window.simulationTimer().isActive());
    EXPECT_EQ(window.navigation().viewTranslation.z, eye.z) << "the same view";

    // Taken after the F5 reload, so this is the simulation with three boxes, which the failed
    // reload has to leave in place.
    SceneSimulation* before = window.currentSimulation();
    write("reload.scn", "gravity = ;\n");
    EXPECT_FALSE(window.reloadScene());
    EXPECT_EQ(window.currentSimulation(), before);
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->text().indexOf(QString::fromStdString(path + ":2: ")), -1)
        << box->text().toStdString();
}

TEST_F(SceneFolder, WarningsShowInTheStatusBarAndTheDiagnosticsListsThem) {
    const std::string path =
        write("warned.scn", boxes(1) + "body(\"missing.geo\");\nbody(\"gone.geo\");\n");
    CMainDlg window(loadSceneFile, QString::fromStdString(path));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.glView()));
    ASSERT_NE(window.currentSimulation(), nullptr);
    // The diagnostics are lines joined by newlines with none at the end, so one newline means two
    // warnings. The number is counted, not fixed, because the loader may report more than one line
    // per missing body.
    const int warnings = window.sceneDiagnostics().count('\n') + 1;
    EXPECT_GE(warnings, 2);
    EXPECT_EQ(window.warningsText(), QString::number(warnings) + " warnings");
    EXPECT_NE(window.sceneDiagnostics().indexOf(QString::fromStdString(path + ":3: ")), -1)
        << window.sceneDiagnostics().toStdString();

    QString shown;
    bool selectable = false;
    // Set up before the click, since the click does not return until the dialog has been closed.
    whenShown<CDiagnosticsDlg>([&](CDiagnosticsDlg* dialog) {
        shown = dialog->text();
        auto* text = dialog->findChild<QPlainTextEdit*>();
        selectable = text && text->isReadOnly() &&
                     (text->textInteractionFlags() & Qt::TextSelectableByMouse);
    });
    QToolButton* button = nullptr;
    // The button is found by its text, so this has to run while the warnings are still shown;
    // opening the clean scene below empties that text.
    for (auto* b : window.findChildren<QToolButton*>()) {
        if (b->text() == window.warningsText()) {
            button = b;
        }
    }
    ASSERT_NE(button, nullptr) << "the status bar's warnings";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shown, window.sceneDiagnostics());
    EXPECT_TRUE(selectable);

    const std::string clean = write("clean.scn", boxes(1));
    ASSERT_TRUE(window.openScene(QString::fromStdString(clean)));
    EXPECT_EQ(window.warningsText(), "");
    // `button` was found before the second scene was opened, so the window must hide its button
    // and not delete it.
    EXPECT_FALSE(button->isVisible());
}

TEST_F(SceneFolder, OpenRecentListsTheLastEightNewestFirstAndOpensThem) {
    CMainDlg window(loadSceneFile, QString::fromStdString(write("s0.scn", boxes(1))));
    std::vector<std::string> paths;
    for (int i = 1; i <= 9; ++i) {
        paths.push_back(write("s" + std::to_string(i) + ".scn", boxes(1)));
        ASSERT_TRUE(window.openScene(QString::fromStdString(paths.back())));
    }
    // Ten scenes were opened, s0 to s9, and eight are kept: s9 down to s2. paths[0] is s1, so the
    // newest is paths[8] and the oldest one left is paths[1].
    const QStringList recent = window.recentScenes();
    ASSERT_EQ(recent.size(), 8);
    EXPECT_EQ(recent.front().toStdString(), paths[8]);
    EXPECT_EQ(recent.back().toStdString(), paths[1]);

    QMenu* menu = nullptr;
    for (auto* m : window.findChildren<QMenu*>()) {
        if (m->title() == "Open &Recent") {
            menu = m;
        }
    }
    ASSERT_NE(menu, nullptr);
    // Qt sends this signal just before a menu pops up. Emitting it by hand lets the window bring
    // the entries up to date without a menu on screen that would wait for input.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 8);
    // Entry 3 is the fourth newest: s9, s8, s7, then s6, which is paths[5]. The ampersand makes
    // the digit its access key.
    EXPECT_EQ(menu->actions()[3]->text().toStdString(), "&4 " + paths[5]);
    menu->actions()[3]->trigger();
    EXPECT_EQ(window.windowTitle().toStdString(), paths[5]);
    EXPECT_EQ(window.recentScenes().front().toStdString(), paths[5]);

    // A second window, as after a restart, finds the same list.
    CMainDlg again(loadSceneFile, QString::fromStdString(paths[2]));
    // The second window's own scene, paths[2], moves to the front of the list, so the order left
    // by the first window starts at index 1: s6, reopened from the menu, then s9.
    EXPECT_EQ(again.recentScenes().mid(1, 2),
              (QStringList{QString::fromStdString(paths[5]), QString::fromStdString(paths[8])}));
}

TEST_F(SceneFolder, TheOpenDialogFiltersScenesAndStartsBesideTheSceneShown) {
    const std::string path = write("here.scn", boxes(1));
    CMainDlg window(loadSceneFile, QString::fromStdString(path));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.glView()));
    QStringList filters;
    QString folderShown;
    whenShown<COpenSceneDlg>([&](COpenSceneDlg* dialog) {
        filters = dialog->nameFilters();
        folderShown = dialog->directory().absolutePath();
    });
    window.action(Command::Open)->trigger();
    // If the dialog never came up, the list is still empty and the test stops here, before the
    // entries are indexed.
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters[0], "Scene files (*.scn)");
    EXPECT_TRUE(filters[1].startsWith("Geometry and mesh files (*.geo "))
        << filters[1].toStdString();
    EXPECT_NE(filters[1].indexOf("*.obj"), -1);
    EXPECT_EQ(filters[2], "All files (*)");
    EXPECT_EQ(folderShown.toStdString(), folder.str());

    // This scene cannot be loaded, so the window has no scene whose folder the dialog could start
    // in. `folderShown` still holds the first window's folder, so a dialog that fails to appear
    // does not pass either.
    CMainDlg empty(loadSceneFile, QString("/no/such/scene.scn"));
    whenShown<COpenSceneDlg>(
        [&](COpenSceneDlg* dialog) { folderShown = dialog->directory().absolutePath(); });
    empty.action(Command::Open)->trigger();
    EXPECT_EQ(folderShown, QDir(KESTREL_DATA_DIR "/scenes").absolutePath())
        << "without a scene: the bundled ones";
}

// The Simulation menu's switches reach the scene shown and the scenes loaded after it.
TEST_F(SceneFolder, TheMotionSwitchesHoldForEveryLoadedScene) {
    const std::string path =
        write("resting.scn", "{ fixed = true; body(\"floor.geo\"); }\n"
                             "{ translate(0, 0, 0.5005); body(\"box.geo\"); }\n");
    CMainDlg window(loadSceneFile, QString::fromStdString(path));
    QAction* sleep = window.action(Command::Sleep);
    QAction* gaps = window.action(Command::GapKeeping);
    ASSERT_NE(sleep, nullptr);
    ASSERT_NE(gaps, nullptr);
    ASSERT_NE(window.action(Command::BounceThreshold), nullptr);
    ASSERT_NE(window.currentSimulation(), nullptr);
    // Both switches must start on, because trigger() toggles: from the other state the clicks
    // below would turn them on.
    EXPECT_TRUE(sleep->isChecked() && gaps->isChecked());
    EXPECT_TRUE(window.currentSimulation()->sleep.enabled);
    EXPECT_TRUE(window.currentSimulation()->gapKeeping());
    sleep->trigger();
    gaps->trigger();
    EXPECT_FALSE(window.currentSimulation()->sleep.enabled);
    EXPECT_FALSE(window.currentSimulation()->gapKeeping());
    // The checks after this read the simulation and not the menu actions, so the window has to
    // hand its switches on to the scene it has just loaded.
    ASSERT_TRUE(window.reloadScene());
    EXPECT_FALSE(window.currentSimulation()->sleep.enabled) << "a reloaded scene keeps them";
    EXPECT_FALSE(window.currentSimulation()->gapKeeping());
}

TEST_F(SceneFolder, TheContactsToggleMarksWhereABodyRests) {
    const std::string path =
        write("resting.scn", "{ fixed = true; body(\"floor.geo\"); }\n"
                             "{ translate(0, 0, 0.5005); body(\"box.geo\"); }\n");
    CMainDlg window(loadSceneFile, QString::fromStdString(path));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.glView()));
    window.action(Command::Go)->trigger();
    // The ticks are called directly, so the test moves the run on without an event loop or waiting
    // for the timer.
    for (int i = 0; i < 30; ++i) {
        window.tick();
    }
    // Counts pixels with strong red and green and little blue: (255, 220, 0) counts, while white
    // does not because of its blue. The comparison adds 0 or 1 per pixel.
    const auto yellow = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.green() > 180 && c.blue() < 80;
            }
        }
        return n;
    };
    // A count of zero before the toggle shows that nothing else in the picture is yellow, so the
    // pixels counted afterwards come from the contact marks.
    EXPECT_EQ(yellow(window.picture()), 0) << "off at start";
    window.action(Command::Contacts)->trigger();
    EXPECT_GT(yellow(window.picture()), 8) << "points at the box's resting corners";
}

// A body file opened on its own rests on a floor, selected, its mass in the Inspect panel; a
// reload reads it again the same way.
TEST_F(SceneFolder, AMeshFileOpensAloneOnAFloorWithItsMassInTheInspectPanel) {
    CMainDlg window(loadSceneFile, QString::fromStdString(write("s.scn", boxes(1))));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.glView()));
    // Both mesh formats go through the same window, so the second pass also replaces a scene that
    // was itself made from a mesh.
    for (const char* file : {"geometry/box.geo", "geometry/torus.obj"}) {
        const QString path = QString(KESTREL_DATA_DIR "/") + file;
        ASSERT_TRUE(window.openScene(path)) << file;
        SceneSimulation* scene = window.currentSimulation();
        // The floor is body 0 and the mesh body 1; the checks on the fixed flag, the selection and
        // the boxes rely on this order.
        ASSERT_EQ(scene->bodyCount(), 2);
        EXPECT_TRUE(scene->entries[0].body->fixed()) << "the floor";
        EXPECT_EQ(scene->lightCount, 1) << "the default light";
        EXPECT_EQ(window.selectedBody(), 1);
        // This local hides the fixture's boxes() for the rest of the loop body.
        const std::vector<WorldBox> boxes = bodyBoxes(*scene);
        EXPECT_NEAR(boxes[1].min.z, 0.002f, 1e-4f) << "resting on the floor's top";
        EXPECT_NEAR(boxes[0].max.z, 0.0f, 1e-5f);
        const QString mass = window.inspectPanel()->value("mass");
        EXPECT_EQ(mass, QString::number(scene->entries[1].body->mass, 'g', 4) + " kg") << file;
        EXPECT_EQ(window.windowTitle(), path);
        EXPECT_TRUE(window.reloadScene());
        EXPECT_EQ(window.currentSimulation()->bodyCount(), 2);
    }
}

// The plot's series are the motion kestrel-cli simulate --csv writes for the same frames: the
// selected body's height and speed frame by frame.
TEST_F(SceneFolder, ThePlotHoldsWhatSimulateWritesFrameByFrame) {
    const std::string path = write("fall.scn", "{ fixed = true; body(\"floor.geo\"); }\n"
                                               "{ translate(0, 0, 2); rotate(1, 1, 0, 30); "
                                               "body(\"box.geo\"); }\n");
    CMainDlg window(loadSceneFile, QString::fromStdString(path));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.glView()));
    // Selected before the first step, so that every sample taken belongs to the box; without a
    // selection a sample has no height.
    window.selectBody(1);
    constexpr int Frames = 45; // the box lands and bounces
    for (int i = 0; i < Frames; ++i) {
        window.action(Command::Step)->trigger();
    }
    const std::string csv = (folder.path() / "motion.csv").string();
    QProcess cli;
    // 1.485 s over 45 frames is 0.033 s a frame, so the command line run covers the same stretch
    // of motion as the 45 steps above.
    cli.start(KESTREL_CLI, {"simulate", QString::fromStdString(path), "--seconds", "1.485", "--csv",
                            QString::fromStdString(csv)});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    std::ifstream rows(csv);
    std::string line;
    std::getline(rows, line);                 // the header
    std::vector<std::pair<float, float>> box; // height, speed
    while (std::getline(rows, line)) {
        std::vector<float> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) {
            f.push_back(std::stof(field));
        }
        // Keeps the rows of body 1, the box, and skips the floor's. Column 4 is compared as the
        // height, and columns 9 to 11 as the velocity, whose length gives the speed.
        if (f.size() == 15 && f[1] == 1.0f) {
            const Vec3 v{f[9], f[10], f[11]};
            box.push_back({f[4], std::sqrt(vec3Dot(&v, &v))});
        }
    }
    const auto& samples = window.plotSeries().samples();
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(Frames));
    ASSERT_GE(box.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Compared exactly, with no tolerance: the samples are narrowed to float because the CSV
        // fields were parsed as floats. Any difference in stepping, or digits lost in writing,
        // shows as a mismatch in that frame.
        EXPECT_EQ(static_cast<float>(samples[i].height), box[i].first) << "frame " << i + 1;
        EXPECT_EQ(static_cast<float>(samples[i].speed), box[i].second) << "frame " << i + 1;
    }
    // Two runs in which nothing moved would agree as well, so the box must have dropped by more
    // than 1 between the first and the last frame.
    EXPECT_GT(box.front().first - box[Frames - 1].first, 1.0f) << "it fell onto the floor";
}

} // namespace
