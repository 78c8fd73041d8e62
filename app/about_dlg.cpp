/*
 * Builds a fixed-size box with a row of icon, version text and OK button, measured in
 * font-relative units. The dialog is the parent of these widgets and deletes them with itself.
 */
#include "app/about_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_units.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About Kestrel");
    const QSize iconSize = dialogUnits(this, 20, 20);
    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName("icon");
    iconLabel->setPixmap(QIcon(":/kestrel/kestrel_icon.png").pixmap(iconSize.height()));
    auto* version = new QLabel("Kestrel Version 1.0", this);
    version->setObjectName("version");
    version->setTextFormat(Qt::PlainText);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(iconLabel, 0, Qt::AlignTop);
    layout->addSpacing(dialogUnits(this, 8, 0).width());
    layout->addWidget(version, 1, Qt::AlignTop);
    layout->addWidget(ok, 0, Qt::AlignTop);
    resize(dialogUnits(this, 235, 55));
    // resize() set the intended size; this enlarges it in either direction where the contents need
    // more, so that a wide font is not clipped, and then locks it.
    setFixedSize(size().expandedTo(sizeHint()));
}
