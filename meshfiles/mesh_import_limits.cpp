#include "meshfiles/mesh_import_limits.h"

#include <algorithm>
#include <unistd.h>

namespace {

constexpr std::size_t MB = std::size_t{1} << 20;
constexpr std::size_t LeastMemory = 1024 * MB;
constexpr std::size_t MostMemory = 4096 * MB;
// A million-triangle file imports in about a second; a file that takes twenty is hostile.
constexpr int ImportSeconds = 20;
// The mesh file, the few files it names (material library, buffers) and the process's own.
constexpr int ImportOpenFiles = 64;

std::size_t physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) : LeastMemory;
}

} // namespace

MeshImportLimits meshImportLimits() {
    MeshImportLimits limits;
    limits.memoryBytes = std::clamp(physicalMemory() / 4, LeastMemory, MostMemory);
    limits.seconds = ImportSeconds;
    limits.openFiles = ImportOpenFiles;
    limits.triangles = static_cast<long long>(limits.memoryBytes / MeshBytesPerTriangle);
    // A triangle soup has three vertices to a triangle.
    limits.vertices = 3 * limits.triangles;
    return limits;
}
