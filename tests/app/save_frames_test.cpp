/*
 * Drives the Save Frames dialog through the window's own command and compares the files written,
 * the status lines and the scene's draw count with what the fields asked for. The command blocks
 * while its dialog is open, so each test queues a zero timer first, and the timer's code works the
 * dialog from inside that event loop. SaveFrames::run packs this up: it points Where at a
 * temporary folder, lets the test edit the fields, presses OK, records the outcome and closes the
 * dialog. The dialog's fields persist in QSettings, which the fixture clears before each test. The
 * About box is checked separately at the end.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "app/about_dlg.h"
#include "app/commands.h"
#include "app/save_frames_dlg.h"
#include "tests/app/window_fixture.h"
#include "tests/render/export_scene.h"

namespace {

// Runs File > Save Frames as the user would: once the dialog is up, `fill` edits its fields,
// OK is pressed, and the dialog is closed when the export has ended.
struct SaveFramesRun {
    // Grows together with drawsAtStatus, so an index means the same moment in both.
    std::vector<QString> statuses;
    std::vector<int> drawsAtStatus; // the scene's draw count at each status
    QString finalStatus;
    int finalProgress = -1;
    int drawsBefore = 0; // the scene's draw count when OK was pressed
    // These two defaults are the opposite of what a finished export leaves, so a run that never
    // reached the dialog does not pass for one.
    bool okEnabledAfter = true;
    bool cancelEnabledAfter = false;
    QString cancelTextAfter;
};

// Adds to the window fixture a temporary folder for the output and the means to run the dialog.
// googletest builds a new fixture object for each test, so no files carry over from one test to
// another.
class SaveFrames : public WindowTest {
  protected:
    // Each test starts from the dialog's defaults.
    SaveFrames() { QSettings("kestrel", "kestrel").remove("SaveFrames"); }

    SaveFramesRun run(const std::function<void(CSaveFramesDlg&)>& fill) {
        SaveFramesRun result;
        // Queued before the command is triggered, because trigger() returns only after the dialog
        // is closed. For the same reason the lambda may capture the locals by reference.
        QTimer::singleShot(0, [&] {
            auto* dialog = window->findChild<CSaveFramesDlg*>();
            if (dialog == nullptr) {
                ADD_FAILURE() << "no Save Frames dialog";
                return;
            }
            // Set before `fill` runs, so a test can still put another folder in its place.
            edit(*dialog, CSaveFramesDlg::WhereEdit, folder.str());
            fill(*dialog);
            // Connected after `fill`, so the status changes caused by editing fields are not
            // recorded. The first entry then comes from pressing OK.
            QObject::connect(dialog, &CSaveFramesDlg::statusShown, [&](const QString& text) {
                result.statuses.push_back(text);
                result.drawsAtStatus.push_back(scene()->draws);
            });
            result.drawsBefore = scene()->draws;
            // click() runs the export within the call, so the lines after it read the state in
            // which the export left the dialog.
            static_cast<QPushButton*>(dialog->control(CSaveFramesDlg::OkButton))->click();
            result.finalStatus = dialog->statusText();
            result.finalProgress = dialog->progress();
            result.okEnabledAfter = dialog->control(CSaveFramesDlg::OkButton)->isEnabled();
            result.cancelEnabledAfter = dialog->control(CSaveFramesDlg::CancelButton)->isEnabled();
            result.cancelTextAfter =
                static_cast<QPushButton*>(dialog->control(CSaveFramesDlg::CancelButton))->text();
            // Ends the dialog's event loop, which lets the trigger below return.
            dialog->reject();
        });
        window->action(Command::SaveFrames)->trigger();
        return result;
    }

    // The cast is unchecked, so `id` must name one of the line edits. The text replaces what the
    // field held.
    static void edit(CSaveFramesDlg& dialog, CSaveFramesDlg::Control id, const std::string& text) {
        static_cast<QLineEdit*>(dialog.control(id))->setText(QString::fromStdString(text));
    }

    // The names directly in the folder, without those in subfolders. A set makes the comparison
    // independent of the order in which the directory is listed.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    TemporaryFolder folder;
};

TEST_F(SaveFrames, DefaultsWrite301FramesOfTheRunningScene) {
    // Running: the window's own timer must stay out of the way while the export works.
    window->action(Command::Go)->trigger();
    // Filled while the dialog is open and before OK, so these are the values a user finds there.
    std::vector<QString> fields;
    const SaveFramesRun r = run([&](CSaveFramesDlg& d) {
        for (auto id :
             {CSaveFramesDlg::WidthEdit, CSaveFramesDlg::HeightEdit, CSaveFramesDlg::TstartEdit,
              CSaveFramesDlg::TendEdit, CSaveFramesDlg::PrefixEdit, CSaveFramesDlg::DTimeEdit}) {
            fields.push_back(static_cast<QLineEdit*>(d.control(id))->text());
        }
        fields.push_back(d.statusText());
    });
    EXPECT_EQ(fields, (std::vector<QString>{"640", "480", "0", "10", "animation", "0.0333333",
                                            "Ready: OK writes the frames"}));

    std::set<std::string> expected;
    // The count follows from the defaults: a frame is written while the time before it is less
    // than tend. Before number 300 the time is about 9.99996, just short of 10, so that frame is
    // written as well and makes 301.
    for (int n = 0; n <= 300; ++n) {
        expected.insert("animation" + std::to_string(n) + ".png");
    }
    EXPECT_EQ(files(), expected);
    // The first, a middle and the last picture are decoded, which shows that they are complete
    // images of the size asked for.
    for (int n : {0, 150, 300}) {
        const ReadImage image =
            readImage((folder.path() / ("animation" + std::to_string(n) + ".png")).string());
        ASSERT_TRUE(image.ok) << n;
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 480);
    }

    ASSERT_EQ(r.statuses.size(), 302u) << "one per frame, then the summary";
    EXPECT_EQ(r.statuses.front(), "Writing frames: t=0.033333");
    // The time shown is that after the frame's step: 0.033333 for the first, and 10.033295 for the
    // last, with the rounding of 301 additions in it.
    EXPECT_EQ(r.statuses[300], "Writing frames: t=10.033295");
    EXPECT_EQ(r.finalStatus, "Done: t=10.033295: 301 frames written, 0 failed");
    EXPECT_EQ(r.finalProgress, 100);
    // Frames are reported as their files are done, while later ones are drawn.
    for (std::size_t i = 1; i < r.drawsAtStatus.size(); ++i) {
        ASSERT_GE(r.drawsAtStatus[i], r.drawsAtStatus[i - 1]) << "frame " << i;
        // With i = 1 this asks for at least one draw by the first status, with i = 2 for two by
        // the second, and so on. More are allowed, since drawing runs ahead of writing.
        ASSERT_GT(r.drawsAtStatus[i - 1] - r.drawsBefore, static_cast<int>(i) - 1)
            << "frame " << i - 1 << " is reported after it was drawn";
    }
    // Exactly one draw per frame. A repaint by the window's timer during the export would have
    // made it more.
    EXPECT_EQ(r.drawsAtStatus.back() - r.drawsBefore, 301) << "only the export advanced the scene";
    EXPECT_FALSE(r.okEnabledAfter) << "one export per dialog run";
    EXPECT_TRUE(r.cancelEnabledAfter) << "and a way to close it";
    EXPECT_EQ(r.cancelTextAfter, "Close");
    // The window counts the export's time as its own (ticks before OK may add a little).
    const QString status = window->statusText();
    // The third word of the status text is the window's time.
    const double shownTime = status.section(' ', 2, 2).toDouble();
    EXPECT_GE(shownTime, 10.033) << status.toStdString();
    // The upper limit leaves room for the few ticks that ran between Go and OK.
    EXPECT_LT(shownTime, 10.5) << status.toStdString();
}

TEST_F(SaveFrames, AnEndAtTheStartWritesNothing) {
    // The window may repaint while the dialog opens and closes, so the draw count cannot show
    // whether the export advanced the scene; its state can.
    const BodyState before = scene()->box();
    // With tstart at its default of 0 and tend at 0, the time is not before the end even for the
    // first frame. The export still ends normally with its summary.
    const SaveFramesRun r = run([](CSaveFramesDlg& d) { edit(d, CSaveFramesDlg::TendEdit, "0"); });
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(r.finalStatus, "Done: t=0.000000: 0 frames written, 0 failed");
    EXPECT_TRUE(sameState(scene()->box(), before)) << "the scene did not advance";
}

TEST_F(SaveFrames, AfterAnExportTheViewShowsWhereItLeftTheScene) {
    const SaveFramesRun r =
        run([](CSaveFramesDlg& d) { edit(d, CSaveFramesDlg::TendEdit, "0.1"); });
    // back() below needs at least one entry.
    ASSERT_FALSE(r.drawsAtStatus.empty());
    const int drawsAfterExport = r.drawsAtStatus.back();
    const BodyState end = scene()->box();
    // Runs the event loop for 60 ms, so that a pending repaint of the view is carried out.
    QTest::qWait(60);
    EXPECT_GT(scene()->draws, drawsAfterExport) << "the view is drawn again at once";
    EXPECT_TRUE(sameState(scene()->box(), end)) << "without advancing a stopped scene";
}

// Refused before anything runs, with the reason, and the fields can be corrected.
TEST_F(SaveFrames, AFolderThatCannotBeMadeOrAStartAfterTheEndRunNothing) {
    // A regular file stands where a folder would be needed, so creating "frames" beneath it fails
    // whatever rights the user has.
    const std::filesystem::path blocker = folder.path() / "file";
    std::ofstream(blocker) << "x";
    const BodyState before = scene()->box();
    const struct {
        std::string where, tstart;
        std::string status;
    } cases[] = {
        {(blocker / "frames").string(), "0",
         "Cannot write in " + (blocker / "frames").string() + "/: choose another Where"},
        {folder.str(), "11", "tstart is after tend: nothing would be written"},
    };
    // Both fields are set in each case, so what the dialog remembers from the case before has no
    // effect. In the second case the folder is usable, and 11 lies after the default tend of 10.
    for (const auto& c : cases) {
        const SaveFramesRun r = run([&](CSaveFramesDlg& d) {
            edit(d, CSaveFramesDlg::WhereEdit, c.where);
            edit(d, CSaveFramesDlg::TstartEdit, c.tstart);
        });
        EXPECT_EQ(r.finalStatus.toStdString(), c.status);
        EXPECT_TRUE(r.okEnabledAfter);
        EXPECT_EQ(r.cancelTextAfter, "Cancel");
        // The refusal itself is the last status recorded, and at that moment no frame had been
        // drawn since OK.
        EXPECT_EQ(r.drawsAtStatus.back(), r.drawsBefore) << "nothing advanced";
    }
    // Only the file made by the test itself is there.
    EXPECT_EQ(files(), std::set<std::string>{"file"});
    EXPECT_TRUE(sameState(scene()->box(), before));
}

TEST_F(SaveFrames, NonsenseValuesRunNothingAndCanBeCorrected) {
    const BodyState before = scene()->box();
    const SaveFramesRun r =
        run([](CSaveFramesDlg& d) { edit(d, CSaveFramesDlg::WidthEdit, "wide"); });
    // The message names the field at fault, and OK stays enabled for another try.
    EXPECT_EQ(r.finalStatus, "Width must be a whole number of pixels");
    EXPECT_TRUE(r.okEnabledAfter);
    EXPECT_TRUE(r.cancelEnabledAfter);
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(sameState(scene()->box(), before));
}

// A label shows all of its text: as wide as its text needs or wrapping, and tall enough.
void expectWhole(const QLabel* label) {
    // heightForWidth gives the height the text needs when it is wrapped at the label's present
    // width. A lower label would cut off lines.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
        << label->text().toStdString();
    // Holds only while the dialog is open, so this must be called from within a run and not after
    // it.
    EXPECT_TRUE(label->isVisible());
}

TEST_F(SaveFrames, CancelStopsAfterTheCurrentFrameAndKeepsWhatIsWritten) {
    int frames = 0;
    const SaveFramesRun r = run([&](CSaveFramesDlg& d) {
        // The click comes from inside the status signal, in the middle of the export, as a user's
        // click on Cancel would.
        QObject::connect(&d, &CSaveFramesDlg::statusShown, [&](const QString& text) {
            // The test for the prefix comes first, so only frame lines are counted. Comparing with
            // == presses Cancel once and not again for the frames that follow.
            if (text.startsWith("Writing frames: t=") && ++frames == 3) {
                QTest::mouseClick(d.control(CSaveFramesDlg::CancelButton), Qt::LeftButton);
            }
        });
    });
    const std::string status = r.finalStatus.toStdString();
    EXPECT_NE(status.find("; stopped"), std::string::npos) << status;
    const int written = static_cast<int>(files().size());
    // Three files were done when Cancel was pressed. Frames already on their way may still be
    // finished, so there can be more, but far fewer than the full 301.
    EXPECT_GE(written, 3);
    EXPECT_LT(written, 301);
    // The summary's number has to match the files in the folder, with none left half counted.
    EXPECT_NE(status.find(std::to_string(written) + " frames written, 0 failed"), std::string::npos)
        << status;
    EXPECT_TRUE(r.cancelEnabledAfter);
}

// Video file: one file named by the prefix in the folder, instead of numbered images; a
// folder that does not exist is refused before anything runs.
TEST_F(SaveFrames, VideoFileWritesOneVideoNamedByThePrefix) {
    const SaveFramesRun r = run([&](CSaveFramesDlg& d) {
        static_cast<QRadioButton*>(d.control(CSaveFramesDlg::VideoFileRadio))->setChecked(true);
        edit(d, CSaveFramesDlg::TendEdit, "0.3");
        edit(d, CSaveFramesDlg::PrefixEdit, "run");
        const auto* shown = static_cast<QLabel*>(d.control(CSaveFramesDlg::FolderText));
        // The label's text holds zero-width spaces (U+200B), which let a long path wrap. They are
        // invisible on screen but would break the search, so they are taken out of the copy that
        // text() returns.
        EXPECT_NE(shown->text()
                      .remove(QChar(0x200b))
                      .toStdString()
                      .find("The video goes to " + folder.str() + "/run.mp4"),
                  std::string::npos)
            << shown->text().toStdString();
    });
    EXPECT_EQ(files(), std::set<std::string>{"run.mp4"});
    // Ten frames for a tend of 0.3: nine steps of 0.0333333 make 0.2999997, still before the end,
    // so a tenth is written.
    EXPECT_NE(r.finalStatus.toStdString().find("10 frames written, 0 failed to "),
              std::string::npos)
        << r.finalStatus.toStdString();

    // A new dialog in the same test, so it starts from the fields the first one stored.
    const SaveFramesRun missing = run([&](CSaveFramesDlg& d) {
        EXPECT_TRUE(
            static_cast<QRadioButton*>(d.control(CSaveFramesDlg::VideoFileRadio))->isChecked())
            << "the choice is remembered";
        edit(d, CSaveFramesDlg::WhereEdit, folder.str() + "/not-there");
        // Queued while the fields are being filled, before run() presses OK. The question opens
        // during that press and waits in its own event loop, where the timer fires and answers No.
        QTimer::singleShot(0, [&] {
            auto* question = d.findChild<QMessageBox*>("CreateFolderQuestion");
            ASSERT_NE(question, nullptr);
            question->button(QMessageBox::No)->click();
        });
    });
    EXPECT_NE(missing.finalStatus.toStdString().find("does not exist"), std::string::npos)
        << missing.finalStatus.toStdString();
    EXPECT_TRUE(missing.okEnabledAfter);
}

// A missing folder is offered to be made: declined, nothing runs and the long reason shows in
// full; accepted, it is made and the frames go into it.
TEST_F(SaveFrames, AMissingFolderIsMadeOnlyWhenTheUserSaysSo) {
    // Several levels deep, so all of them have to be made, and too long for one line, so the
    // labels have to wrap.
    const std::string deep = folder.str() + "/a-folder-that-is-not-there/with/a/long/path/below/it";
    // Declining comes first: once the folder has been made, there would be nothing left to ask.
    for (const bool create : {false, true}) {
        bool asked = false;
        const SaveFramesRun r = run([&](CSaveFramesDlg& d) {
            edit(d, CSaveFramesDlg::WhereEdit, deep);
            edit(d, CSaveFramesDlg::TendEdit, "0.05");
            // Checked at the moment the message is shown, because the labels have to be measured
            // while the dialog is open. This connection is made before the one in run().
            QObject::connect(&d, &CSaveFramesDlg::statusShown, [&d](const QString& text) {
                if (text.contains("does not exist")) {
                    expectWhole(static_cast<QLabel*>(d.control(CSaveFramesDlg::StatusText)));
                    expectWhole(static_cast<QLabel*>(d.control(CSaveFramesDlg::FolderText)));
                }
            });
            QTimer::singleShot(0, [&] {
                auto* question = d.findChild<QMessageBox*>("CreateFolderQuestion");
                ASSERT_NE(question, nullptr);
                // Recorded apart from the outcome, so that a folder made or refused without asking
                // does not pass.
                asked = true;
                EXPECT_NE(question->text().toStdString().find(deep + "/ does not exist"),
                          std::string::npos);
                question->button(create ? QMessageBox::Yes : QMessageBox::No)->click();
            });
        });
        EXPECT_TRUE(asked);
        if (!create) {
            EXPECT_EQ(r.finalStatus.toStdString(),
                      "The folder " + deep + "/ does not exist: nothing written");
            EXPECT_FALSE(std::filesystem::exists(deep));
            continue;
        }
        // With a tend of 0.05 the frames start at 0 and 0.033333. The next would start at
        // 0.066667, past the end.
        EXPECT_EQ(r.finalStatus.toStdString(), "Done: t=0.066667: 2 frames written, 0 failed");
        EXPECT_TRUE(std::filesystem::exists(deep + "/animation1.png"));
    }
}

// Works the dialog by hand instead of through run(), which would fill in Where itself. Here the
// folder has to come from the folder dialog, and the second dialog has to be seen before anything
// is edited.
TEST_F(SaveFrames, BrowsePicksTheFolderAndTheFieldsAreRemembered) {
    const std::filesystem::path picked = folder.path() / "picked";
    std::filesystem::create_directories(picked);
    // Two timers are nested here: this one runs in the Save Frames dialog's event loop, and the
    // one inside it in that of the folder dialog opened by Browse.
    QTimer::singleShot(0, [&] {
        auto* dialog = window->findChild<CSaveFramesDlg*>();
        ASSERT_NE(dialog, nullptr);
        const auto* shown = static_cast<QLabel*>(dialog->control(CSaveFramesDlg::FolderText));
        // Where is empty at this point because the fixture cleared the stored fields.
        EXPECT_NE(shown->text()
                      .remove(QChar(0x200b))
                      .toStdString()
                      .find(std::filesystem::current_path().string() + "/"),
                  std::string::npos)
            << "an empty Where is the working directory, in full";
        // The folder dialog: gone to the folder, then its Choose button.
        QTimer::singleShot(0, [&] {
            // The folder dialog is the innermost modal widget by now. The cast gives null if
            // something else is on top.
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr) << "no folder dialog";
            chooser->setDirectory(QString::fromStdString(picked.string()));
            auto* buttons = chooser->findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_NE(buttons, nullptr);
            // The button is looked up by its role, Open, and not by the text it shows.
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        });
        QTest::mouseClick(dialog->control(CSaveFramesDlg::BrowseButton), Qt::LeftButton);
        // Read after the click on Browse has returned, when the folder dialog is closed and its
        // choice is in the field.
        auto* where = static_cast<QLineEdit*>(dialog->control(CSaveFramesDlg::WhereEdit));
        EXPECT_EQ(where->text().toStdString(), picked.string());
        EXPECT_EQ(shown->text().remove(QChar(0x200b)).toStdString(),
                  "Frames go to " + picked.string() + "/");
        auto* tend = static_cast<QLineEdit*>(dialog->control(CSaveFramesDlg::TendEdit));
        // Selecting the old text makes the typed keys replace it. Otherwise they would be added to
        // the 10 that stands there.
        tend->selectAll();
        QTest::keyClicks(tend, "0.05");
        QTest::mouseClick(dialog->control(CSaveFramesDlg::OkButton), Qt::LeftButton);
        // The export has ended within the click on OK, so this button now closes the dialog
        // instead of stopping anything.
        QTest::mouseClick(dialog->control(CSaveFramesDlg::CancelButton), Qt::LeftButton);
    });
    window->action(Command::SaveFrames)->trigger();
    // Counts the entries in the picked folder: two frames for a tend of 0.05.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(picked),
                            std::filesystem::directory_iterator()),
              2);

    // The next dialog, in this run and (through the settings file) the next, starts there.
    QSettings settings("kestrel", "kestrel");
    EXPECT_EQ(settings.value("SaveFrames/where").toString().toStdString(), picked.string());
    EXPECT_EQ(settings.value("SaveFrames/tend").toString(), "0.05");
    // The second dialog is only looked at and dismissed, so no export runs.
    QTimer::singleShot(0, [&] {
        auto* dialog = window->findChild<CSaveFramesDlg*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(static_cast<QLineEdit*>(dialog->control(CSaveFramesDlg::WhereEdit))
                      ->text()
                      .toStdString(),
                  picked.string());
        EXPECT_EQ(static_cast<QLineEdit*>(dialog->control(CSaveFramesDlg::TendEdit))->text(),
                  "0.05");
        dialog->reject();
    });
    window->action(Command::SaveFrames)->trigger();
}

TEST(AboutBox, ShowsIconVersionAndOk) {
    // Widgets need an application object. This test has no window fixture to rely on, so it checks
    // for one first.
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    for (int run = 0; run < 2; ++run) { // a new dialog each time
        CAboutDlg about;
        EXPECT_EQ(about.windowTitle(), "About Kestrel");
        auto* icon = about.findChild<QLabel*>("icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull()) << "the icon resource is built in";
        EXPECT_EQ(about.findChild<QLabel*>("version")->text(), "Kestrel Version 1.0");
        auto* ok = about.findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "OK");
        // Queued before exec(), which blocks until the dialog is closed. The click then arrives in
        // the dialog's event loop and makes exec() return Accepted.
        QTimer::singleShot(0, ok, &QPushButton::click);
        EXPECT_EQ(about.exec(), QDialog::Accepted);
    }
}

} // namespace
