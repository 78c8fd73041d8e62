/*
 * Shows the entries of a simulation as table rows and turns the user's clicks into signals. Row i
 * stands for entry i, so a row number serves directly as the entry number in bodyChosen and
 * bodyShown. Filling and selecting by code fire the same table signals as a click does, so
 * listBodies and markSelected raise `filling` around their changes and both handlers stay silent
 * meanwhile.
 */
#include "app/body_list_dock.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include "app/body_report.h"
#include "sim/simulation.h"

namespace {

enum Column { NameColumn, MassColumn, FixedColumn, ShownColumn, Columns };

} // namespace

CBodyListDock::CBodyListDock(QWidget* parent) : QDockWidget("Bodies", parent) {
    setObjectName("BodiesDock");
    rows = new QTableWidget(0, Columns, this);
    rows->setHorizontalHeaderLabels({"Body", "Mass (kg)", "Fixed", "Shown"});
    rows->verticalHeader()->hide();
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->setSelectionMode(QAbstractItemView::SingleSelection);
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows->horizontalHeader()->setStretchLastSection(false);
    rows->setWordWrap(false);
    rows->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    for (int column : {MassColumn, FixedColumn, ShownColumn}) {
        rows->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    setWidget(rows);
    // An empty selection is sent as -1, the same "none" that markSelected takes.
    connect(rows, &QTableWidget::itemSelectionChanged, this, [this] {
        if (filling) {
            return;
        }
        const auto selected = rows->selectionModel()->selectedRows();
        emit bodyChosen(selected.isEmpty() ? -1 : selected.front().row());
    });
    // itemChanged reports changes in other columns too, hence the test for the column of the tick
    // box.
    connect(rows, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling && item->column() == ShownColumn) {
            emit bodyShown(item->row(), item->checkState() == Qt::Checked);
        }
    });
}

void CBodyListDock::listBodies(const Simulation* simulation) {
    filling = true;
    rows->clearContents();
    // A null simulation counts as zero bodies and leaves the table empty.
    const int count = simulation ? simulation->bodyCount() : 0;
    rows->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const RigidBody& body = *simulation->entries[i].body;
        rows->setItem(i, NameColumn,
                      new QTableWidgetItem(QString::fromStdString(bodyName(*simulation, i))));
        // Four significant digits: 1234.56 kg reads "1235", 12345.6 kg reads "1.235e+04".
        rows->setItem(
            i, MassColumn,
            new QTableWidgetItem(body.fixed() ? QString("-") : QString::number(body.mass, 'g', 4)));
        rows->setItem(i, FixedColumn, new QTableWidgetItem(body.fixed() ? "yes" : "no"));
        auto* shown = new QTableWidgetItem;
        shown->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        shown->setCheckState(Qt::Checked);
        rows->setItem(i, ShownColumn, shown);
    }
    filling = false;
}

void CBodyListDock::markSelected(int entry) {
    filling = true;
    rows->clearSelection();
    // An entry outside the table, -1 included, leaves no row selected.
    if (entry >= 0 && entry < rows->rowCount()) {
        rows->selectRow(entry);
        rows->scrollToItem(rows->item(entry, NameColumn));
    }
    filling = false;
}
