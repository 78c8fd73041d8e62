#include "app/open_scene_dlg.h"

#include "app/mesh_scene.h"

QString COpenSceneDlg::bodyFilter() {
    return "Geometry and mesh files (" + QString::fromStdString(bodyFilePatterns()) + ")";
}

COpenSceneDlg::COpenSceneDlg(const QString& folder, QWidget* parent)
    : QFileDialog(parent, "Open", folder) {
    setObjectName("openSceneDialog");
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters({SceneFilter, bodyFilter(), AllFilter});
    selectNameFilter(SceneFilter);
    // Qt's own dialog, so that it looks the same everywhere and can be driven in tests.
    setOption(QFileDialog::DontUseNativeDialog);
}
