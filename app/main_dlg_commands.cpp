// The main window's menus and the commands they carry.
#include <epoxy/gl.h>

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/about_dlg.h"
#include "app/commands.h"
#include "app/gl_view.h"
#include "app/main_dlg.h"
#include "app/motion_menu.h"
#include "app/ogl_info.h"
#include "app/save_frames_dlg.h"
#include "render/gl_context.h"
#include "render/scene_simulation.h"
#include "sim/sim_timer.h"

QAction* CMainDlg::addCommand(QMenu* menu, const char* text, int command,
                              void (CMainDlg::*handler)(), const QKeySequence& shortcut) {
    auto* item = new QAction(text, this);
    item->setData(command);
    item->setShortcut(shortcut);
    // The keys work wherever the focus is in the window, the embedded view included.
    item->setShortcutContext(Qt::WindowShortcut);
    connect(item, &QAction::triggered, this, handler);
    if (menu) {
        menu->addAction(item);
    }
    addAction(item);
    actions[command] = item;
    return item;
}

// A View toggle: checkable, off at start, the picture redrawn when it changes.
QAction* CMainDlg::addToggle(QMenu* menu, const char* text, int command, bool* flag) {
    auto* item = new QAction(text, this);
    item->setData(command);
    item->setCheckable(true);
    item->setChecked(*flag);
    connect(item, &QAction::toggled, this, [this, flag](bool on) {
        *flag = on;
        glWindow->requestUpdate();
    });
    menu->addAction(item);
    actions[command] = item;
    return item;
}

void CMainDlg::buildMenus() {
    buildFileMenu();
    buildSimulationMenu();
    buildViewMenu();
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
    updateRunActions();
}

void CMainDlg::buildFileMenu() {
    QMenu* file = menuBar_->addMenu("File");
    addCommand(file, "Open", Command::Open, &CMainDlg::onFileOpen, QKeySequence("Ctrl+O"));
    recentMenu = file->addMenu("Open Recent");
    connect(recentMenu, &QMenu::aboutToShow, this, &CMainDlg::fillRecentMenu);
    fillRecentMenu();
    addCommand(file, "Reload", Command::Reload, &CMainDlg::onReload, QKeySequence(Qt::Key_F5));
    addCommand(file, "Exit", Command::Exit, &CMainDlg::onExit, QKeySequence("Ctrl+Q"));
    addCommand(file, "OGL Info", Command::OglInfo, &CMainDlg::onOglInfo);
    addCommand(file, "Save Frames", Command::SaveFrames, &CMainDlg::onSaveFrames,
               QKeySequence("Ctrl+S"));
    addCommand(file, "Save Picture...", Command::SavePicture, &CMainDlg::onSavePicture);
}

// Go and Stop share Space: only the one that applies is enabled, so the key toggles.
void CMainDlg::buildSimulationMenu() {
    QMenu* simulationMenu = menuBar_->addMenu("Simulation");
    addCommand(simulationMenu, "Go", Command::MenuGo, &CMainDlg::onGo, QKeySequence(Qt::Key_Space));
    addCommand(simulationMenu, "Stop", Command::MenuStop, &CMainDlg::onStop,
               QKeySequence(Qt::Key_Space));
    addCommand(simulationMenu, "Step", Command::Step, &CMainDlg::onStep,
               QKeySequence(Qt::Key_Right));
    addCommand(simulationMenu, "Reset", Command::Reset, &CMainDlg::onReset, QKeySequence("Ctrl+R"));
    simulationMenu->addSeparator();
    motionMenu = new MotionMenu(simulationMenu, this,
                                [this]() -> Simulation* { return currentSimulation(); });
    for (QAction* item : simulationMenu->actions()) {
        const int command = item->data().toInt();
        if (command == Command::Sleep || command == Command::GapKeeping ||
            command == Command::BounceThreshold)
            actions[command] = item;
    }
}

void CMainDlg::buildViewMenu() {
    QMenu* viewMenu = menuBar_->addMenu("View");
    QAction* statusBarItem =
        addCommand(viewMenu, "Status Bar", Command::StatusBar, &CMainDlg::onToggleStatusBar);
    statusBarItem->setCheckable(true);
    statusBarItem->setChecked(true);
    viewMenu->addSeparator();
    addCommand(viewMenu, "Reset View", Command::ResetView, &CMainDlg::onResetView,
               QKeySequence(Qt::Key_Home));
    addCommand(viewMenu, "Fit All", Command::FitAll, &CMainDlg::onFitAll, QKeySequence(Qt::Key_F));
    viewMenu->addSeparator();
    addToggle(viewMenu, "Contacts", Command::Contacts, &overlays_.contacts);
    addToggle(viewMenu, "Wireframe", Command::Wireframe, &overlays_.wireframe);
    addToggle(viewMenu, "Centre of Mass and Axes", Command::Axes, &overlays_.axes);
    viewMenu->addSeparator();
    addCommand(viewMenu, "Diagnostics...", Command::Diagnostics, &CMainDlg::onDiagnostics);
}

void CMainDlg::updateRunActions() {
    const bool loaded = simulation != nullptr;
    action(Command::MenuGo)->setEnabled(stopped);
    action(Command::MenuStop)->setEnabled(!stopped);
    action(Command::Step)->setEnabled(stopped && loaded);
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
    startTimer();
    updateRunActions();
    updateStatusBar();
}

void CMainDlg::startTimer() {
    timer.start(timerPeriodMs(simulation->frameInterval));
}

void CMainDlg::onStop() {
    stopped = true;
    timer.stop();
    frameStep = 0.0f;
    releaseGrab();
    updateRunActions();
    updateStatusBar();
}

// One timer tick's worth while stopped; the frames that follow only draw again.
void CMainDlg::onStep() {
    if (!simulation || !stopped || exporting_) {
        return;
    }
    frameStep = tickFrameStep(simulation->frameInterval);
    drawFrame();
    frameStep = 0.0f;
}

void CMainDlg::tick() {
    if (!simulation || exporting_) {
        return;
    }
    frameStep = tickFrameStep(simulation->frameInterval);
    drawFrame();
}

void CMainDlg::onExit() {
    accept();
}

// While running the next tick shows the reset positions; while stopped they are drawn at once.
void CMainDlg::onReset() {
    if (!simulation) {
        return;
    }
    simulation->reset();
    simulatedTime = 0.0;
    updateStatusBar();
    if (stopped) {
        glWindow->requestUpdate();
    }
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
        // The view shows where the export left the scene.
        paintPending = false;
        glWindow->requestUpdate();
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
