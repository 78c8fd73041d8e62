#include "app/main_dlg.h"

#include <new>

#include <QAction>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/commands.h"
#include "app/dialog_units.h"
#include "app/gl_view.h"
#include "app/popup_menu.h"
#include "app/startup_scene.h"
#include "render/draw_frame.h"
#include "render/gl_context.h"
#include "render/scene_simulation.h"
#include "render/shadow_map.h"
#include "render/view.h"

namespace {

// Scenes shipped with the program, tried when nothing was named and the default path is absent.
std::vector<std::string> bundledScenes() {
    return {KESTREL_DATA_DIR "/scenes/demo.scn"};
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

QString failedOpenText(const QString& path, const std::string& diagnostics) {
    return "Could not open " + path + "\n\n" + QString::fromStdString(diagnostics);
}

CMainDlg::CMainDlg(SceneLoader loader, std::optional<QString> sceneName, QWidget* parent)
    : QDialog(parent), loader(std::move(loader)) {
    setWindowTitle("Kestrel");
    setSizeGripEnabled(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    icon = QIcon(":/kestrel/kestrel_icon.png");
    setWindowIcon(icon);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    layout->setMenuBar(menuBar_);
    // Docks need a main window; this one is a plain widget inside the dialog (its constructor
    // makes every main window a window of its own, so the flags are set again after it).
    workspace = new QMainWindow(this);
    workspace->setWindowFlags(Qt::Widget);
    workspace->setDockNestingEnabled(true);
    glWindow = new CGlView;
    QWidget* container = QWidget::createWindowContainer(glWindow, workspace);
    container->setMinimumSize(1, 1);
    workspace->setCentralWidget(container);
    layout->addWidget(workspace, 1);
    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(true);
    warningsButton = new QToolButton(statusBar_);
    warningsButton->setAutoRaise(true);
    warningsButton->setToolTip("Show the scene's diagnostics");
    warningsButton->hide();
    statusBar_->addPermanentWidget(warningsButton);
    layout->addWidget(statusBar_);

    buildDocks();
    buildMenus();
    restoreWindow();
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &CMainDlg::tick);
    connect(glWindow, &CGlView::paintNeeded, this, &CMainDlg::onPaint);
    connect(glWindow, &CGlView::resized, this, &CMainDlg::onResize);
    connect(glWindow, &CGlView::mousePressed, this, &CMainDlg::onMousePress);
    connect(glWindow, &CGlView::mouseReleased, this, &CMainDlg::onMouseRelease);
    connect(glWindow, &CGlView::clicked, this, &CMainDlg::onClick);
    connect(glWindow, &CGlView::doubleClicked, this, &CMainDlg::onDoubleClick);
    connect(glWindow, &CGlView::mouseMoved, this, &CMainDlg::onMouseMove);
    connect(glWindow, &CGlView::wheelTurned, this, &CMainDlg::onWheel);
    connect(glWindow, &CGlView::keyPressed, this, [this](QKeyEvent* e) { keyPressEvent(e); });
    connect(glWindow, &CGlView::filesDropped, this, &CMainDlg::openDropped);
    connect(warningsButton, &QToolButton::clicked, this, &CMainDlg::onDiagnostics);
    setAcceptDrops(true);

    initialiseView();
    offerShadows();
    loadStartupScene(sceneName);
    clock.start();
    updateStatusBar();
}

// The context goes before the scene; the scene's display lists go with the context.
CMainDlg::~CMainDlg() {
    timer.stop();
    glContext.reset();
    simulation.reset();
}

void CMainDlg::initialiseView() {
    glContext = std::make_unique<GlContext>(glWindow, PixelFormatRequest());
    view = ViewNavigation();
    view.viewWidth = glWindow->width();
    view.viewHeight = glWindow->height();
    setUpView(glContext.get(), view.viewRotation, view.viewTranslation);
}

// Shadows need framebuffer objects and depth textures; a driver without them shows none.
void CMainDlg::offerShadows() {
    if (glContext->makeCurrent() && ShadowMap::supported()) {
        return;
    }
    overlays_.shadows = false;
    QAction* item = action(Command::Shadows);
    item->setChecked(false);
    item->setEnabled(false);
    item->setToolTip("This OpenGL driver has no depth textures with framebuffer objects");
}

void CMainDlg::loadStartupScene(const std::optional<QString>& sceneName) {
    std::optional<std::string> named;
    if (sceneName) {
        named = sceneName->toStdString();
    }
    const StartupScene start = chooseStartupScene(named, bundledScenes(), fileExists);
    glContext->makeCurrent();
    SceneLoad load = loader(start.path);
    const QString path = QString::fromStdString(start.path);
    const bool loaded = load.scene != nullptr;
    if (loaded) {
        takeScene(std::move(load), path);
        sceneArrived(fitOnLoad);
    }
    stopped = true;
    frameStep = 0.0f;
    // A named scene that did not load must not look as if it had.
    setWindowTitle(start.named && simulation ? QFileInfo(path).absoluteFilePath()
                                             : QString("default simulation"));
    // A missing default scene is the usual case without a project folder, not an error.
    if (!loaded && (start.named || start.exists)) {
        const QString text = failedOpenText(path, load.diagnostics);
        QTimer::singleShot(0, this, [this, text] { showMessage("Kestrel", text, true); });
    }
}

QAction* CMainDlg::action(int command) const {
    const auto found = actions.find(command);
    return found == actions.end() ? nullptr : found->second;
}

QString CMainDlg::statusText() const {
    QStringList texts;
    for (const QLabel* label : statusLabels) {
        if (!label->isHidden()) {
            texts << label->text();
        }
    }
    return texts.join("    ");
}

void CMainDlg::drawFrame() {
    if (exporting_) {
        paintPending = true;
        return;
    }
    followSelected();
    QElapsedTimer frameClock;
    frameClock.start();
    try {
        ::drawFrame(glContext.get(), simulation.get(), view.viewRotation, view.viewTranslation,
                    frameStep, overlays_);
    } catch (const std::bad_alloc&) {
        // The scene stays as the last frame left it; running on would only fail again.
        onStop();
        showMessage("Kestrel", "Out of memory while simulating: stopped.", true);
        return;
    }
    if (simulation) {
        simulatedTime += frameStep;
        meter.record(clock.elapsed() * 0.001, frameStep);
        if (frameStep > 0.0f) {
            plot_.add(samplePlot(*simulation, overlays_.selected, simulatedTime, &plotCounters));
        }
        if (const std::string fallen = fallWatch ? fallWatch->check(*simulation) : "";
            !fallen.empty()) {
            diagnostics += "\n" + currentPath + ": warning: " + QString::fromStdString(fallen);
            ++warnings;
        }
    }
    updateStatusBar();
    framesTime += frameClock.nsecsElapsed() * 1e-9;
    // While stopped every frame is the user's doing (a step, a drag): the panels follow at once.
    updatePanels(stopped);
}

void CMainDlg::updateStatusBar() {
    StatusValues values;
    values.speed = speed_.text();
    values.loaded = simulation != nullptr;
    values.running = !stopped;
    values.simulatedTime = simulatedTime;
    values.realTimeFactor = meter.factor();
    if (simulation) {
        values.bodies = simulation->bodyCount();
        const SimulationStats& stats = simulation->stats;
        values.passBoundHits = stats.passBoundHits;
        values.islands = stats.latestIslands;
        values.largestIsland = stats.latestLargestIsland;
        values.islandSubSteps = stats.islandSubSteps;
        values.passes = stats.passes;
        values.halvings = stats.halvings;
    }
    const std::vector<StatusField> fields = statusFields(values);
    while (statusLabels.size() < fields.size()) {
        auto* label = new QLabel(statusBar_);
        label->setContentsMargins(4, 0, 12, 0);
        statusBar_->addWidget(label);
        statusLabels.push_back(label);
    }
    for (std::size_t i = 0; i < statusLabels.size(); ++i) {
        QLabel* label = statusLabels[i];
        label->setVisible(i < fields.size());
        if (i < fields.size()) {
            label->setText(QString::fromStdString(fields[i].text));
            label->setToolTip(QString::fromStdString(fields[i].tip));
        }
    }
    warningsButton->setText(warningsText());
    warningsButton->setVisible(warnings > 0);
}

QString CMainDlg::warningsText() const {
    if (warnings <= 0) {
        return {};
    }
    return QString::number(warnings) + (warnings == 1 ? " warning" : " warnings");
}

void CMainDlg::onPaint() {
    if (glContext) {
        drawFrame();
    }
}

// During an export the context belongs to it; the viewport follows once it has ended.
void CMainDlg::onResize(int width, int height) {
    if (!glContext) {
        return;
    }
    view.viewWidth = width;
    view.viewHeight = height;
    if (!exporting_) {
        applyViewport();
        if (refitOnResize && simulation) {
            fitStartView();
        }
    }
}

void CMainDlg::applyViewport() {
    const qreal ratio = glWindow->devicePixelRatio();
    ::applyViewport(glContext.get(), static_cast<int>(view.viewWidth * ratio),
                    static_cast<int>(view.viewHeight * ratio));
}

QMenu* CMainDlg::preparePopup() {
    popup->clear();
    for (const PopupEntry& entry : popupEntries(view.navigationMode, stopped)) {
        if (entry.separator) {
            popup->addSeparator();
            continue;
        }
        QAction* item = action(entry.command);
        item->setCheckable(entry.checked);
        item->setChecked(entry.checked);
        popup->addAction(item);
    }
    return popup;
}

// A stray Enter or Escape must not throw a running simulation away: the window is a dialog
// only in name, and Exit, Ctrl+Q and the close button end it. A key the shortcut map did not
// take (it looks only at the active window, which the embedded view need not count as) goes
// to the enabled command that carries it.
void CMainDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        break;
    }
    // "+" needs Shift on most layouts, and the keypad's keys carry a modifier of their own.
    Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Plus) {
        modifiers &= ~Qt::ShiftModifier;
    }
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(event->key())));
    for (const auto& [command, item] : actions) {
        if (item->isEnabled() && !item->shortcut().isEmpty() && item->shortcut() == pressed) {
            event->accept();
            item->trigger();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void CMainDlg::closeEvent(QCloseEvent* event) {
    if (exporting_) {
        event->ignore();
        return;
    }
    rememberWindow();
    QDialog::closeEvent(event);
}

// Ending the dialog while an export runs would pull the scene from under it.
void CMainDlg::done(int result) {
    if (!exporting_) {
        rememberWindow();
        QDialog::done(result);
    }
}

void CMainDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (!localFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainDlg::dropEvent(QDropEvent* event) {
    const QStringList paths = localFiles(event->mimeData());
    if (!paths.isEmpty()) {
        event->acceptProposedAction();
        openDropped(paths);
    }
}

// Window-modal but not blocking: the simulation timer keeps running while the box is up.
void CMainDlg::showMessage(const QString& title, const QString& text, bool warning) {
    auto* box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::NoIcon, title, text,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
