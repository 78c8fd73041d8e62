/*
 * Puts the text it is given into a read-only, fixed-width box above a Close button, and hands the
 * shown text back through text().
 */
#include "app/diagnostics_dlg.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/dialog_units.h"

CDiagnosticsDlg::CDiagnosticsDlg(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Diagnostics");
    auto* layout = new QVBoxLayout(this);
    lines = new QPlainTextEdit(this);
    lines->setReadOnly(true);
    lines->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long paths and messages wrap rather than run past the right edge.
    lines->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks inside a word if need be, since a long path may hold no blank to wrap at.
    lines->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lines->setPlainText(text.isEmpty() ? QString("No diagnostics.") : text);
    layout->addWidget(lines);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box answers it with rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(dialogUnits(this, 320, 140));
}

// For an empty input this returns the "No diagnostics." placeholder.
QString CDiagnosticsDlg::text() const {
    return lines->toPlainText();
}
