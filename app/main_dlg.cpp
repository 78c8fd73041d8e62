#include "app/main_dlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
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
    glWindow = new CGlView;
    QWidget* container = QWidget::createWindowContainer(glWindow, this);
    container->setMinimumSize(1, 1);
    layout->addWidget(container, 1);
    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(true);
    statusLabel = new QLabel(statusBar_);
    statusBar_->addWidget(statusLabel, 1);
    layout->addWidget(statusBar_);
    resize(dialogUnits(this, 320, 201));

    buildMenus();
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &CMainDlg::tick);
    connect(glWindow, &CGlView::paintNeeded, this, &CMainDlg::onPaint);
    connect(glWindow, &CGlView::resized, this, &CMainDlg::onResize);
    connect(glWindow, &CGlView::mousePressed, this, &CMainDlg::onMousePress);
    connect(glWindow, &CGlView::mouseMoved, this, &CMainDlg::onMouseMove);
    connect(glWindow, &CGlView::keyPressed, this, [this](QKeyEvent* e) { keyPressEvent(e); });

    initialiseView();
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

void CMainDlg::loadStartupScene(const std::optional<QString>& sceneName) {
    std::optional<std::string> named;
    if (sceneName) {
        named = sceneName->toStdString();
    }
    const StartupScene start = chooseStartupScene(named, bundledScenes(), fileExists);
    glContext->makeCurrent();
    SceneLoad load = loader(start.path);
    simulation = std::move(load.scene);
    stopped = true;
    frameStep = 0.0f;
    const QString path = QString::fromStdString(start.path);
    // A named scene that did not load must not look as if it had.
    setWindowTitle(start.named && simulation ? QFileInfo(path).absoluteFilePath()
                                             : QString("default simulation"));
    // A missing default scene is the usual case without a project folder, not an error.
    if (!simulation && (start.named || start.exists)) {
        const QString text = failedOpenText(path, load.diagnostics);
        QTimer::singleShot(0, this, [this, text] { showMessage("Kestrel", text, true); });
    }
}

QAction* CMainDlg::action(int command) const {
    const auto found = actions.find(command);
    return found == actions.end() ? nullptr : found->second;
}

QString CMainDlg::statusText() const {
    return statusLabel->text();
}

void CMainDlg::drawFrame() {
    if (exporting_) {
        paintPending = true;
        return;
    }
    ::drawFrame(glContext.get(), simulation.get(), view.viewRotation, view.viewTranslation,
                frameStep);
    if (simulation) {
        simulatedTime += frameStep;
        meter.record(clock.elapsed() * 0.001, frameStep);
    }
    updateStatusBar();
}

void CMainDlg::updateStatusBar() {
    StatusValues values;
    values.loaded = simulation != nullptr;
    values.running = !stopped;
    values.simulatedTime = simulatedTime;
    values.realTimeFactor = meter.factor();
    if (simulation) {
        values.bodies = simulation->bodyCount();
        values.passBoundHits = simulation->stats.passBoundHits;
    }
    statusLabel->setText(QString::fromStdString(statusLine(values)));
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
    }
}

void CMainDlg::applyViewport() {
    const qreal ratio = glWindow->devicePixelRatio();
    ::applyViewport(glContext.get(), static_cast<int>(view.viewWidth * ratio),
                    static_cast<int>(view.viewHeight * ratio));
}

void CMainDlg::onMousePress(Qt::MouseButton button, QPoint position, QPoint globalPosition) {
    if (exporting_) {
        return;
    }
    if (button == Qt::LeftButton) {
        navigationPress(&view, position.x(), position.y());
    } else if (button == Qt::RightButton) {
        preparePopup()->exec(globalPosition);
    }
}

void CMainDlg::onMouseMove(Qt::MouseButtons buttons, QPoint position) {
    if (!(buttons & Qt::LeftButton) || exporting_) {
        return;
    }
    if (glContext && navigationDrag(&view, position.x(), position.y())) {
        loadViewTransform(glContext.get(), view.viewRotation, view.viewTranslation);
    }
    glWindow->requestUpdate();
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

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMainDlg::closeEvent(QCloseEvent* event) {
    if (exporting_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Ending the dialog while an export runs would pull the scene from under it.
void CMainDlg::done(int result) {
    if (!exporting_) {
        QDialog::done(result);
    }
}

// Window-modal but not blocking: the simulation timer keeps running while the box is up.
void CMainDlg::showMessage(const QString& title, const QString& text, bool warning) {
    auto* box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::NoIcon, title, text,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
