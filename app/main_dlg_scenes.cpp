// The main window's scenes: Open, Reload, Open Recent, drops, and what their loads found.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "app/diagnostics_dlg.h"
#include "app/gl_view.h"
#include "app/main_dlg.h"
#include "app/motion_menu.h"
#include "app/open_scene_dlg.h"
#include "app/recent_files.h"
#include "app/scene_paths.h"
#include "render/gl_context.h"
#include "render/scene_simulation.h"

namespace {

constexpr const char* RecentKey = "recentScenes";

// Kept per user with QSettings; tests point QSettings at a folder of their own.
constexpr const char* SettingsOwner = "kestrel";
constexpr const char* SettingsProgram = "kestrel";

std::vector<std::string> toStrings(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list) {
        out.push_back(s.toStdString());
    }
    return out;
}

void storeRecent(const std::vector<std::string>& list) {
    QStringList out;
    for (const std::string& s : list) {
        out << QString::fromStdString(s);
    }
    QSettings store(SettingsOwner, SettingsProgram);
    store.setValue(RecentKey, out);
}

} // namespace

void CMainDlg::onFileOpen() {
    const std::string folder =
        openDialogFolder(currentPath.toStdString(), KESTREL_DATA_DIR "/scenes");
    COpenSceneDlg dialog(QString::fromStdString(folder), this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().front();
    if (!path.isEmpty()) {
        openScene(path);
    }
}

bool CMainDlg::openScene(const QString& path) {
    glContext->makeCurrent();
    SceneLoad load = loader(path.toStdString());
    if (!load.scene) {
        showMessage("Kestrel", failedOpenText(path, load.diagnostics), true);
        return false;
    }
    if (!stopped) {
        onStop();
    }
    frameStep = 0.0f;
    takeScene(std::move(load), path);
    setWindowTitle(QFileInfo(path).absoluteFilePath());
    updateStatusBar();
    glWindow->requestUpdate();
    return true;
}

void CMainDlg::onReload() {
    reloadScene();
}

bool CMainDlg::reloadScene() {
    if (currentPath.isEmpty() || exporting_) {
        return false;
    }
    glContext->makeCurrent();
    SceneLoad load = loader(currentPath.toStdString());
    if (!load.scene) {
        showMessage("Kestrel", failedOpenText(currentPath, load.diagnostics), true);
        return false;
    }
    const bool running = !stopped;
    takeScene(std::move(load), currentPath);
    if (running) {
        startTimer(); // the new scene's frame interval
    }
    updateStatusBar();
    glWindow->requestUpdate();
    return true;
}

// Deleted with the context current, so that the old scene's display lists go too.
void CMainDlg::takeScene(SceneLoad load, const QString& path) {
    glContext->makeCurrent();
    simulation = std::move(load.scene);
    if (motionMenu)
        motionMenu->apply(simulation.get());
    simulatedTime = 0.0;
    meter.clear();
    currentPath = QFileInfo(path).absoluteFilePath();
    diagnostics = QString::fromStdString(load.diagnostics).trimmed();
    warnings = load.warnings;
    rememberRecent(currentPath);
    updateRunActions();
}

void CMainDlg::onDiagnostics() {
    CDiagnosticsDlg dialog(diagnostics, this);
    dialog.exec();
}

QStringList CMainDlg::recentScenes() const {
    const QSettings store(SettingsOwner, SettingsProgram);
    return store.value(RecentKey).toStringList();
}

void CMainDlg::rememberRecent(const QString& path) {
    storeRecent(withRecent(toStrings(recentScenes()), path.toStdString()));
}

// Filled each time the menu opens, never while one of its entries runs.
void CMainDlg::fillRecentMenu() {
    recentMenu->clear();
    const QStringList recent = recentScenes();
    if (recent.isEmpty()) {
        recentMenu->addAction("(none)")->setEnabled(false);
    }
    for (const QString& path : recent) {
        QAction* item = recentMenu->addAction(path);
        connect(item, &QAction::triggered, this, [this, path] {
            if (!openScene(path) && !QFileInfo::exists(path)) {
                storeRecent(withoutRecent(toStrings(recentScenes()), path.toStdString()));
            }
        });
    }
}

void CMainDlg::openDropped(const QStringList& paths) {
    if (exporting_) {
        return;
    }
    if (const auto scene = droppedScene(toStrings(paths))) {
        openScene(QString::fromStdString(*scene));
    }
}
