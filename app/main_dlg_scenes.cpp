// The main window's scenes: Open, Reload, Open Recent, drops, and what their loads found.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "app/diagnostics_dlg.h"
#include "app/gl_view.h"
#include "app/main_dlg.h"
#include "app/mesh_scene.h"
#include "app/motion_menu.h"
#include "app/open_scene_dlg.h"
#include "app/recent_files.h"
#include "app/scene_paths.h"
#include "render/gl_context.h"
#include "render/scene_simulation.h"

namespace {

// Opens scenes and body files, whether chosen in the dialog, from the recent list, by a drop or by
// a reload. The new scene is loaded completely before the old one is touched, so a failed load
// shows a message and leaves the current scene as it was. On success takeScene swaps the
// simulation and resets what belongs to it, and sceneArrived, called after it, sets up the
// selection, plot, view and panels from the new scene. The recent list is kept in QSettings and
// read from there each time it is needed.
constexpr const char* RecentKey = "recentScenes";

// Kept per user with QSettings; tests point QSettings at a folder of their own.
constexpr const char* SettingsOwner = "kestrel";
// The window's geometry and view settings are kept under the same two names in the panels' code,
// so the keys must stay distinct.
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
    // The current file's path is handed over as a hint for the folder to start in, along with the
    // program's own scenes folder.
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
    // Body files hold no scene of their own and take the longer way through openMesh, which
    // reports its own failures.
    if (isBodyFileName(path.toStdString())) {
        return openMesh(path);
    }
    // The loader runs with the context current, as a scene owns display lists.
    glContext->makeCurrent();
    SceneLoad load = loader(path.toStdString());
    if (!load.scene) {
        showMessage("Kestrel", failedOpenText(path, load.diagnostics), true);
        return false;
    }
    // Done only once the load has succeeded, so a file that fails to open does not interrupt a
    // run.
    if (!stopped) {
        onStop();
    }
    frameStep = 0.0f;
    takeScene(std::move(load), path);
    sceneArrived(fitOnLoad);
    setWindowTitle(QFileInfo(path).absoluteFilePath());
    updateStatusBar();
    glWindow->requestUpdate();
    return true;
}

// Loaded twice through a scene of its own: once alone to measure it, then placed on a floor.
bool CMainDlg::openMesh(const QString& path) {
    const std::string file = QFileInfo(path).absoluteFilePath().toStdString();
    if (!meshFolder.isValid()) {
        showMessage("Kestrel", "Could not open " + path + "\n\nNo temporary folder to work in.",
                    true);
        return false;
    }
    const QString scenePath = meshFolder.filePath("mesh.scn");
    // Writes the scene text and loads it, once per call, into the same file. Failures before the
    // loader come back as a SceneLoad without a scene, so the callers treat them like a failed
    // load.
    const auto load = [&](const std::optional<MeshPlacement>& placement) {
        const auto text = meshSceneText(file, placement);
        if (!text) {
            return SceneLoad{nullptr, path.toStdString() +
                                          ": a name with a quote, ';' or '&' cannot be opened\n"};
        }
        QFile out(scenePath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(text->data(), static_cast<qint64>(text->size())) !=
                static_cast<qint64>(text->size())) {
            return SceneLoad{nullptr, scenePath.toStdString() + ": cannot be written\n"};
        }
        // Closed before loading so that buffered text reaches the disk; the loader opens the file
        // by name and could otherwise read it incomplete.
        out.close();
        glContext->makeCurrent();
        return loader(scenePath.toStdString());
    };
    SceneLoad alone = load(std::nullopt);
    // A load that succeeds but yields no body counts as a failure, since there is nothing to
    // measure or show.
    if (!alone.scene || alone.scene->bodyCount() == 0) {
        showMessage("Kestrel", failedOpenText(path, alone.diagnostics), true);
        return false;
    }
    const std::vector<WorldBox> boxes = bodyBoxes(*alone.scene);
    // The measuring scene is deleted on the next line, and its display lists can only be freed
    // with the context current.
    glContext->makeCurrent();
    alone.scene.reset();
    // Without a box nothing can be placed: alone, its scene already reset, is moved on with its
    // diagnostics, and the test below reports it as a failure.
    SceneLoad placed = boxes.empty() ? std::move(alone) : load(placeOnFloor(boxes.front()));
    if (!placed.scene) {
        showMessage("Kestrel", failedOpenText(path, placed.diagnostics), true);
        return false;
    }
    if (!stopped) {
        onStop();
    }
    frameStep = 0.0f;
    // Gets the path of the body file, not of the temporary scene, so Reload and the recent list
    // come back through openMesh.
    takeScene(std::move(placed), path);
    sceneArrived(fitOnLoad);
    // Follows sceneArrived, which clears the selection. Entries count from 0, so with two bodies
    // this selects entry 1, the last.
    selectBody(simulation->bodyCount() - 1); // its mass properties in the Inspect panel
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
    if (isBodyFileName(currentPath.toStdString())) {
        // Goes the way of a first opening: a run is stopped, and the view is fitted again if Fit
        // on Load is set. A scene file, reloaded below, keeps both its view and its run.
        return openMesh(currentPath);
    }
    glContext->makeCurrent();
    SceneLoad load = loader(currentPath.toStdString());
    if (!load.scene) {
        showMessage("Kestrel", failedOpenText(currentPath, load.diagnostics), true);
        return false;
    }
    const bool running = !stopped;
    takeScene(std::move(load), currentPath);
    sceneArrived(false);
    if (running) {
        startTimer(); // the new scene's frame interval
    }
    updateStatusBar();
    glWindow->requestUpdate();
    return true;
}

// Deleted with the context current, so that the old scene's display lists go too.
void CMainDlg::takeScene(SceneLoad load, const QString& path) {
    // Needs a load that holds a scene, since the fall watch dereferences it; the callers check
    // this first. The assignment below is what deletes the old scene.
    glContext->makeCurrent();
    simulation = std::move(load.scene);
    // Carries the menu's motion settings over to the new simulation, which knows nothing of them
    // yet.
    if (motionMenu)
        motionMenu->apply(simulation.get());
    simulatedTime = 0.0;
    meter.clear();
    currentPath = QFileInfo(path).absoluteFilePath();
    diagnostics = QString::fromStdString(load.diagnostics).trimmed();
    warnings = load.warnings;
    fallWatch = std::make_unique<FallWatch>(*simulation);
    rememberRecent(currentPath);
    updateRunActions();
}

// Shows the messages of the last load that succeeded; those of a failed one appear only in its own
// message box.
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
    // Entries read "&1 path", "&2 path" and so on. The path is put in last, so a "%1" inside it is
    // not taken for a placeholder.
    int number = 0;
    for (const QString& path : recent) {
        // Numbered for their Alt keys; an '&' of the path itself is shown as it is.
        QAction* item = recentMenu->addAction(
            QString("&%1 %2").arg(++number).arg(QString(path).replace("&", "&&")));
        connect(item, &QAction::triggered, this, [this, path] {
            // An entry is dropped only when opening failed and the file is gone; one that exists
            // but does not load stays listed and can be tried again once corrected.
            if (!openScene(path) && !QFileInfo::exists(path)) {
                storeRecent(withoutRecent(toStrings(recentScenes()), path.toStdString()));
            }
        });
    }
}

// The first scene or body file among those dropped; anything else is told what opens.
void CMainDlg::openDropped(const QStringList& paths) {
    if (exporting_) {
        return;
    }
    for (const QString& path : paths) {
        const std::string name = path.toStdString();
        // With a.txt, b.scn and c.scn dropped, b.scn is opened and c.scn ignored, even if b.scn
        // fails to load.
        if (isSceneFileName(name) || isBodyFileName(name)) {
            openScene(path);
            return;
        }
    }
    showMessage("Kestrel", droppedFilesText(paths), false);
}

QString droppedFilesText(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths) {
        names << QFileInfo(path).fileName();
    }
    return "Kestrel cannot open " + names.join(", ") +
           ".\n\nIt opens scene files (*.scn), and shows on their own geometry files and the "
           "mesh files the mesh import reads: " +
           QString::fromStdString(bodyFilePatterns());
}
