#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    std::vector<QString> statuses;
    std::vector<int> drawsAtStatus; // the scene's draw count at each status
    QString finalStatus;
    int finalProgress = -1;
    bool okEnabledAfter = true;
    bool cancelEnabledAfter = false;
};

class SaveFrames : public WindowTest {
  protected:
    SaveFramesRun run(const std::function<void(CSaveFramesDlg&)>& fill) {
        SaveFramesRun result;
        QTimer::singleShot(0, [&] {
            auto* dialog = window->findChild<CSaveFramesDlg*>();
            if (dialog == nullptr) {
                ADD_FAILURE() << "no Save Frames dialog";
                return;
            }
            edit(*dialog, CSaveFramesDlg::WhereEdit, folder.str());
            fill(*dialog);
            QObject::connect(dialog, &CSaveFramesDlg::statusShown, [&](const QString& text) {
                result.statuses.push_back(text);
                result.drawsAtStatus.push_back(scene()->draws);
            });
            static_cast<QPushButton*>(dialog->control(CSaveFramesDlg::OkButton))->click();
            result.finalStatus = dialog->statusText();
            result.finalProgress = dialog->progress();
            result.okEnabledAfter = dialog->control(CSaveFramesDlg::OkButton)->isEnabled();
            result.cancelEnabledAfter = dialog->control(CSaveFramesDlg::CancelButton)->isEnabled();
            dialog->reject();
        });
        window->action(Command::SaveFrames)->trigger();
        return result;
    }

    static void edit(CSaveFramesDlg& dialog, CSaveFramesDlg::Control id, const std::string& text) {
        static_cast<QLineEdit*>(dialog.control(id))->setText(QString::fromStdString(text));
    }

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
    std::vector<QString> fields;
    const SaveFramesRun r = run([&](CSaveFramesDlg& d) {
        for (auto id :
             {CSaveFramesDlg::WidthEdit, CSaveFramesDlg::HeightEdit, CSaveFramesDlg::TstartEdit,
              CSaveFramesDlg::TendEdit, CSaveFramesDlg::PrefixEdit, CSaveFramesDlg::DTimeEdit}) {
            fields.push_back(static_cast<QLineEdit*>(d.control(id))->text());
        }
        fields.push_back(d.statusText());
    });
    EXPECT_EQ(fields,
              (std::vector<QString>{"640", "480", "0", "10", "animation", "0.0333333", "Static"}));

    std::set<std::string> expected;
    for (int n = 0; n <= 300; ++n) {
        expected.insert("animation" + std::to_string(n) + ".png");
    }
    EXPECT_EQ(files(), expected);
    for (int n : {0, 150, 300}) {
        const ReadImage image =
            readImage((folder.path() / ("animation" + std::to_string(n) + ".png")).string());
        ASSERT_TRUE(image.ok) << n;
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 480);
    }

    ASSERT_EQ(r.statuses.size(), 302u) << "one per frame, then the summary";
    EXPECT_EQ(r.statuses.front(), "t=0.033333");
    EXPECT_EQ(r.statuses[300], "t=10.033295");
    EXPECT_EQ(r.finalStatus, "t=10.033295: 301 frames written, 0 failed");
    EXPECT_EQ(r.finalProgress, 100);
    for (std::size_t i = 1; i < 301; ++i) {
        ASSERT_EQ(r.drawsAtStatus[i], r.drawsAtStatus[i - 1] + 1)
            << "frame " << i << ": only the export advanced the scene";
    }
    EXPECT_FALSE(r.okEnabledAfter) << "one export per dialog run";
    EXPECT_TRUE(r.cancelEnabledAfter) << "and a way to close it";
    // The window counts the export's time as its own (ticks before OK may add a little).
    const QString status = window->statusText();
    const double shownTime = status.section(' ', 2, 2).toDouble();
    EXPECT_GE(shownTime, 10.033) << status.toStdString();
    EXPECT_LT(shownTime, 10.5) << status.toStdString();
}

TEST_F(SaveFrames, AnEndAtTheStartWritesNothing) {
    const int draws = scene()->draws;
    const SaveFramesRun r = run([](CSaveFramesDlg& d) { edit(d, CSaveFramesDlg::TendEdit, "0"); });
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(r.finalStatus, "t=0.000000: 0 frames written, 0 failed");
    EXPECT_EQ(scene()->draws, draws);
}

TEST_F(SaveFrames, AnUnwritableFolderReportsEveryFrameAsFailed) {
    const std::filesystem::path blocker = folder.path() / "file";
    std::ofstream(blocker) << "x";
    const SaveFramesRun r = run([&](CSaveFramesDlg& d) {
        edit(d, CSaveFramesDlg::WhereEdit, (blocker / "frames").string());
        edit(d, CSaveFramesDlg::TendEdit, "0.1");
    });
    EXPECT_EQ(r.finalStatus, "t=0.133333: 0 frames written, 4 failed");
    EXPECT_EQ(files(), std::set<std::string>{"file"});
}

TEST_F(SaveFrames, NonsenseValuesRunNothingAndCanBeCorrected) {
    const BodyState before = scene()->box();
    const SaveFramesRun r =
        run([](CSaveFramesDlg& d) { edit(d, CSaveFramesDlg::WidthEdit, "wide"); });
    EXPECT_EQ(r.finalStatus, "Width must be a whole number of pixels");
    EXPECT_TRUE(r.okEnabledAfter);
    EXPECT_TRUE(r.cancelEnabledAfter);
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(sameState(scene()->box(), before));
}

TEST(AboutBox, ShowsIconVersionAndOk) {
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
        QTimer::singleShot(0, ok, &QPushButton::click);
        EXPECT_EQ(about.exec(), QDialog::Accepted);
    }
}

} // namespace
