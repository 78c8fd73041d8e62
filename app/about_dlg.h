#pragma once

#include <QDialog>

// "About Kestrel": the program's icon, its version, and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
