#include "app/kestrel_app.h"
#include "files/bundled_data.h"
#include "images/pixmill_interrupt_cleanup.h"

int main(int argc, char** argv) {
    publishBundledDataFolder();
    // Ctrl+C or SIGTERM during Save Frames leaves no half-written frames behind.
    removeTempFilesOnInterrupt();
    CKestrelApp::answerWithoutWindow(argc, argv);
    CKestrelApp app(argc, argv);
    return app.InitInstance();
}
