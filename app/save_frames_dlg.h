#pragma once

#include <QDialog>

#include "app/export_fields.h"

class GlContext;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QPushButton;
class SceneSimulation;

// Save Frames: writes an interval of the main window's running simulation as numbered images,
// continuing from its present state, in its context and with its view. OK runs one export and
// leaves the dialog open with the outcome in the status text, its Cancel button now labelled
// Close; Cancel while it runs stops it after the current frame. Fields that cannot run (a start
// after the end, a folder that cannot be written, a missing one the user does not let it
// create) are refused before anything runs. The fields are remembered (QSettings, group
// "SaveFrames") for the next dialog, in this run of the program and the next.
class CSaveFramesDlg : public QDialog {
    Q_OBJECT

  public:
    // Control identities, as the dialog's layout numbers them.
    enum Control {
        OkButton = 1,
        CancelButton = 2,
        WidthEdit = 1001,
        HeightEdit = 1002,
        TstartEdit = 1003,
        TendEdit = 1004,
        PrefixEdit = 1005,
        DTimeEdit = 1006,
        ProgressBar = 1007,
        StatusText = 1008,
        WhereEdit = 1009,
        FolderText = 1010,      // the folder the frames go to, in full
        BrowseButton = 1011,    // picks the Where folder
        ImageFilesRadio = 1012, // numbered images, Prefix + number + .png
        VideoFileRadio = 1013,  // one video, Prefix + .mp4
    };

    // Neither the simulation nor the context is owned.
    CSaveFramesDlg(SceneSimulation* simulation, GlContext* glContext, QWidget* parent = nullptr);

    QWidget* control(Control id) const;
    // Samples per pixel of the frames (0: the export's default).
    void setSamples(int samples) { samples_ = samples; }
    // The status as text, without the wrapping aids the label shows it with.
    QString statusText() const;
    int progress() const;
    // Closes the dialog, except while an export runs.
    void reject() override;

  signals:
    // Between these two the export alone may touch the simulation and the context.
    void exportStarted();
    // `advanced`: simulated seconds the simulation moved on.
    void exportFinished(float advanced);
    // Every text the status line shows, as it shows it.
    void statusShown(const QString& text);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void onOk();
    void onBrowse();
    bool folderReady();
    void showStatus(const std::string& text);
    void showFolder();
    // Grows the dialog when a wrapped status needs more lines than it has room for.
    void fitStatus();
    ExportFieldTexts fieldTexts() const;
    void remember() const;
    QLineEdit* addField(int row, const char* label, const std::string& text);
    std::string videoPath() const;

    QLineEdit* whereEdit;
    QLabel* folderLabel;
    QPushButton* browseButton;
    QRadioButton* imagesRadio;
    QRadioButton* videoRadio;
    QLabel* statusLabel;
    QString status;
    QProgressBar* progressBar;
    QPushButton* cancelButton;
    QPushButton* okButton;
    QLineEdit* dTimeEdit;
    QLineEdit* widthEdit;
    QLineEdit* tstartEdit;
    QLineEdit* tendEdit;
    QLineEdit* prefixEdit;
    QLineEdit* heightEdit;
    SceneSimulation* simulation;
    GlContext* glContext;
    int samples_ = 0;
    bool running = false;
    bool stopRequested = false;
};
