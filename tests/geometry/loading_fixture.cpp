/*
 * Gives loading tests a private working folder, a current OpenGL context and, if asked for, the
 * image library. SetUp records each step that needs undoing as soon as it succeeds, and TearDown
 * consults those records, so it also copes with a SetUp that stopped halfway.
 */
#include "tests/geometry/loading_fixture.h"

#include <cstdlib>
#include <fstream>

#include "gl/egl_headless_backend.h"
#include "images/pixmill.h"

namespace fs = std::filesystem;

std::vector<std::string> formatted(const Diagnostics& diagnostics) {
    std::vector<std::string> lines;
    for (const Diagnostic& d : diagnostics.entries())
        lines.push_back(formatDiagnostic(d));
    return lines;
}

std::vector<std::string> errorLines(const Diagnostics& diagnostics) {
    std::vector<std::string> lines;
    for (const Diagnostic& d : diagnostics.entries())
        if (d.severity == Severity::Error)
            lines.push_back(formatDiagnostic(d));
    return lines;
}

void LoadingTest::SetUp() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and pattern
    // holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "kestrel-loading-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // Must be read before the change of directory, or TearDown could not go back.
    previous_ = fs::current_path();
    fs::current_path(folder);
    context = createHeadlessBackend(8, 8, GlFormat{});
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->makeCurrent());
    if (initialisesImageLibrary) {
        ASSERT_NE(pixmillInit(), 0);
        imageLibraryReady_ = true;
    }
}

void LoadingTest::TearDown() {
    if (imageLibraryReady_)
        pixmillShutdown();
    // Leave the folder before deleting it, so that the process is not left with a working
    // directory that no longer exists.
    if (!previous_.empty())
        fs::current_path(previous_);
    if (!folder.empty())
        fs::remove_all(folder);
}

std::string LoadingTest::write(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    fs::create_directories(path.parent_path());
    // Binary mode keeps "\r\n" in test text as written. The temporary stream closes at the end of
    // the statement, so the file is complete when the name is returned.
    std::ofstream(path, std::ios::binary) << text;
    return name;
}

void LoadingTest::copyData(const std::string& dataName, const std::string& name) {
    const fs::path path = folder / name;
    fs::create_directories(path.parent_path());
    // Overwriting lets a test copy over a file it placed earlier under the same name.
    fs::copy_file(fs::path(KESTREL_DATA_DIR) / dataName, path,
                  fs::copy_options::overwrite_existing);
}
