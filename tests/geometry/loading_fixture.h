#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gl/gl_backend.h"
#include "syntax/diagnostics.h"

// Every diagnostic as the user reads it ("file:line: message"), in report order.
std::vector<std::string> formatted(const Diagnostics& diagnostics);
// Only the errors, formatted.
std::vector<std::string> errorLines(const Diagnostics& diagnostics);

// What a load needs: a headless OpenGL context made current, the image library initialised
// (unless the load brackets its own use of it), and a fresh empty folder as the working
// directory, removed afterwards.
class LoadingTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `text` to `name` inside the folder (creating subfolders); returns `name`.
    std::string write(const std::string& name, const std::string& text);
    // Copies a file of the sample data (relative to the data folder) into the test's folder.
    void copyData(const std::string& dataName, const std::string& name);

    bool initialisesImageLibrary = true;
    std::filesystem::path folder;
    Diagnostics diagnostics{nullptr};
    std::unique_ptr<GlBackend> context;

  private:
    std::filesystem::path previous_;
    bool imageLibraryReady_ = false;
};
