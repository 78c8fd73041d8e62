/*
 * Keeps import answers in memory for the life of the process, in one list with the most recently
 * used in front. A lookup builds a key, finds its entry and looks at the entry's files on disk
 * again, then either moves the entry forward and returns a copy or drops it as outdated. Storing
 * records the files' identities first and takes the mutex only to change the list. The list and
 * the byte total are guarded by that mutex, and the total must equal the sum of the entries' bytes
 * after each change.
 */
#include "meshfiles/import_cache.h"

#include <cstdlib>
#include <list>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    // Nanoseconds count too, so two writes within one second differ where the file system records
    // them.
    bool operator==(const Identity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

std::optional<Identity> identify(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return Identity{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

struct Entry {
    std::string key; // the mesh file's real path and the limits
    std::vector<std::pair<std::string, Identity>> files;
    ImportedMeshes meshes;
    std::size_t bytes = 0;
};

std::mutex lock;
std::list<Entry> entries; // newest first
std::size_t held = 0;

// Links and relative spellings of one file resolve to one key. An empty key means the path did not
// resolve; no entry is stored under it, so a lookup with it finds nothing.
std::string keyOf(const std::string& path, const MeshImportLimits& limits) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return "";
    std::string key(real);
    std::free(real);
    return key + '\n' + std::to_string(limits.memoryBytes) + ' ' + std::to_string(limits.seconds) +
           ' ' + std::to_string(limits.triangles) + ' ' + std::to_string(limits.vertices);
}

// Counts the large arrays only, not names, messages or file lists. With 4-byte integers, 2000
// triangles add 24000 bytes of corners.
std::size_t bytesOf(const ImportedMeshes& meshes) {
    std::size_t bytes = 0;
    for (const ImportedMesh& m : meshes.meshes)
        bytes += m.vertices.size() * sizeof(Vec3) + m.corners.size() * sizeof(m.corners[0]) +
                 m.textureCoordinates.size() * sizeof(float);
    return bytes;
}

bool unchanged(const Entry& entry) {
    for (const auto& [file, identity] : entry.files) {
        const std::optional<Identity> now = identify(file);
        if (!now || !(*now == identity))
            return false;
    }
    return true;
}

} // namespace

std::optional<ImportedMeshes> cachedImport(const std::string& path,
                                           const MeshImportLimits& limits) {
    const std::string key = keyOf(path, limits);
    const std::lock_guard<std::mutex> guard(lock);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key != key)
            continue;
        if (!unchanged(*it)) {
            // The size is read before erase destroys the entry, and the loop ends here because its
            // iterator is gone.
            held -= it->bytes;
            entries.erase(it);
            return std::nullopt;
        }
        // Splicing relinks the node without copying its meshes.
        entries.splice(entries.begin(), entries, it);
        return entries.front().meshes;
    }
    return std::nullopt;
}

void cacheImport(const std::string& path, const MeshImportLimits& limits,
                 const ImportedMeshes& meshes) {
    Entry entry;
    entry.key = keyOf(path, limits);
    entry.bytes = bytesOf(meshes);
    if (entry.key.empty() || entry.bytes > CachedAnswerBytes)
        return;
    // The mesh file may then be listed twice, which costs only a second look at it.
    std::vector<std::string> files = meshes.filesRead;
    files.push_back(path);
    for (const std::string& file : files) {
        const std::optional<Identity> identity = identify(file);
        if (!identity)
            return; // a file that cannot be looked at again cannot be trusted to be the same
        entry.files.emplace_back(file, *identity);
    }
    // Copied before the mutex is taken, so other threads do not wait for it.
    entry.meshes = meshes;
    const std::lock_guard<std::mutex> guard(lock);
    // Another thread may have stored this key since the caller's lookup; replacing its entry keeps
    // keys unique.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->key == entry.key) {
            held -= it->bytes;
            entries.erase(it);
            break;
        }
    held += entry.bytes;
    entries.push_front(std::move(entry));
    // The entry just added survives, since one answer may have 8 MiB at most and all together 64
    // MiB.
    while (held > CachedBytes) {
        held -= entries.back().bytes;
        entries.pop_back();
    }
}

void clearImportCache() {
    const std::lock_guard<std::mutex> guard(lock);
    entries.clear();
    held = 0;
}
