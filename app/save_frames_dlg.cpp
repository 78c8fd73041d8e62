#include "app/save_frames_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "render/frame_export.h"
#include "render/gl_context.h"
#include "render/scene_simulation.h"

CSaveFramesDlg::CSaveFramesDlg(SceneSimulation* simulation, GlContext* glContext, QWidget* parent)
    : QDialog(parent), simulation(simulation), glContext(glContext) {
    setWindowTitle("Save Frames");
    auto* grid = new QGridLayout(this);
    okButton = new QPushButton("OK", this);
    okButton->setDefault(true);
    cancelButton = new QPushButton("Cancel", this);
    grid->addWidget(okButton, 0, 2);
    grid->addWidget(cancelButton, 1, 2);

    const ExportFieldTexts defaults;
    widthEdit = addField(0, "Width:", defaults.width.c_str());
    heightEdit = addField(1, "Height", defaults.height.c_str());
    tstartEdit = addField(2, "tstart", defaults.tstart.c_str());
    tendEdit = addField(3, "tend", defaults.tend.c_str());
    prefixEdit = addField(4, "Prefix:", defaults.prefix.c_str());
    dTimeEdit = addField(5, "dTime", defaults.dTime.c_str());
    whereEdit = addField(6, "Where:", defaults.where.c_str());

    statusLabel = new QLabel("Static", this);
    statusLabel->setTextFormat(Qt::PlainText);
    statusLabel->setWordWrap(true);
    statusLabel->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    grid->addWidget(statusLabel, 7, 0, 1, 2);
    grid->addWidget(progressBar, 7, 2);
    grid->setColumnStretch(1, 1);

    // The tab order of the layout: the buttons first, then the fields top to bottom.
    QWidget* order[] = {okButton, cancelButton, widthEdit, heightEdit, tstartEdit,
                        tendEdit, prefixEdit,   dTimeEdit, whereEdit};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    connect(okButton, &QPushButton::clicked, this, &CSaveFramesDlg::onOk);
    connect(cancelButton, &QPushButton::clicked, this, &CSaveFramesDlg::reject);
}

QLineEdit* CSaveFramesDlg::addField(int row, const char* label, const char* text) {
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* edit = new QLineEdit(QString::fromUtf8(text), this);
    edit->setMaxLength(127);
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

QWidget* CSaveFramesDlg::control(Control id) const {
    switch (id) {
    case OkButton:
        return okButton;
    case CancelButton:
        return cancelButton;
    case WidthEdit:
        return widthEdit;
    case HeightEdit:
        return heightEdit;
    case TstartEdit:
        return tstartEdit;
    case TendEdit:
        return tendEdit;
    case PrefixEdit:
        return prefixEdit;
    case DTimeEdit:
        return dTimeEdit;
    case ProgressBar:
        return progressBar;
    case StatusText:
        return statusLabel;
    case WhereEdit:
        return whereEdit;
    }
    return nullptr;
}

QString CSaveFramesDlg::statusText() const {
    return statusLabel->text();
}

int CSaveFramesDlg::progress() const {
    return progressBar->value();
}

void CSaveFramesDlg::showStatus(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    statusLabel->setText(shown);
    emit statusShown(shown);
}

void CSaveFramesDlg::onOk() {
    if (running) {
        return;
    }
    ExportFieldTexts texts;
    texts.width = widthEdit->text().toStdString();
    texts.height = heightEdit->text().toStdString();
    texts.tstart = tstartEdit->text().toStdString();
    texts.tend = tendEdit->text().toStdString();
    texts.dTime = dTimeEdit->text().toStdString();
    texts.prefix = prefixEdit->text().toStdString();
    texts.where = whereEdit->text().toStdString();
    const ExportFields fields = readExportFields(texts);
    if (!fields.settings) {
        showStatus(fields.message); // nothing ran: the fields can be corrected and OK pressed again
        return;
    }
    okButton->setEnabled(false);
    cancelButton->setEnabled(false);
    running = true;
    emit exportStarted();
    FrameExportResult result;
    if (glContext == nullptr || !glContext->makeCurrent()) {
        result.message = "No OpenGL context to draw the frames with; nothing exported";
    } else {
        result = runFrameExport(
            *simulation, *fields.settings, [this](const FrameExportProgress& progress) {
                showStatus(frameExportTimeText(progress.t));
                progressBar->setValue(progress.percent);
                // Shows the new status at once; the main window ignores
                // its timer and paints until the export ends.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                glContext->makeCurrent();
            });
    }
    running = false;
    emit exportFinished(result.t);
    showStatus(frameExportSummary(result));
    // One export per dialog run; Cancel stays as the way out. An export that could not start
    // can be tried again with other values.
    okButton->setEnabled(!result.ran);
    cancelButton->setEnabled(true);
}

void CSaveFramesDlg::closeEvent(QCloseEvent* event) {
    if (running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CSaveFramesDlg::reject() {
    if (!running) {
        QDialog::reject();
    }
}
