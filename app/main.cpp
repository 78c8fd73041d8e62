#include "app/kestrel_app.h"
#include "files/bundled_data.h"

int main(int argc, char** argv) {
    publishBundledDataFolder();
    CKestrelApp::answerWithoutWindow(argc, argv);
    CKestrelApp app(argc, argv);
    return app.InitInstance();
}
