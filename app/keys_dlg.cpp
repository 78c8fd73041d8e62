/*
 * Copies keyTable() into a read-only two-column grid at construction, so row r of the dialog is
 * entry r of the table.
 */
#include "app/keys_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/dialog_units.h"
#include "app/key_table.h"

CKeysDlg::CKeysDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Keys and Mouse");
    auto* layout = new QVBoxLayout(this);
    const auto& table = keyTable();
    rows = new QTableWidget(static_cast<int>(table.size()), 2, this);
    rows->setHorizontalHeaderLabels({"Key or mouse", "Does"});
    rows->verticalHeader()->hide();
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows->setWordWrap(true);
    for (int r = 0; r < static_cast<int>(table.size()); ++r) {
        rows->setItem(r, 0, new QTableWidgetItem(table[r].keys));
        rows->setItem(r, 1, new QTableWidgetItem(table[r].does));
    }
    // Wrapping depends on column width, so the columns are set before the row heights are
    // measured.
    rows->resizeColumnToContents(0);
    rows->horizontalHeader()->setStretchLastSection(true);
    rows->resizeRowsToContents();
    layout->addWidget(rows);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in a button box, so its click arrives as rejected(), not
    // accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(dialogUnits(this, 380, 260));
}
