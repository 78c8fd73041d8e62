#include "app/kestrel_app.h"

#include <QAction>
#include <QCommandLineParser>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <memory>

#include "app/commands.h"
#include "app/main_dlg.h"

namespace {

// Runs the scene for a while, then saves what the window shows and closes it. Takes the
// README's picture from the real program.
void scheduleScreenshot(CMainDlg* window, const QString& file, double seconds, int* status) {
    QTimer::singleShot(0, window, [window] { window->action(Command::Go)->trigger(); });
    QTimer::singleShot(static_cast<int>(seconds * 1000), window, [window, file, status] {
        const QPixmap shot = window->screen()->grabWindow(window->winId());
        if (shot.isNull() || !shot.save(file)) {
            fprintf(stderr, "kestrel: cannot save a screenshot to %s\n", qPrintable(file));
            *status = 1;
        }
        window->accept();
    });
}

} // namespace

CKestrelApp::CKestrelApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("kestrel");
    setApplicationVersion("1.0");
    setWindowIcon(QIcon(":/kestrel/kestrel_icon.png"));
    // Qt adopts the user's locale; scene files and the export's numbers are read and written
    // with a decimal point whatever it says.
    std::setlocale(LC_NUMERIC, "C");
}

int CKestrelApp::InitInstance() {
    QCommandLineParser parser;
    parser.setApplicationDescription("Kestrel, the rigid-body simulator.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("SCENE", "Scene file to open instead of the default one.",
                                 "[SCENE]");
    const QCommandLineOption screenshot(
        "screenshot", "Run the scene, save a picture of the window to FILE, and quit.", "FILE");
    const QCommandLineOption runFor("run-for", "With --screenshot: seconds to run first (3).",
                                    "SECONDS", "3");
    parser.addOptions({screenshot, runFor});
    parser.process(arguments()); // --help and --version end the program here
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        fputs("kestrel: at most one scene file; see kestrel --help\n", stderr);
        return 2;
    }
    std::optional<QString> scene;
    if (!positional.isEmpty()) {
        scene = positional.front();
    }
    bool secondsOk = false;
    const double seconds = parser.value(runFor).toDouble(&secondsOk);
    if (!secondsOk || !(seconds >= 0.0) || seconds > 3600.0) {
        fputs("kestrel: --run-for takes a number of seconds up to 3600\n", stderr);
        return 2;
    }
    int status = 0;
    auto mainDlg = std::make_unique<CMainDlg>(loadSceneFile, scene);
    if (parser.isSet(screenshot)) {
        scheduleScreenshot(mainDlg.get(), parser.value(screenshot), seconds, &status);
    }
    mainDlg->exec();
    mainDlg.reset();
    return status;
}
