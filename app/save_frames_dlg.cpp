/*
 * Builds the export dialog and runs the export from inside its OK handler. onOk stores the fields,
 * parses them, checks the video and the folder, and then calls runFrameExport. Its progress
 * callback processes window events, which is how Cancel or closing can set `stopRequested` while
 * the export is still on the call stack; the export asks for that flag through its second
 * callback. `running` tells the handlers entered this way that they must not start or close
 * anything. Both text labels end in fitStatus, which makes room for them.
 */
#include "app/save_frames_dlg.h"

#include <QCloseEvent>

#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <filesystem>

#include "render/frame_export.h"
#include "render/gl_context.h"
#include "render/scene_simulation.h"

namespace {

constexpr const char* SettingsGroup = "SaveFrames";
constexpr const char* VideoKey = "video"; // true: one video file rather than images
constexpr const char* VideoExtension = ".mp4";
constexpr const char* ReadyText = "Ready: OK writes the frames";

// The program's settings, under one name whatever the process is called.
QSettings programSettings() {
    return QSettings("kestrel", "kestrel");
}

} // namespace

CSaveFramesDlg::CSaveFramesDlg(SceneSimulation* simulation, GlContext* glContext, QWidget* parent)
    : QDialog(parent), simulation(simulation), glContext(glContext) {
    setWindowTitle("Save Frames");
    auto* grid = new QGridLayout(this);
    okButton = new QPushButton("OK", this);
    okButton->setDefault(true);
    cancelButton = new QPushButton("Cancel", this);
    grid->addWidget(okButton, 0, 2);
    grid->addWidget(cancelButton, 1, 2);

    // The defaults, unless an earlier dialog left other values.
    ExportFieldTexts texts;
    QSettings settings = programSettings();
    // The group stays open for the rest of the constructor, so the later read of VideoKey falls
    // inside it as well.
    settings.beginGroup(SettingsGroup);
    for (const ExportFieldKey& field : ExportFieldKeys) {
        const QVariant value = settings.value(field.key);
        // A key that was never stored gives an invalid value and keeps the default; a stored empty
        // text is valid and replaces it.
        if (value.isValid()) {
            texts.*field.text = value.toString().toStdString();
        }
    }
    widthEdit = addField(0, "Width:", texts.width);
    heightEdit = addField(1, "Height", texts.height);
    tstartEdit = addField(2, "tstart", texts.tstart);
    tendEdit = addField(3, "tend", texts.tend);
    prefixEdit = addField(4, "Prefix:", texts.prefix);
    dTimeEdit = addField(5, "dTime", texts.dTime);
    whereEdit = addField(6, "Where:", texts.where);
    browseButton = new QPushButton("Browse...", this);
    grid->addWidget(browseButton, 6, 2);

    imagesRadio = new QRadioButton("Image files", this);
    videoRadio = new QRadioButton("Video file", this);
    (settings.value(VideoKey).toBool() ? videoRadio : imagesRadio)->setChecked(true);
    // Beside the prefix, which names either.
    grid->addWidget(imagesRadio, 4, 2);
    grid->addWidget(videoRadio, 5, 2);

    // Both labels wrap their text, so they get a minimum width to wrap at; the height that
    // fitStatus works out depends on it.
    const int textWidth = fontMetrics().averageCharWidth() * 36;
    folderLabel = new QLabel(this);
    folderLabel->setTextFormat(Qt::PlainText);
    folderLabel->setWordWrap(true);
    folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folderLabel->setMinimumWidth(textWidth);
    grid->addWidget(folderLabel, 7, 0, 1, 3);

    statusLabel = new QLabel(this);
    statusLabel->setTextFormat(Qt::PlainText);
    statusLabel->setWordWrap(true);
    statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLabel->setMinimumWidth(textWidth);
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    grid->addWidget(statusLabel, 8, 0, 1, 2);
    grid->addWidget(progressBar, 8, 2, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(8, 1);

    // The tab order of the layout: the buttons first, then the fields top to bottom.
    QWidget* order[] = {okButton,   cancelButton, widthEdit, heightEdit,   tstartEdit,  tendEdit,
                        prefixEdit, dTimeEdit,    whereEdit, browseButton, imagesRadio, videoRadio};
    // setTabOrder links two widgets at a time, so the chain is built from neighbouring pairs.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    connect(okButton, &QPushButton::clicked, this, &CSaveFramesDlg::onOk);
    connect(cancelButton, &QPushButton::clicked, this, &CSaveFramesDlg::reject);
    connect(browseButton, &QPushButton::clicked, this, &CSaveFramesDlg::onBrowse);
    connect(whereEdit, &QLineEdit::textChanged, this, &CSaveFramesDlg::showFolder);
    connect(prefixEdit, &QLineEdit::textChanged, this, &CSaveFramesDlg::showFolder);
    // The two radio buttons share a parent and exclude each other, so choosing either one toggles
    // this one and a single connection is enough.
    connect(videoRadio, &QRadioButton::toggled, this, &CSaveFramesDlg::showFolder);
    // The fields were filled before the signals were connected, so the first folder text has to be
    // asked for here.
    showFolder();
    showStatus(ReadyText);
}

QLineEdit* CSaveFramesDlg::addField(int row, const char* label, const std::string& text) {
    // The cast relies on the constructor having installed the grid before it adds the first field.
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* edit = new QLineEdit(QString::fromStdString(text), this);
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
    case FolderText:
        return folderLabel;
    case BrowseButton:
        return browseButton;
    case ImageFilesRadio:
        return imagesRadio;
    case VideoFileRadio:
        return videoRadio;
    }
    // Reached only with a value that is none of the enumerators, for instance a number cast to
    // Control.
    return nullptr;
}

QString CSaveFramesDlg::statusText() const {
    return status;
}

int CSaveFramesDlg::progress() const {
    return progressBar->value();
}

ExportFieldTexts CSaveFramesDlg::fieldTexts() const {
    ExportFieldTexts texts;
    texts.width = widthEdit->text().toStdString();
    texts.height = heightEdit->text().toStdString();
    texts.tstart = tstartEdit->text().toStdString();
    texts.tend = tendEdit->text().toStdString();
    texts.dTime = dTimeEdit->text().toStdString();
    texts.prefix = prefixEdit->text().toStdString();
    texts.where = whereEdit->text().toStdString();
    return texts;
}

// Stores the texts as typed, without checking them, so that a refused entry also comes back in the
// next dialog. The keys come from the same table the constructor reads, which keeps saving and
// loading in step.
void CSaveFramesDlg::remember() const {
    const ExportFieldTexts texts = fieldTexts();
    QSettings settings = programSettings();
    settings.beginGroup(SettingsGroup);
    for (const ExportFieldKey& field : ExportFieldKeys) {
        settings.setValue(field.key, QString::fromStdString(texts.*field.text));
    }
    settings.setValue(VideoKey, videoRadio->isChecked());
}

// The video beside where the frames would go: Where (else the working directory) joined with
// Prefix, as the image files are named.
std::string CSaveFramesDlg::videoPath() const {
    const ExportFieldTexts texts = fieldTexts();
    // The extension is appended as text rather than set through the path, so a prefix with a dot
    // keeps its tail: "run.1" becomes "run.1.mp4".
    const std::filesystem::path name = texts.prefix + VideoExtension;
    // An absolute prefix overrides Where. Otherwise Where "out" and prefix "run" give
    // "out/run.mp4", and an empty Where leaves the path relative to the working directory.
    if (name.is_absolute() || texts.where.empty()) {
        return name.string();
    }
    return (std::filesystem::path(texts.where) / name).string();
}

void CSaveFramesDlg::showStatus(const std::string& text) {
    status = QString::fromStdString(text);
    // Only the label gets the text with its wrapping aids; `status` and the signal carry the plain
    // one.
    statusLabel->setText(QString::fromStdString(breakablePathText(text)));
    fitStatus();
    emit statusShown(status);
}

void CSaveFramesDlg::showFolder() {
    // lexically_normal resolves "." and ".." by text alone, so the path can be shown before its
    // folder exists.
    const std::string text =
        videoRadio->isChecked()
            ? "The video goes to " +
                  std::filesystem::absolute(videoPath()).lexically_normal().string()
            : "Frames go to " + exportFolderText(fieldTexts());
    folderLabel->setText(QString::fromStdString(breakablePathText(text)));
    fitStatus();
}

void CSaveFramesDlg::fitStatus() {
    // Applies the pending layout first, so that the sizes read below belong to the new text and
    // not to the previous one.
    layout()->activate();
    int missing = 0;
    for (const QLabel* label : {folderLabel, statusLabel}) {
        // A label that needs 48 pixels and has 32 adds 16. One with room to spare adds 0 rather
        // than a negative amount, so it cannot hide what the other one lacks.
        missing += std::max(0, label->heightForWidth(label->width()) - label->height());
    }
    // The dialog only grows; a shorter text later does not shrink it, which keeps it from jumping
    // with each status.
    if (missing > 0) {
        resize(width(), height() + missing);
        layout()->activate();
    }
}

void CSaveFramesDlg::onBrowse() {
    const QString start = whereEdit->text().isEmpty() ? QString(".") : whereEdit->text();
    const QString folder =
        QFileDialog::getExistingDirectory(this, "Where", start, QFileDialog::ShowDirsOnly);
    // A cancelled folder choice returns an empty string and leaves Where alone. Setting the text
    // fires textChanged, which refreshes the folder label.
    if (!folder.isEmpty()) {
        whereEdit->setText(folder);
    }
}

void CSaveFramesDlg::onOk() {
    // Events are processed during an export, so this keeps a nested call from starting a second
    // one on the same simulation.
    if (running) {
        return;
    }
    remember();
    ExportFields fields = readExportFields(fieldTexts());
    if (fields.settings) {
        fields.settings->samples = samples_;
    }
    // A failed video check drops the settings again, so that it leaves through the same refusal
    // below as fields that could not be read.
    if (fields.settings && videoRadio->isChecked()) {
        fields.settings->video = videoPath();
        fields.message = checkFrameExportVideo(*fields.settings);
        if (!fields.message.empty()) {
            fields.settings.reset();
        }
    }
    if (!fields.settings) {
        showStatus(fields.message); // nothing ran: the fields can be corrected and OK pressed again
        return;
    }
    // folderReady has already shown the reason, so nothing is added here.
    if (!folderReady()) {
        return;
    }
    okButton->setEnabled(false);
    browseButton->setEnabled(false);
    // Both flags are set before the signal, so its slots find the dialog running, and a stop
    // request left from an earlier attempt cannot end this one.
    running = true;
    stopRequested = false;
    emit exportStarted();
    FrameExportResult result;
    // Without a context the result carries only a message, and control still passes through the
    // common end below, so exportFinished follows exportStarted here too.
    if (glContext == nullptr || !glContext->makeCurrent()) {
        result.message = "No OpenGL context to draw the frames with; nothing exported";
    } else {
        result = runFrameExport(
            *simulation, *fields.settings,
            [this](const FrameExportProgress& progress) {
                showStatus("Writing frames: " + frameExportTimeText(progress.t));
                progressBar->setValue(progress.percent);
                // Shows the new status at once and lets Cancel through; the dialog is modal,
                // and the main window ignores its timer and paints until the export ends.
                QCoreApplication::processEvents();
                // The events just handled may have made another context current, and the export
                // goes on drawing after this callback returns.
                glContext->makeCurrent();
            },
            [this] { return stopRequested; });
    }
    // Cleared before the signals below, because a slot that closes the dialog while this is set
    // would only request a stop.
    running = false;
    emit exportFinished(result.t);
    showStatus(result.ran ? "Done: " + frameExportSummary(result) : frameExportSummary(result));
    // One export per dialog run; Close is the way out. An export that could not start can be
    // tried again with other values.
    okButton->setEnabled(!result.ran);
    browseButton->setEnabled(!result.ran);
    if (result.ran) {
        cancelButton->setText("Close");
    }
}

// A missing folder is offered to be made; one that cannot be written in is refused.
bool CSaveFramesDlg::folderReady() {
    const ExportFieldTexts texts = fieldTexts();
    const QString folder = QString::fromStdString(exportFolderText(texts));
    switch (exportFolderState(texts)) {
    case FolderState::Ready:
        return true;
    case FolderState::NotWritable:
        showStatus("Cannot write in " + folder.toStdString() + ": choose another Where");
        return false;
    case FolderState::Missing:
        break;
    }
    QMessageBox ask(QMessageBox::Question, "Save Frames",
                    "The folder " + folder + " does not exist. Create it?",
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setObjectName("CreateFolderQuestion");
    // Any answer but Yes counts as a refusal, and no folder is made.
    if (ask.exec() != QMessageBox::Yes) {
        showStatus("The folder " + folder.toStdString() + " does not exist: nothing written");
        return false;
    }
    std::error_code error;
    // Creates missing parent folders too, and reports a failure through `error` instead of
    // throwing.
    std::filesystem::create_directories(folder.toStdString(), error);
    // The state is read again because a folder can exist after this and still not be writable; in
    // that case `error` is empty and the message ends without a reason.
    if (error || exportFolderState(texts) != FolderState::Ready) {
        showStatus("Could not create " + folder.toStdString() +
                   (error ? ": " + error.message() : std::string()));
        return false;
    }
    return true;
}

void CSaveFramesDlg::closeEvent(QCloseEvent* event) {
    if (running) {
        // The export is still on the call stack below this handler and uses the dialog, so the
        // close is turned into a stop request and the window stays open.
        stopRequested = true;
        event->ignore();
        return;
    }
    remember();
    QDialog::closeEvent(event);
}

// Both the Cancel button and the Escape key arrive here.
void CSaveFramesDlg::reject() {
    if (running) {
        stopRequested = true; // the export ends after the frame it is on
        return;
    }
    remember();
    QDialog::reject();
}
