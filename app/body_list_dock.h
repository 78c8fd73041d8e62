#pragma once

#include <QDockWidget>

class QTableWidget;
class Simulation;

// The Bodies panel: every body of the scene with its mass and whether it is fixed, one row
// each in the order of the entries. Choosing a row selects the body; unticking Shown hides it.
class CBodyListDock : public QDockWidget {
    Q_OBJECT

  public:
    explicit CBodyListDock(QWidget* parent = nullptr);

    // Lists the scene's bodies, all shown; a scene's bodies do not change while it is shown.
    void listBodies(const Simulation* simulation);
    // Marks the row of `entry` (-1: none) without sending bodyChosen.
    void markSelected(int entry);
    QTableWidget* table() const { return rows; }

  signals:
    void bodyChosen(int entry);
    void bodyShown(int entry, bool shown);

  private:
    QTableWidget* rows;
    bool filling = false;
};
