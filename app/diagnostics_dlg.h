#pragma once

#include <QDialog>

class QPlainTextEdit;

// Every finding of the latest load of the scene shown, one "file:line: message" a line, in a
// read-only text the user can select and copy from.
class CDiagnosticsDlg : public QDialog {
    Q_OBJECT

  public:
    CDiagnosticsDlg(const QString& text, QWidget* parent);

    QString text() const;

  private:
    QPlainTextEdit* lines = nullptr;
};
