#pragma once

#include <QDialog>

class QTableWidget;

// Help > Keys and F1: every key and mouse action of the main window, one row each.
class CKeysDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CKeysDlg(QWidget* parent = nullptr);

    QTableWidget* table() const { return rows; }

  private:
    QTableWidget* rows;
};
