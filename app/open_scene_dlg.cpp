#include "app/open_scene_dlg.h"

COpenSceneDlg::COpenSceneDlg(const QString& folder, QWidget* parent)
    : QFileDialog(parent, "Open", folder) {
    setObjectName("openSceneDialog");
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters({SceneFilter, AllFilter});
    selectNameFilter(SceneFilter);
    // Qt's own dialog, so that it looks the same everywhere and can be driven in tests.
    setOption(QFileDialog::DontUseNativeDialog);
}
