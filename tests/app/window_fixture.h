#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "app/main_dlg.h"
#include "tests/app/test_scene.h"

class QMessageBox;

// A shown main window on a CountingScene, its view exposed and drawn.
class WindowTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The scene the window shows now.
    CountingScene* scene() const;
    // Delivers one paint to the view, as the window system would.
    void paintOnce();
    // The message box the window shows, or null.
    QMessageBox* messageBox() const;

    std::unique_ptr<CMainDlg> window;
};
