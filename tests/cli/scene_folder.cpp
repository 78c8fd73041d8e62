/*
 * Fills a test's temporary folder with scene text, written byte for byte, and with copies of
 * sample data, replacing files of the same name.
 */
#include "tests/cli/scene_folder.h"

#include <filesystem>
#include <fstream>

std::string SceneFolder::write(const std::string& name, const std::string& text) const {
    std::ofstream(path() / name, std::ios::binary) << text;
    return name;
}

void SceneFolder::copyData(const std::string& dataName, const std::string& name) const {
    std::filesystem::copy_file(std::filesystem::path(KESTREL_DATA_DIR) / dataName, path() / name,
                               std::filesystem::copy_options::overwrite_existing);
}
