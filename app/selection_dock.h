#pragma once

#include <QDockWidget>

class QTreeWidget;
class Simulation;

// The Inspect panel: what the selected body is and how it moves, from body_report. It reads
// the simulation when asked to and keeps nothing of it.
class CInspectDock : public QDockWidget {
    Q_OBJECT

  public:
    explicit CInspectDock(QWidget* parent = nullptr);

    // Shows entry `entry` of the simulation, or the hint to click a body when there is none.
    void showBody(const Simulation* simulation, int entry);
    // The value shown beside the first line labelled `label`; empty when there is none.
    QString value(const QString& label) const;

  private:
    QTreeWidget* lines;
};
