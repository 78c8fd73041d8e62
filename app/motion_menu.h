#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class Simulation;

// The Simulation menu's switches for the contact handling's departures from plain impulses:
// Sleep, Gap Keeping and Bounce Threshold. They hold for the scene shown and for every scene
// loaded after it, as the command-line tool's --no-sleep, --no-gap-keeping and
// --bounce-threshold do for its run.
class MotionMenu : public QObject {
    Q_OBJECT
  public:
    // `current` gives the simulation shown, or null.
    MotionMenu(QMenu* menu, QWidget* parent, std::function<Simulation*()> current);

    // Gives the simulation (a scene just loaded) the switches as they stand.
    void apply(Simulation* simulation) const;

    bool sleep() const;
    bool gapKeeping() const;
    float bounceThreshold() const { return bounceThreshold_; } // m/s; 0: derived
    // As the input dialog would: 0 or less gives the derived threshold back.
    void setBounceThreshold(float speed);

  private:
    void chooseBounceThreshold();
    void changed() const;

    QWidget* parent_;
    std::function<Simulation*()> current_;
    QAction* sleep_;
    QAction* gapKeeping_;
    QAction* bounce_;
    float bounceThreshold_ = 0.0f;
};
