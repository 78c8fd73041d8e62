// The main window's panels and what they follow: the selection, the plot, Follow Selected,
// the window's remembered place, and what a newly loaded scene sets up.
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>

#include "app/body_list_dock.h"
#include "app/gl_view.h"
#include "app/selection_dock.h"
#include "app/main_dlg.h"
#include "app/plot_dock.h"
#include "app/view_fit.h"
#include "render/gl_context.h"
#include "render/scene_simulation.h"

namespace {

// The window's first size where the screen allows it, in device-independent pixels.
constexpr int FirstWidth = 1024;
constexpr int FirstHeight = 768;
// How often at most the panels follow a running scene, ms: often enough to read.
constexpr int PanelPeriodMs = 250;
// And at most this share of the frames' own time goes to them: a refresh waits until the
// frames since the last one took this many times what that refresh took.
constexpr double PanelShare = 0.05;

// The panels' first sizes, pixels: the Inspect panel's vectors fit across.
constexpr int DockWidth = 400;
constexpr int PlotHeight = 220;

constexpr const char* GeometryKey = "window/geometry";
constexpr const char* DocksKey = "window/docks";
constexpr const char* FitOnLoadKey = "view/fitOnLoad";

QSettings programSettings() {
    return QSettings("kestrel", "kestrel");
}

} // namespace

void CMainDlg::buildDocks() {
    inspectDock = new CInspectDock(workspace);
    bodiesDock = new CBodyListDock(workspace);
    plotDock = new CPlotDock(&plot_, workspace);
    workspace->addDockWidget(Qt::RightDockWidgetArea, inspectDock);
    workspace->addDockWidget(Qt::RightDockWidgetArea, bodiesDock);
    workspace->addDockWidget(Qt::BottomDockWidgetArea, plotDock);
    workspace->resizeDocks({inspectDock}, {DockWidth}, Qt::Horizontal);
    workspace->resizeDocks({plotDock}, {PlotHeight}, Qt::Vertical);
    bodiesDock->hide();
    plotDock->hide();
    connect(bodiesDock, &CBodyListDock::bodyChosen, this, &CMainDlg::selectBody);
    connect(bodiesDock, &CBodyListDock::bodyShown, this, [this](int entry, bool shown) {
        if (!simulation || entry < 0 || entry >= simulation->bodyCount()) {
            return;
        }
        for (const auto& piece : *simulation->entries[entry].body->pieces) {
            if (shown) {
                simulation->hiddenPieces.erase(piece.get());
            } else {
                simulation->hiddenPieces.insert(piece.get());
            }
        }
        glWindow->requestUpdate();
    });
    connect(plotDock, &CPlotDock::windowChanged, this, [this](double seconds) {
        plot_.setWindow(seconds);
        plotDock->refresh();
    });
    connect(plotDock, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (shown) {
            plotDock->refresh();
        }
    });
    connect(inspectDock, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (shown) {
            updatePanels(true);
        }
    });
    fitOnLoad = programSettings().value(FitOnLoadKey, true).toBool();
}

// The size and place of last time, else a useful first size that the screen can hold.
void CMainDlg::restoreWindow() {
    QSettings settings = programSettings();
    const QByteArray geometry = settings.value(GeometryKey).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        QSize size(FirstWidth, FirstHeight);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            size = size.boundedTo(screen->availableGeometry().size() * 0.95);
        }
        resize(size);
    }
    workspace->restoreState(settings.value(DocksKey).toByteArray());
}

void CMainDlg::rememberWindow() const {
    QSettings settings = programSettings();
    settings.setValue(GeometryKey, saveGeometry());
    settings.setValue(DocksKey, workspace->saveState());
    settings.setValue(FitOnLoadKey, fitOnLoad);
}

void CMainDlg::sceneArrived(bool fitView) {
    overlays_.selected = -1;
    stickyPivot.reset();
    plot_.clear();
    plotCounters = {};
    if (simulation) {
        overlays_.ground = findGroundPlane(*simulation);
        plotCounters = {simulation->stats.subSteps, simulation->stats.passes,
                        simulation->stats.halvings};
    } else {
        overlays_.ground.reset();
    }
    bodiesDock->listBodies(simulation.get());
    refitOnResize = fitView && simulation;
    if (refitOnResize) {
        resetView(&view);
        fitStartView();
    }
    startRotation = view.viewRotation;
    startTranslation = view.viewTranslation;
    updatePanels(true);
    plotDock->refresh();
}

void CMainDlg::fitStartView() {
    if (const auto fitted = fitAllTranslation(view.viewRotation, bodyBoxes(*simulation),
                                              view.viewWidth, view.viewHeight)) {
        view.viewTranslation = *fitted;
    }
    startRotation = view.viewRotation;
    startTranslation = view.viewTranslation;
    reloadView();
}

void CMainDlg::selectBody(int entry) {
    if (!simulation || entry < 0 || entry >= simulation->bodyCount()) {
        entry = -1;
    }
    if (entry == overlays_.selected) {
        return;
    }
    overlays_.selected = entry;
    bodiesDock->markSelected(entry);
    updatePanels(true);
    glWindow->requestUpdate();
}

// Moves the eye across, keeping its distance and turn, until the body is in the middle.
void CMainDlg::followSelected() {
    if (!follow || !simulation || overlays_.selected < 0) {
        return;
    }
    const Vec3& p = simulation->entries[overlays_.selected].body->current->position;
    Vec3 eye;
    mat4TransformPoint(&eye, &view.viewRotation, &p);
    view.viewTranslation.x = -eye.x;
    view.viewTranslation.y = -eye.y;
    if (glContext) {
        loadViewTransform(glContext.get(), view.viewRotation, view.viewTranslation);
    }
}

// The panels are painted here and now, so that what they cost is known.
void CMainDlg::updatePanels(bool now) {
    if (!now && panelClock.isValid() &&
        (panelClock.elapsed() < PanelPeriodMs || framesTime * PanelShare < panelsTime)) {
        return;
    }
    QElapsedTimer cost;
    cost.start();
    panelClock.start();
    if (inspectDock->isVisible() || now) {
        inspectDock->showBody(simulation.get(), overlays_.selected);
        if (inspectDock->isVisible()) {
            inspectDock->repaint();
        }
    }
    plotDock->refresh();
    panelsTime = cost.nsecsElapsed() * 1e-9;
    framesTime = 0.0;
}

bool CMainDlg::exportPlotData(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        return false;
    }
    const QByteArray text = QByteArray::fromStdString(plotCsv(plot_.samples()));
    const bool written = file.write(text) == text.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}
