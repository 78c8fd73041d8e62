#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/axis_views.h"
#include "app/navigation.h"
#include "app/plot_series.h"
#include "app/scene_source.h"
#include "app/sim_speed.h"
#include "app/status_line.h"
#include "render/overlays.h"
#include "render/view.h"
#include "sim/fall_watch.h"

class CBodyListDock;
class CGlView;
class CInspectDock;
class CPlotDock;
class GlContext;
class QMainWindow;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolButton;
class MotionMenu;
class SceneSimulation;

// The name Save Picture writes to: `path`, with ".png" added when it has no extension.
QString withPictureExtension(const QString& path);

// What a drop of files none of which Kestrel opens is told.
QString droppedFilesText(const QStringList& paths);

// The message of a scene that could not be loaded: the path, then the loader's diagnostics.
QString failedOpenText(const QString& path, const std::string& diagnostics);

// The program's only top-level window: the OpenGL view of the current scene under a menu bar,
// with dock panels beside it (Inspect, Bodies, Plot) and a status bar below. It owns the
// context and the scene, runs the simulation on a window timer, and navigates the view with the
// mouse. The panels only read the scene.
class CMainDlg : public QDialog {
    Q_OBJECT

  public:
    // Opens with the scene named on the command line, or else the default one. `loader` turns
    // paths into scenes, for start-up and for File Open alike.
    explicit CMainDlg(SceneLoader loader, std::optional<QString> sceneName = std::nullopt,
                      QWidget* parent = nullptr);
    ~CMainDlg() override;

    // The action of a command number, from the menu bar or the popup; null for unknown ones.
    // Each is made once, with its shortcut shown beside it in the menu.
    QAction* action(int command) const;
    // Fills the popup menu for the present mode and running state, as the right button shows it.
    QMenu* preparePopup();
    // Loads `path`, a scene file or a body file (.geo or a mesh file) to be shown on its own;
    // on success it replaces the scene, stops the timer and takes the path as caption; on
    // failure everything stays and a message box lists the diagnostics.
    bool openScene(const QString& path);
    // Reads the scene file shown again, keeping the view and whether it runs; a reload that
    // fails keeps the scene as a failed Open does.
    bool reloadScene();
    // One timer tick: advances by the timer interval and draws at once.
    void tick();
    // The view as it shows now, at the view's size in device pixels.
    QImage picture();
    bool savePicture(const QString& path);
    // Samples per pixel of Save Picture and Save Frames (0: 4, or the renderer's most if
    // fewer). Empty when the renderer takes them; otherwise the usage error naming its limit.
    std::string setPictureSamples(int samples);
    // The recent scenes, newest first, as File > Open Recent lists them.
    QStringList recentScenes() const;

    SceneSimulation* currentSimulation() const { return simulation.get(); }
    GlContext* context() const { return glContext.get(); }
    CGlView* glView() const { return glWindow; }
    const ViewNavigation& navigation() const { return view; }
    bool isStopped() const { return stopped; }
    float currentFrameStep() const { return frameStep; }
    const QTimer& simulationTimer() const { return timer; }
    QString statusText() const;
    // "3 warnings" while the scene shown had any, else empty.
    QString warningsText() const;
    QString sceneDiagnostics() const { return diagnostics; }
    const SimulationSpeed& speed() const { return speed_; }
    // The selected body's entry index; -1 when none is.
    int selectedBody() const { return overlays_.selected; }
    // Selects entry `entry` (-1: none): outlined, in the Inspect panel, marked in Bodies.
    void selectBody(int entry);
    // Turns to the axis view and fits the bodies into it.
    void showAxisView(AxisView axis);
    // The view the scene started with: fitted to its bodies with Fit on Load, else the
    // design's start view.
    void showStartView();
    const PlotSeries& plotSeries() const { return plot_; }
    bool exportPlotData(const QString& path);
    CInspectDock* inspectPanel() const { return inspectDock; }
    CBodyListDock* bodiesPanel() const { return bodiesDock; }
    CPlotDock* plotPanel() const { return plotDock; }
    // The world point a rotate drag from client pixel (x, y) would turn about.
    Vec3 rotationPivot(QPoint position) const;
    QString scenePath() const { return currentPath; }
    bool exporting() const { return exporting_; }
    const ViewOverlays& overlays() const { return overlays_; }
    bool grabbing() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildMenus();
    void buildFileMenu();
    void buildSimulationMenu();
    void buildViewMenu();
    void buildHelpMenu();
    void buildDocks();
    void restoreWindow();
    void rememberWindow() const;
    QAction* addCommand(QMenu* menu, const char* text, int command, void (CMainDlg::*handler)(),
                        const QKeySequence& shortcut = {});
    QAction* addToggle(QMenu* menu, const char* text, int command, bool* flag);
    void initialiseView();
    void offerShadows();
    void loadStartupScene(const std::optional<QString>& sceneName);
    // Takes a loaded scene with the path it came from and what its load found.
    void takeScene(SceneLoad load, const QString& path);
    void showMessage(const QString& title, const QString& text, bool warning);
    void updateRunActions();
    void rememberRecent(const QString& path);
    void fillRecentMenu();
    void openDropped(const QStringList& paths);
    void reloadView();
    void startTimer();
    // After a scene came in: the ground, the panels, the selection and, with Fit on Load, the
    // view.
    void sceneArrived(bool fitView);
    void followSelected();
    // Fits the bodies into the view as it is turned and takes that as the start view.
    void fitStartView();
    void updatePanels(bool now);
    // Opens a mesh file alone on a floor under the default light.
    bool openMesh(const QString& path);

    // The frame of the design: draw, advancing by frameStep.
    void drawFrame();
    void applyViewport();
    void updateStatusBar();

    // Event handlers of the view.
    void onPaint();
    void onResize(int width, int height);
    void onMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position,
                      QPoint globalPosition);
    void onMouseRelease(Qt::MouseButton button);
    void onClick(QPoint position, Qt::KeyboardModifiers modifiers);
    void onDoubleClick(QPoint position);
    void onMouseMove(Qt::MouseButtons buttons, QPoint position);
    void onWheel(float notches);
    bool startGrab(QPoint position);
    void moveGrab(QPoint position);
    void releaseGrab();

    // Commands.
    void onRotate();
    void onPan();
    void onZoom();
    void onGo();
    void onStop();
    void onFileOpen();
    void onReload();
    void onExit();
    void onStep();
    void onReset();
    void onResetView();
    void onFitAll();
    void onDiagnostics();
    void onSavePicture();
    void onOglInfo();
    void onSaveFrames();
    void onAbout();
    void onToggleStatusBar();
    void onFaster();
    void onSlower();
    void onKeys();
    void onExportPlot();
    void onStartView();

    // Owned; the context goes first, before the scene whose display lists live in it.
    std::unique_ptr<GlContext> glContext;
    int pictureSamples_ = 0;
    std::unique_ptr<SceneSimulation> simulation;
    MotionMenu* motionMenu = nullptr; // the Simulation menu's switches, owned by the window
    ViewNavigation view;
    bool stopped = true;
    float frameStep = 0.0f; // simulated seconds each drawn frame advances
    QIcon icon;

    SceneLoader loader;
    CGlView* glWindow = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* popup = nullptr;
    QStatusBar* statusBar_ = nullptr;
    std::vector<QLabel*> statusLabels; // one per status field
    QToolButton* warningsButton = nullptr;
    QMenu* recentMenu = nullptr;
    std::map<int, QAction*> actions;
    QTimer timer;
    // While Save Frames runs, the export alone drives the scene and the context.
    bool exporting_ = false;
    bool paintPending = false;
    double simulatedTime = 0.0; // s since the scene was loaded or reset
    RealTimeMeter meter;
    QElapsedTimer clock;
    QString currentPath; // the file the scene shown came from; empty when none
    QString diagnostics; // what the load of the scene shown found
    int warnings = 0;
    std::unique_ptr<FallWatch> fallWatch; // of the scene shown
    ViewOverlays overlays_;
    QMainWindow* workspace = nullptr; // holds the view and the docks
    CInspectDock* inspectDock = nullptr;
    CBodyListDock* bodiesDock = nullptr;
    CPlotDock* plotDock = nullptr;
    SimulationSpeed speed_;
    PlotSeries plot_;
    PlotCounters plotCounters;
    QElapsedTimer panelClock; // the panels follow a running scene a few times a second
    double panelsTime = 0.0;  // wall s the latest refresh of the panels took
    double framesTime = 0.0;  // wall s the frames since then took to advance and draw
    bool fitOnLoad = true;
    // The scene's fit is redone while the window takes its size, until the user moves the view.
    bool refitOnResize = false;
    bool follow = false;
    std::optional<Vec3> stickyPivot; // set by a double-click on a body
    Mat4 startRotation;
    Vec3 startTranslation = InitialViewTranslation;
    QTemporaryDir meshFolder; // the scene a mesh file opened on its own is shown through
    // The held point's plane faces the eye as it looked when the body was grabbed.
    Vec3 grabForward;
    Vec3 grabPlanePoint;
};
