#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/navigation.h"
#include "app/scene_source.h"
#include "app/status_line.h"
#include "render/overlays.h"

class CGlView;
class GlContext;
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

// The message of a scene that could not be loaded: the path, then the loader's diagnostics.
QString failedOpenText(const QString& path, const std::string& diagnostics);

// The program's only top-level window: the OpenGL view of the current scene under a menu bar,
// with a status bar below. It owns the context and the scene, runs the simulation on a window
// timer, and navigates the view with the mouse.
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
    // Loads `path`; on success it replaces the scene, stops the timer and takes the path as
    // caption; on failure everything stays and a message box lists the diagnostics.
    bool openScene(const QString& path);
    // Reads the scene file shown again, keeping the view and whether it runs; a reload that
    // fails keeps the scene as a failed Open does.
    bool reloadScene();
    // One timer tick: advances by the timer interval and draws at once.
    void tick();
    // The view as it shows now, at the view's size in device pixels.
    QImage picture();
    bool savePicture(const QString& path);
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
    QAction* addCommand(QMenu* menu, const char* text, int command, void (CMainDlg::*handler)(),
                        const QKeySequence& shortcut = {});
    QAction* addToggle(QMenu* menu, const char* text, int command, bool* flag);
    void initialiseView();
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

    // Owned; the context goes first, before the scene whose display lists live in it.
    std::unique_ptr<GlContext> glContext;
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
    QLabel* statusLabel = nullptr;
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
    ViewOverlays overlays_;
    // The held point's plane faces the eye as it looked when the body was grabbed.
    Vec3 grabForward;
    Vec3 grabPlanePoint;
};
