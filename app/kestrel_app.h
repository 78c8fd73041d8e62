#pragma once

#include <QApplication>

// The application object: runs the main window as a modal dialog; when it ends, the program
// ends.
class CKestrelApp : public QApplication {
    Q_OBJECT

  public:
    CKestrelApp(int& argc, char** argv);

    // What needs no display is answered, and the program ended, before the application object
    // exists: --help and --version (status 0), a command line that cannot be used (2), and the
    // lack of a display to open the window on (1). Returns when the window can be opened.
    static void answerWithoutWindow(int argc, char** argv);

    // Reads the command line, runs the main window until it is closed, and returns the exit
    // status: 0, or 2 for a command line that cannot be used.
    int InitInstance();
};
