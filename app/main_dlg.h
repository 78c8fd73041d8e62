#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/navigation.h"
#include "app/scene_source.h"
#include "app/status_line.h"

class CGlView;
class GlContext;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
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
    QAction* action(int command) const;
    // Fills the popup menu for the present mode and running state, as the right button shows it.
    QMenu* preparePopup();
    // Loads `path`; on success it replaces the scene, stops the timer and takes the path as
    // caption; on failure everything stays and a message box lists the diagnostics.
    bool openScene(const QString& path);
    // One timer tick: advances by the timer interval and draws at once.
    void tick();

    SceneSimulation* currentSimulation() const { return simulation.get(); }
    GlContext* context() const { return glContext.get(); }
    CGlView* glView() const { return glWindow; }
    const ViewNavigation& navigation() const { return view; }
    bool isStopped() const { return stopped; }
    float currentFrameStep() const { return frameStep; }
    const QTimer& simulationTimer() const { return timer; }
    QString statusText() const;
    bool exporting() const { return exporting_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

  private:
    void buildMenus();
    QAction* addCommand(QMenu* menu, const char* text, int command, void (CMainDlg::*handler)());
    void initialiseView();
    void loadStartupScene(const std::optional<QString>& sceneName);
    void replaceScene(std::unique_ptr<SceneSimulation> scene);
    void showMessage(const QString& title, const QString& text, bool warning);

    // The frame of the design: draw, advancing by frameStep.
    void drawFrame();
    void applyViewport();
    void updateStatusBar();

    // Event handlers of the view.
    void onPaint();
    void onResize(int width, int height);
    void onMousePress(Qt::MouseButton button, QPoint position, QPoint globalPosition);
    void onMouseMove(Qt::MouseButtons buttons, QPoint position);

    // Commands.
    void onRotate();
    void onPan();
    void onZoom();
    void onGo();
    void onStop();
    void onFileOpen();
    void onExit();
    void onReset();
    void onOglInfo();
    void onSaveFrames();
    void onAbout();
    void onToggleStatusBar();

    // Owned; the context goes first, before the scene whose display lists live in it.
    std::unique_ptr<GlContext> glContext;
    std::unique_ptr<SceneSimulation> simulation;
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
    std::map<int, QAction*> actions;
    QTimer timer;
    // While Save Frames runs, the export alone drives the scene and the context.
    bool exporting_ = false;
    bool paintPending = false;
    double simulatedTime = 0.0; // s since the scene was loaded or reset
    RealTimeMeter meter;
    QElapsedTimer clock;
};
