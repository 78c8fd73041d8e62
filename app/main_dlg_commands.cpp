// The main window's menus and the commands they carry.
#include <epoxy/gl.h>

#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/about_dlg.h"
#include "app/body_list_dock.h"
#include "app/commands.h"
#include "app/gl_view.h"
#include "app/selection_dock.h"
#include "app/keys_dlg.h"
#include "app/main_dlg.h"
#include "app/motion_menu.h"
#include "app/ogl_info.h"
#include "app/plot_dock.h"
#include "app/save_frames_dlg.h"
#include "render/gl_context.h"
#include "render/scene_simulation.h"
#include "sim/sim_timer.h"

// Builds the main window's menu bar and carries out its commands. The build methods make one
// QAction per command and file it in actions under its command number, which is how later code
// finds an item to enable or read. The docks must exist before the menus are built, because the
// View menu takes its panel items from them. A run is held in stopped, timer and frameStep: onGo
// starts the timer, tick sets frameStep and draws, and onStop clears it again. While exporting_ is
// set, tick and onStep do nothing, so the export alone moves the scene.
QAction* CMainDlg::addCommand(QMenu* menu, const char* text, int command,
                              void (CMainDlg::*handler)(), const QKeySequence& shortcut) {
    auto* item = new QAction(text, this);
    item->setData(command);
    item->setShortcut(shortcut);
    // The keys work wherever the focus is in the window, the embedded view included.
    item->setShortcutContext(Qt::WindowShortcut);
    if (handler) {
        connect(item, &QAction::triggered, this, handler);
    }
    if (menu) {
        menu->addAction(item);
    }
    addAction(item);
    actions[command] = item;
    return item;
}

// A View toggle: checkable, as the flag starts, the picture redrawn when it changes.
QAction* CMainDlg::addToggle(QMenu* menu, const char* text, int command, bool* flag) {
    // The action keeps the pointer, so the flag must live as long as the window; the callers pass
    // the window's own fields. The link runs one way: code that changes the flag directly does not
    // move the check mark.
    auto* item = new QAction(text, this);
    item->setData(command);
    item->setCheckable(true);
    // Set before the connection below, so giving the item its starting state does not ask for a
    // redraw while the menus are still being built.
    item->setChecked(*flag);
    connect(item, &QAction::toggled, this, [this, flag](bool on) {
        *flag = on;
        glWindow->requestUpdate();
    });
    menu->addAction(item);
    actions[command] = item;
    return item;
}

// Every menu and item has an Alt key; "..." marks exactly the items that open a dialog.
void CMainDlg::buildMenus() {
    buildFileMenu();
    buildSimulationMenu();
    buildViewMenu();
    buildHelpMenu();

    // The popup's entries are filled in each time it opens, from these actions.
    popup = new QMenu(this);
    // These five have no menu here, so addCommand only adds them to the window and files them in
    // actions, where the popup finds them.
    addCommand(nullptr, "&Rotate", Command::Rotate, &CMainDlg::onRotate);
    addCommand(nullptr, "&Pan", Command::Pan, &CMainDlg::onPan);
    addCommand(nullptr, "&Zoom", Command::Zoom, &CMainDlg::onZoom);
    addCommand(nullptr, "&Stop", Command::Stop, &CMainDlg::onStop);
    addCommand(nullptr, "&Go", Command::Go, &CMainDlg::onGo);
    // Comes last because it looks up the Go, Stop and Step items of the Simulation menu, which
    // must be in actions by then.
    updateRunActions();
}

void CMainDlg::buildFileMenu() {
    QMenu* file = menuBar_->addMenu("&File");
    addCommand(file, "&Open...", Command::Open, &CMainDlg::onFileOpen, QKeySequence("Ctrl+O"));
    recentMenu = file->addMenu("Open &Recent");
    connect(recentMenu, &QMenu::aboutToShow, this, &CMainDlg::fillRecentMenu);
    // Filled once now as well, so the submenu has at least its "(none)" entry before it is first
    // opened.
    fillRecentMenu();
    addCommand(file, "Re&load", Command::Reload, &CMainDlg::onReload, QKeySequence(Qt::Key_F5));
    file->addSeparator();
    addCommand(file, "Save &Picture...", Command::SavePicture, &CMainDlg::onSavePicture);
    addCommand(file, "Save &Frames...", Command::SaveFrames, &CMainDlg::onSaveFrames,
               QKeySequence("Ctrl+S"));
    addCommand(file, "&Export Plot Data...", Command::ExportPlot, &CMainDlg::onExportPlot);
    file->addSeparator();
    addCommand(file, "OpenGL &Info...", Command::OglInfo, &CMainDlg::onOglInfo);
    file->addSeparator();
    addCommand(file, "E&xit", Command::Exit, &CMainDlg::onExit, QKeySequence("Ctrl+Q"));
}

// Go and Stop share Space: only the one that applies is enabled, so the key toggles.
void CMainDlg::buildSimulationMenu() {
    QMenu* simulationMenu = menuBar_->addMenu("&Simulation");
    // Has a number of its own, apart from the popup's Go, because actions holds one item per
    // number: a shared one would let the later item replace this one, and updateRunActions would
    // then enable the wrong action.
    addCommand(simulationMenu, "&Go", Command::MenuGo, &CMainDlg::onGo,
               QKeySequence(Qt::Key_Space));
    addCommand(simulationMenu, "S&top", Command::MenuStop, &CMainDlg::onStop,
               QKeySequence(Qt::Key_Space));
    addCommand(simulationMenu, "Ste&p", Command::Step, &CMainDlg::onStep,
               QKeySequence(Qt::Key_Right));
    addCommand(simulationMenu, "&Reset", Command::Reset, &CMainDlg::onReset,
               QKeySequence("Ctrl+R"));
    simulationMenu->addSeparator();
    addCommand(simulationMenu, "&Faster", Command::Faster, &CMainDlg::onFaster,
               QKeySequence(Qt::Key_Plus));
    addCommand(simulationMenu, "S&lower", Command::Slower, &CMainDlg::onSlower,
               QKeySequence(Qt::Key_Minus));
    simulationMenu->addSeparator();
    // Gets a function rather than a pointer, because takeScene replaces the simulation with each
    // load and a stored pointer would be left dangling.
    motionMenu = new MotionMenu(simulationMenu, this,
                                [this]() -> Simulation* { return currentSimulation(); });
    // The motion menu's items were not made by addCommand, so the three wanted here are recognised
    // by the number in their data and filed in actions like the others. Separators carry no data
    // and read as 0.
    for (QAction* item : simulationMenu->actions()) {
        const int command = item->data().toInt();
        if (command == Command::Sleep || command == Command::GapKeeping ||
            command == Command::BounceThreshold)
            actions[command] = item;
    }
}

void CMainDlg::buildViewMenu() {
    QMenu* viewMenu = menuBar_->addMenu("&View");
    QAction* statusBarItem =
        addCommand(viewMenu, "Status &Bar", Command::StatusBar, &CMainDlg::onToggleStatusBar);
    // Setting the check here does not run onToggleStatusBar: addCommand connects to triggered,
    // which setChecked does not emit, and not to toggled.
    statusBarItem->setCheckable(true);
    statusBarItem->setChecked(true);
    viewMenu->addSeparator();
    addCommand(viewMenu, "&Reset View", Command::ResetView, &CMainDlg::onResetView,
               QKeySequence(Qt::Key_Home));
    addCommand(viewMenu, "&Fit All", Command::FitAll, &CMainDlg::onFitAll, QKeySequence(Qt::Key_F));
    // Shows the flag as it stands at this moment, so buildDocks, which reads the remembered value,
    // has to run first.
    addToggle(viewMenu, "Fit on &Load", Command::FitOnLoad, &fitOnLoad);
    addToggle(viewMenu, "F&ollow Selected", Command::FollowSelected, &follow);
    QMenu* axes = viewMenu->addMenu("&Axis Views");
    const struct {
        const char* text;
        int command;
        AxisView axis;
        Qt::Key key;
    } presets[] = {
        {"&Front", Command::ViewFront, AxisView::Front, Qt::Key_1},
        {"&Back", Command::ViewBack, AxisView::Back, Qt::Key_2},
        {"&Left", Command::ViewLeft, AxisView::Left, Qt::Key_3},
        {"&Right", Command::ViewRight, AxisView::Right, Qt::Key_4},
        {"&Top", Command::ViewTop, AxisView::Top, Qt::Key_5},
        {"B&ottom", Command::ViewBottom, AxisView::Bottom, Qt::Key_6},
    };
    for (const auto& preset : presets) {
        // No handler is passed, since the six items share showAxisView and differ only in its
        // argument; the connection below supplies it.
        QAction* item =
            addCommand(axes, preset.text, preset.command, nullptr, QKeySequence(preset.key));
        // A copy for the lambda to keep: the table is local and is gone by the time an item is
        // chosen.
        const AxisView axis = preset.axis;
        connect(item, &QAction::triggered, this, [this, axis] { showAxisView(axis); });
    }
    axes->addSeparator();
    addCommand(axes, "&Start View", Command::StartView, &CMainDlg::onStartView,
               QKeySequence(Qt::Key_0));
    viewMenu->addSeparator();
    addToggle(viewMenu, "&Grid", Command::Grid, &overlays_.grid);
    addToggle(viewMenu, "S&hadows", Command::Shadows, &overlays_.shadows);
    addToggle(viewMenu, "&Contacts", Command::Contacts, &overlays_.contacts);
    addToggle(viewMenu, "&Wireframe", Command::Wireframe, &overlays_.wireframe);
    addToggle(viewMenu, "Centre of &Mass and Axes", Command::Axes, &overlays_.axes);
    viewMenu->addSeparator();
    const struct {
        QDockWidget* dock;
        const char* text;
        int command;
    } panels[] = {
        {inspectDock, "&Inspect Panel", Command::InspectPanel},
        {bodiesDock, "Bo&dies Panel", Command::BodiesPanel},
        {plotDock, "Plo&t Panel", Command::PlotPanel},
    };
    // Each dock supplies its own toggle action, which Qt keeps in step with the dock, so the check
    // mark is also right after a panel is closed by its own button. Only the text and the number
    // are set here.
    for (const auto& panel : panels) {
        QAction* item = panel.dock->toggleViewAction();
        item->setText(panel.text);
        item->setData(panel.command);
        viewMenu->addAction(item);
        actions[panel.command] = item;
    }
    viewMenu->addSeparator();
    addCommand(viewMenu, "Diag&nostics...", Command::Diagnostics, &CMainDlg::onDiagnostics);
}

void CMainDlg::buildHelpMenu() {
    // No system menu to put About in on this platform, so it goes where users look for it.
    QMenu* help = menuBar_->addMenu("&Help");
    addCommand(help, "&Keys...", Command::Keys, &CMainDlg::onKeys, QKeySequence(Qt::Key_F1));
    help->addSeparator();
    addCommand(help, "&About Kestrel...", Command::About, &CMainDlg::onAbout);
}

// Must be called after each change of stopped or of simulation. Exactly one of Go and Stop is
// enabled; with both enabled Qt would find Space ambiguous and trigger neither. Go depends on
// stopped alone, so without a scene it can be chosen, and onGo then returns at once.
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
    // Changed before updateRunActions, which reads it to swap Go and Stop.
    stopped = false;
    meter.clear();
    startTimer();
    updateRunActions();
    updateStatusBar();
}

// Needs a loaded scene, as the period comes from its frame interval; onGo and reloadScene both
// make sure of one first.
void CMainDlg::startTimer() {
    timer.start(timerPeriodMs(simulation->frameInterval));
}

// Touches no simulation itself, and is also called by openScene and openMesh to end a run before
// the new scene replaces the old one.
void CMainDlg::onStop() {
    stopped = true;
    timer.stop();
    // A tick leaves its step in frameStep, so without this a redraw after stopping could advance
    // the scene once more.
    frameStep = 0.0f;
    releaseGrab();
    updateRunActions();
    updateStatusBar();
}

// One timer tick's worth while stopped, at the speed asked for; the frames that follow only
// draw again.
void CMainDlg::onStep() {
    if (!simulation || !stopped || exporting_) {
        return;
    }
    // The speed scales the step, not the timer: at a factor of 0.5 one step covers half of what
    // tickFrameStep gives for this scene's interval.
    frameStep = tickFrameStep(simulation->frameInterval) * static_cast<float>(speed_.factor());
    drawFrame();
    frameStep = 0.0f;
}

// Every tick advances the frame interval times the speed: a target the real-time factor in
// the status bar shows the machine reaching or not.
void CMainDlg::tick() {
    // Ticks can still arrive during an export, because the timer is not stopped for it and the
    // dialog runs an event loop of its own.
    if (!simulation || exporting_) {
        return;
    }
    frameStep = tickFrameStep(simulation->frameInterval) * static_cast<float>(speed_.factor());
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
    plot_.clear();
    // Read after reset(), so they match the counts the simulation holds from here on; sceneArrived
    // does the same for a new scene.
    plotCounters = {simulation->stats.subSteps, simulation->stats.passes,
                    simulation->stats.halvings};
    // True passes over the refresh limit in updatePanels, which might otherwise leave values from
    // before the reset on show.
    updatePanels(true);
    updateStatusBar();
    if (stopped) {
        glWindow->requestUpdate();
    }
}

void CMainDlg::onOglInfo() {
    if (!glContext) {
        return;
    }
    // Stays as the text for both vendor and renderer when the context cannot be made current.
    std::string vendor = "(no OpenGL context)";
    std::string renderer = vendor;
    if (glContext->makeCurrent()) {
        const auto text = [](GLenum name) {
            // glGetString returns null on an error, and a std::string must not be built from null,
            // so that case becomes an empty text.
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
    dialog.setSamples(pictureSamples_);
    // Set by the dialog's signal and not on opening it, so a running scene goes on moving until
    // the export really starts.
    connect(&dialog, &CSaveFramesDlg::exportStarted, this, [this] { exporting_ = true; });
    connect(&dialog, &CSaveFramesDlg::exportFinished, this, [this](float advanced) {
        // Cleared first, so that ticks count again. The export moved the scene itself, so its time
        // is added here: at 12.0 s, an export that advanced 2.5 s leaves simulatedTime at 14.5 s.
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
    // Qt flips a checkable action before it emits triggered, so isChecked already gives the new
    // state.
    statusBar_->setVisible(action(Command::StatusBar)->isChecked());
}

void CMainDlg::onFaster() {
    // The timer needs no restart, as tick reads the factor afresh each time. The meter is cleared
    // only when faster() returns true, but the status bar is brought up to date either way.
    if (speed_.faster()) {
        meter.clear();
    }
    updateStatusBar();
}

void CMainDlg::onSlower() {
    if (speed_.slower()) {
        meter.clear();
    }
    updateStatusBar();
}

void CMainDlg::onKeys() {
    CKeysDlg keys(this);
    keys.exec();
}

void CMainDlg::onExportPlot() {
    QString path =
        QFileDialog::getSaveFileName(this, "Export Plot Data", QString(), "CSV files (*.csv)",
                                     nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) {
        return;
    }
    // A name typed without an ending gets one: "run" becomes "run.csv", while "run.txt" is kept as
    // typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += ".csv";
    }
    // False covers a file that could not be opened as well as one that could not be written in
    // full.
    if (!exportPlotData(path)) {
        showMessage("Kestrel", "Could not write the plot data to " + path, true);
    }
}
