#include "app/kestrel_app.h"

#include <QCommandLineParser>
#include <clocale>
#include <memory>

#include "app/main_dlg.h"

CKestrelApp::CKestrelApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("kestrel");
    setApplicationVersion("1.0");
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
    auto mainDlg = std::make_unique<CMainDlg>(loadSceneFile, scene);
    mainDlg->exec();
    mainDlg.reset();
    return 0;
}
