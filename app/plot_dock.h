#pragma once

#include <QDockWidget>

class PlotSeries;
class QDoubleSpinBox;
class QWidget;

// The Plot panel: over simulated time, the total kinetic and potential energy, the selected
// body's height and speed, and the passes and halvings per sub-step, for the last N seconds
// (the spin box). A small painter of its own: three strips of polylines need no chart library.
class CPlotDock : public QDockWidget {
    Q_OBJECT

  public:
    // `series` is the main window's, read when the panel paints.
    CPlotDock(const PlotSeries* series, QWidget* parent = nullptr);

    // Repaints from the series at once, if the panel is on show.
    void refresh();
    QDoubleSpinBox* windowBox() const { return seconds; }

  signals:
    void windowChanged(double seconds);

  private:
    QWidget* strips;
    QDoubleSpinBox* seconds;
};
