#pragma once

#include <QFileDialog>

// File > Open: scene files first, then the body files shown on their own (geometry files and
// the mesh files the mesh import reads), then every file, starting in `folder`.
class COpenSceneDlg : public QFileDialog {
    Q_OBJECT

  public:
    static constexpr const char* SceneFilter = "Scene files (*.scn)";
    static constexpr const char* AllFilter = "All files (*)";
    // "Geometry and mesh files (*.geo *.obj ...)".
    static QString bodyFilter();

    COpenSceneDlg(const QString& folder, QWidget* parent);
};
