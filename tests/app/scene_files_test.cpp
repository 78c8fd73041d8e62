// The window with the real scene loader: files on disk, their diagnostics in the message.
#include <QMessageBox>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "app/gl_view.h"
#include "app/main_dlg.h"
#include "render/scene_simulation.h"
#include "tests/render/export_scene.h"

namespace {

TEST(SceneFiles, OpenShowsTheLoadersFileAndLineAndKeepsTheScene) {
    TemporaryFolder folder;
    const std::string good = (folder.path() / "good.scn").string();
    const std::string broken = (folder.path() / "broken.scn").string();
    std::ofstream(good) << "inpath = \"" KESTREL_DATA_DIR "/geometry\";\n"
                        << "{ translate(0, 0, 2); body(\"box.geo\"); }\n";
    std::ofstream(broken) << "# a gravity without a value\nmaxTimeStep = 0.01;\ngravity = ;\n";

    CMainDlg window(loadSceneFile, QString::fromStdString(good));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.glView()));
    ASSERT_NE(window.currentSimulation(), nullptr);
    EXPECT_EQ(window.currentSimulation()->bodyCount(), 1);
    EXPECT_EQ(window.windowTitle().toStdString(), good);

    SceneSimulation* before = window.currentSimulation();
    EXPECT_FALSE(window.openScene(QString::fromStdString(broken)));
    EXPECT_EQ(window.currentSimulation(), before);
    EXPECT_EQ(window.windowTitle().toStdString(), good);
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->text().indexOf(QString::fromStdString(broken + ":3: ")), -1)
        << box->text().toStdString();
}

} // namespace
