#pragma once

#include <QApplication>

// The application object: runs the main window as a modal dialog; when it ends, the program
// ends.
class CKestrelApp : public QApplication {
    Q_OBJECT

  public:
    CKestrelApp(int& argc, char** argv);

    // Reads the command line, runs the main window until it is closed, and returns the exit
    // status: 0, or 2 for a command line that cannot be used.
    int InitInstance();
};
