/*
 * Resolves installed files against the override folder when one is set, else against the running
 * executable's folder, read anew from /proc on each call.
 */
#include "files/program_folder.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

std::mutex folderLock;
std::string folderOverride; // guarded by folderLock

} // namespace

void setProgramFolder(const std::string& folder) {
    const std::lock_guard<std::mutex> lock(folderLock);
    folderOverride = folder;
}

std::string programFolder() {
    {
        const std::lock_guard<std::mutex> lock(folderLock);
        if (!folderOverride.empty())
            return folderOverride;
    }
    // With an error_code, an unreadable link gives an empty folder instead of an exception.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

std::string installedOrBuilt(const std::string& relative, const std::string& built) {
    const std::string folder = programFolder();
    if (!folder.empty()) {
        std::error_code error;
        // Normalised as text, without following links: /usr/bin with ../share/kestrel/data becomes
        // /usr/share/kestrel/data.
        const std::filesystem::path installed =
            (std::filesystem::path(folder) / relative).lexically_normal();
        if (std::filesystem::exists(installed, error)) {
            return installed.string();
        }
    }
    return built;
}
