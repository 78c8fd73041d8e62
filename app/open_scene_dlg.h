#pragma once

#include <QFileDialog>

// File > Open: scene files first, every file as the second choice, starting in `folder`.
class COpenSceneDlg : public QFileDialog {
    Q_OBJECT

  public:
    static constexpr const char* SceneFilter = "Scene files (*.scn)";
    static constexpr const char* AllFilter = "All files (*)";

    COpenSceneDlg(const QString& folder, QWidget* parent);
};
