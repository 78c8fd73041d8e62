#include "app/kestrel_app.h"

#include <QAction>
#include <QCommandLineParser>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/main_dlg.h"
#include "app/window_system.h"

namespace {

// The command line: kestrel [--screenshot FILE [--run-for SECONDS]] [--samples N] [SCENE].
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption screenshot{
        "screenshot", "Run the scene, save a picture of the window to FILE, and quit.", "FILE"};
    QCommandLineOption runFor{"run-for", "With --screenshot: seconds to run first (3).", "SECONDS",
                              "3"};
    QCommandLineOption samples{"samples",
                               "Samples per pixel of Save Picture and Save Frames; 1 draws each "
                               "pixel once (default: 4, or the renderer's most if fewer).",
                               "N"};

    CommandLine() {
        parser.setApplicationDescription("Kestrel, the rigid-body simulator.");
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addPositionalArgument("SCENE", "Scene file to open instead of the default one.",
                                     "[SCENE]");
        parser.addOptions({screenshot, runFor, samples});
    }
};

// Empty when the command line can be used; otherwise what is wrong with it.
std::string commandLineProblem(CommandLine& line, const QStringList& arguments) {
    if (!line.parser.parse(arguments)) {
        std::string error = line.parser.errorText().toStdString();
        while (!error.empty() && (error.back() == '.' || error.back() == '\n')) {
            error.pop_back();
        }
        return error;
    }
    if (line.parser.positionalArguments().size() > 1) {
        return "at most one scene file";
    }
    bool secondsOk = false;
    const double seconds = line.parser.value(line.runFor).toDouble(&secondsOk);
    if (!secondsOk || !(seconds >= 0.0) || seconds > 3600.0) {
        return "--run-for takes a number of seconds up to 3600";
    }
    if (line.parser.isSet(line.runFor) && !line.parser.isSet(line.screenshot)) {
        return "--run-for needs --screenshot";
    }
    if (line.parser.isSet(line.samples)) {
        bool samplesOk = false;
        const int samples = line.parser.value(line.samples).toInt(&samplesOk);
        if (!samplesOk || samples < 1) {
            return "--samples must be at least 1 (1: no multisampling)";
        }
    }
    return {};
}

void nameApplication() {
    QCoreApplication::setApplicationName("kestrel");
    QCoreApplication::setApplicationVersion("1.0");
}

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

void CKestrelApp::answerWithoutWindow(int argc, char** argv) {
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"}) {
            asked = asked || std::strcmp(argv[i], option) == 0;
        }
    }
    if (asked) {
        QCoreApplication core(argc, argv);
        nameApplication();
        CommandLine().parser.process(core); // prints and ends the program
    }
    bool displayNamed = false;
    QStringList arguments;
    for (const std::string& a :
         withoutQtOptions(std::vector<std::string>(argv, argv + argc), &displayNamed)) {
        arguments << QString::fromLocal8Bit(a.c_str());
    }
    CommandLine line;
    if (const std::string problem = commandLineProblem(line, arguments); !problem.empty()) {
        fprintf(stderr, "kestrel: %s; see kestrel --help\n", problem.c_str());
        std::exit(2);
    }
    if (!displayNamed &&
        !windowSystemReachable([](const char* name) { return std::getenv(name); })) {
        fputs(NoDisplayMessage, stderr);
        std::exit(1);
    }
}

namespace {

// Qt ends the process with abort() when the window system it was told to use cannot be
// reached; while the application object is made, that becomes the one-line message instead,
// and the platform's own complaints that lead up to it are held back until it is clear
// whether they matter.
QtMessageHandler previousHandler = nullptr;
QStringList heldMessages;

void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        fputs(NoDisplayMessage, stderr);
        fflush(stderr);
        std::_Exit(1);
    }
    heldMessages << text;
}

int& takeStartupMessages(int& argc) {
    previousHandler = qInstallMessageHandler(startupMessages);
    return argc;
}

void releaseStartupMessages() {
    qInstallMessageHandler(previousHandler);
    for (const QString& text : heldMessages) {
        fprintf(stderr, "%s\n", qPrintable(text));
    }
    heldMessages.clear();
}

} // namespace

CKestrelApp::CKestrelApp(int& argc, char** argv) : QApplication(takeStartupMessages(argc), argv) {
    releaseStartupMessages();
    nameApplication();
    setWindowIcon(QIcon(":/kestrel/kestrel_icon.png"));
    // Qt adopts the user's locale; scene files and the export's numbers are read and written
    // with a decimal point whatever it says.
    std::setlocale(LC_NUMERIC, "C");
}

int CKestrelApp::InitInstance() {
    CommandLine line;
    if (const std::string problem = commandLineProblem(line, arguments()); !problem.empty()) {
        fprintf(stderr, "kestrel: %s; see kestrel --help\n", problem.c_str());
        return 2;
    }
    const QStringList positional = line.parser.positionalArguments();
    std::optional<QString> scene;
    if (!positional.isEmpty()) {
        scene = positional.front();
    }
    const double seconds = line.parser.value(line.runFor).toDouble();
    int status = 0;
    auto mainDlg = std::make_unique<CMainDlg>(loadSceneFile, scene);
    if (line.parser.isSet(line.samples)) {
        const std::string problem =
            mainDlg->setPictureSamples(line.parser.value(line.samples).toInt());
        if (!problem.empty()) {
            fprintf(stderr, "kestrel: %s; see kestrel --help\n", problem.c_str());
            return 2;
        }
    }
    if (line.parser.isSet(line.screenshot)) {
        scheduleScreenshot(mainDlg.get(), line.parser.value(line.screenshot), seconds, &status);
    }
    mainDlg->exec();
    mainDlg.reset();
    return status;
}
