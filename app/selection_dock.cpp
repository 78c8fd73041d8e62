/*
 * Shows one body's report as rows of label and value, and finds a value again by its label.
 * showBody gets the lines from the body report, adjusts the number of rows and then writes only
 * the cells whose text changed. The constructor calls it without a simulation, so the panel starts
 * with the hint.
 */
#include "app/selection_dock.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "app/body_report.h"
#include "sim/simulation.h"

CInspectDock::CInspectDock(QWidget* parent) : QDockWidget("Inspect", parent) {
    setObjectName("InspectDock");
    lines = new QTreeWidget(this);
    lines->setColumnCount(2);
    lines->setHeaderHidden(true);
    lines->setRootIsDecorated(false);
    lines->setSelectionMode(QAbstractItemView::NoSelection);
    lines->setFocusPolicy(Qt::NoFocus);
    lines->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setWidget(lines);
    showBody(nullptr, -1);
}

// The rows are reused from frame to frame: a panel refreshed while the simulation runs must
// not rebuild its widgets each time.
void CInspectDock::showBody(const Simulation* simulation, int entry) {
    std::vector<std::pair<std::string, std::string>> shown;
    // An index past the end counts as no selection, so a leftover one is not used to read a
    // smaller scene.
    if (simulation == nullptr || entry < 0 || entry >= simulation->bodyCount()) {
        // The label is empty, so value("") finds the hint.
        shown.push_back({"", "Click a body to inspect it"});
    } else {
        shown = reportLines(*simulation, reportBody(*simulation, entry));
    }
    const int count = static_cast<int>(shown.size());
    while (lines->topLevelItemCount() > count) {
        // takeTopLevelItem hands the row over to the caller, so it has to be deleted here.
        delete lines->takeTopLevelItem(lines->topLevelItemCount() - 1);
    }
    while (lines->topLevelItemCount() < count) {
        lines->addTopLevelItem(new QTreeWidgetItem(lines));
    }
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = lines->topLevelItem(i);
        const QString label = QString::fromStdString(shown[i].first);
        const QString text = QString::fromStdString(shown[i].second);
        if (item->text(0) != label) {
            item->setText(0, label);
        }
        if (item->text(1) != text) {
            item->setText(1, text);
            item->setToolTip(1, text);
        }
    }
}

QString CInspectDock::value(const QString& label) const {
    for (int i = 0; i < lines->topLevelItemCount(); ++i) {
        if (lines->topLevelItem(i)->text(0) == label) {
            return lines->topLevelItem(i)->text(1);
        }
    }
    return {};
}
