// Window tests need an application object and a display; the test command gives them Xvfb.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

int argcCopy = 1;
char name[] = "kestrel_window_test";
char* argvCopy[] = {name, nullptr};

// Made when tests run, not when they are only listed, so listing needs no display. Kept until
// the process ends: taking it down unloads the GL driver, whose own allocations would then show
// up as leaks with no module left to name them by.
class QtEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
            FAIL() << "window tests need a display: run them under xvfb-run";
        }
        // Rendering on the calling thread costs these small windows nothing and leaves the
        // leak check at exit fewer threads to stop and scan.
        setenv("LP_NUM_THREADS", "0", 0);
        // Settings the windows remember go to a folder of this run, never the user's own.
        static std::string config = (std::filesystem::temp_directory_path() /
                                     ("kestrel-window-test-" + std::to_string(getpid())))
                                        .string();
        std::filesystem::create_directories(config);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        static QApplication* app = new QApplication(argcCopy, argvCopy);
        (void)app;
        // Recent scenes and the like go to a folder of the run's own, not the user's settings.
        static QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        // The windows open in the design's start view, which most tests measure from; the
        // tests of Fit on Load turn it on themselves.
        QSettings("kestrel", "kestrel").setValue("view/fitOnLoad", false);
        std::setlocale(LC_NUMERIC, "C");
    }
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new QtEnvironment);
    const int status = RUN_ALL_TESTS();
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config != nullptr &&
        std::string(config).find("kestrel-window-test-") != std::string::npos) {
        std::error_code error;
        std::filesystem::remove_all(config, error);
    }
    return status;
}
