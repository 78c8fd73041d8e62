/*
 * Keeps one process-wide list of the inputs read so far. Opening an input adds its identity and
 * path; a later query stats its own path and looks for the same identity. Entries are never
 * removed, and a query sees only what was noted before it.
 */
#include "files/input_files.h"

#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "files/find_file.h"
#include "files/regular_file.h"

namespace {

struct Input {
    dev_t device;
    ino_t inode;
    timespec modified;
    std::string path;
};

// An input whose modification time has changed since it was noted no longer matches, even under
// its old path.
bool same(const Input& input, const struct stat& status) {
    return input.device == status.st_dev && input.inode == status.st_ino &&
           input.modified.tv_sec == status.st_mtim.tv_sec &&
           input.modified.tv_nsec == status.st_mtim.tv_nsec;
}

// Loads run on several threads (the scene's bodies, an export's frames): one lock for all.
std::mutex lock;
std::vector<Input> inputs;

} // namespace

void noteInputFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return;
    const std::lock_guard<std::mutex> guard(lock);
    // A file noted again through another link keeps its first path.
    for (const Input& input : inputs)
        if (same(input, status))
            return;
    inputs.push_back({status.st_dev, status.st_ino, status.st_mtim, path});
}

std::string inputFileNamedBy(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return "";
    const std::lock_guard<std::mutex> guard(lock);
    for (const Input& input : inputs)
        if (same(input, status))
            return input.path;
    return "";
}

InputFile openInputFile(const std::string& path, std::string* found, std::string* reason) {
    const std::optional<std::string> where = findFile(path, nullptr, nullptr);
    *found = where.value_or(std::string());
    // Nothing found: reason stays untouched, and the empty found tells the caller.
    if (!where)
        return nullptr;
    InputFile file(openRegularFile(*where, *reason));
    if (file)
        noteInputFile(*where); // no output of the run may be written over it
    return file;
}
