#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// A scratch folder for the files a benchmark writes, removed afterwards; empty if none could
// be made.
struct Scratch {
    std::filesystem::path path;
    Scratch() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kestrel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~Scratch() {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};
