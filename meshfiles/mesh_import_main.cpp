// kestrel-mesh-import: imports one mesh file in a process of its own, under limits, and writes
// the meshes to standard output (mesh_wire.h). Run by mesh_sandbox.cpp only:
//   kestrel-mesh-import MEMORY_BYTES SECONDS OPEN_FILES TRIANGLES VERTICES PATH
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "meshfiles/importer_confinement.h"
#include "meshfiles/mesh_import.h"
#include "meshfiles/mesh_wire.h"

namespace {

bool number(const char* text, long long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value > 0;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    long long values[5];
    if (argc != 7) {
        std::fprintf(stderr, "kestrel-mesh-import: run by Kestrel to read mesh files\n");
        return ImporterUsage;
    }
    for (int i = 0; i < 5; ++i)
        if (!number(argv[i + 1], values[i]))
            return ImporterUsage;
    MeshImportLimits limits;
    limits.memoryBytes = static_cast<std::size_t>(values[0]);
    limits.seconds = static_cast<int>(values[1]);
    limits.openFiles = static_cast<int>(values[2]);
    limits.triangles = values[3];
    limits.vertices = values[4];
    const char* reason = "";
    if (!confineImporter(limits, reason)) {
        std::fprintf(stderr, "kestrel-mesh-import: cannot limit its %s\n", reason);
        return ImporterCannotConfine;
    }
    // The answer keeps the pipe; anything the library itself prints goes to standard error.
    const int answer = ::dup(1);
    if (answer < 0 || ::dup2(2, 1) < 0)
        return ImporterCannotConfine;
    const bool written = writeAll(answer, encodeImport(importMeshFile(argv[6], limits)));
    // Nothing of the import is worth taking apart: the process ends here.
    ::_exit(written ? 0 : 1);
}
