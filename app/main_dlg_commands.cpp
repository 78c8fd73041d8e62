// The main window's menus and the commands they carry.
#include <epoxy/gl.h>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/about_dlg.h"
#include "app/commands.h"
#include "app/gl_view.h"
#include "app/main_dlg.h"
#include "app/ogl_info.h"
#include "app/save_frames_dlg.h"
#include "render/gl_context.h"
#include "render/scene_simulation.h"
#include "sim/sim_timer.h"

QAction* CMainDlg::addCommand(QMenu* menu, const char* text, int command,
                              void (CMainDlg::*handler)()) {
    auto* item = new QAction(text, this);
    item->setData(command);
    connect(item, &QAction::triggered, this, handler);
    if (menu) {
        menu->addAction(item);
    }
    actions[command] = item;
    return item;
}

void CMainDlg::buildMenus() {
    QMenu* file = menuBar_->addMenu("File");
    addCommand(file, "Open", Command::Open, &CMainDlg::onFileOpen);
    addCommand(file, "Exit", Command::Exit, &CMainDlg::onExit);
    addCommand(file, "OGL Info", Command::OglInfo, &CMainDlg::onOglInfo);
    addCommand(file, "Save Frames", Command::SaveFrames, &CMainDlg::onSaveFrames);
    QMenu* simulationMenu = menuBar_->addMenu("Simulation");
    addCommand(simulationMenu, "Go", Command::MenuGo, &CMainDlg::onGo);
    addCommand(simulationMenu, "Stop", Command::MenuStop, &CMainDlg::onStop);
    addCommand(simulationMenu, "Reset", Command::Reset, &CMainDlg::onReset);
    QMenu* viewMenu = menuBar_->addMenu("View");
    QAction* statusBarItem =
        addCommand(viewMenu, "Status Bar", Command::StatusBar, &CMainDlg::onToggleStatusBar);
    statusBarItem->setCheckable(true);
    statusBarItem->setChecked(true);
    // No system menu to put it in on this platform, so it goes where users look for it.
    QMenu* help = menuBar_->addMenu("Help");
    addCommand(help, "&About Kestrel...", Command::About, &CMainDlg::onAbout);

    // The popup's entries are filled in each time it opens, from these actions.
    popup = new QMenu(this);
    addCommand(nullptr, "Rotate", Command::Rotate, &CMainDlg::onRotate);
    addCommand(nullptr, "Pan", Command::Pan, &CMainDlg::onPan);
    addCommand(nullptr, "Zoom", Command::Zoom, &CMainDlg::onZoom);
    addCommand(nullptr, "Stop", Command::Stop, &CMainDlg::onStop);
    addCommand(nullptr, "Go", Command::Go, &CMainDlg::onGo);
}

void CMainDlg::onRotate() {
    view.navigationMode = NavigateRotate;
}

void CMainDlg::onPan() {
    view.navigationMode = NavigatePan;
}

void CMainDlg::onZoom() {
    view.navigationMode = NavigateZoom;
}

void CMainDlg::onGo() {
    if (!simulation) {
        return;
    }
    stopped = false;
    meter.clear();
    timer.start(timerIntervalMs(simulation->frameInterval));
    updateStatusBar();
}

void CMainDlg::onStop() {
    stopped = true;
    timer.stop();
    frameStep = 0.0f;
    updateStatusBar();
}

void CMainDlg::tick() {
    if (!simulation || exporting_) {
        return;
    }
    frameStep = tickFrameStep(simulation->frameInterval);
    drawFrame();
}

void CMainDlg::onFileOpen() {
    const QString path = QFileDialog::getOpenFileName(this, "Open");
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
    // Deleted with the context current, so that its display lists go too.
    glContext->makeCurrent();
    simulation = std::move(load.scene);
    simulatedTime = 0.0;
    meter.clear();
    setWindowTitle(QFileInfo(path).absoluteFilePath());
    updateStatusBar();
    glWindow->requestUpdate();
    return true;
}

void CMainDlg::onExit() {
    accept();
}

// Nothing is drawn: the reset positions show at the next paint.
void CMainDlg::onReset() {
    if (!simulation) {
        return;
    }
    simulation->reset();
    simulatedTime = 0.0;
    updateStatusBar();
}

void CMainDlg::onOglInfo() {
    if (!glContext) {
        return;
    }
    std::string vendor = "(no OpenGL context)";
    std::string renderer = vendor;
    if (glContext->makeCurrent()) {
        const auto text = [](GLenum name) {
            const auto* s = reinterpret_cast<const char*>(glGetString(name));
            return std::string(s ? s : "");
        };
        vendor = text(GL_VENDOR);
        renderer = text(GL_RENDERER);
    }
    showMessage("OpenGL Info", QString::fromStdString(oglInfoText(vendor, renderer)), false);
}

void CMainDlg::onSaveFrames() {
    if (!simulation) {
        return;
    }
    CSaveFramesDlg dialog(simulation.get(), glContext.get(), this);
    connect(&dialog, &CSaveFramesDlg::exportStarted, this, [this] { exporting_ = true; });
    connect(&dialog, &CSaveFramesDlg::exportFinished, this, [this](float advanced) {
        exporting_ = false;
        applyViewport();
        simulatedTime += advanced;
        meter.clear();
        updateStatusBar();
        if (paintPending) {
            paintPending = false;
            glWindow->requestUpdate();
        }
    });
    dialog.exec();
}

void CMainDlg::onAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainDlg::onToggleStatusBar() {
    statusBar_->setVisible(action(Command::StatusBar)->isChecked());
}
