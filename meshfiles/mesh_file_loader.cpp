/*
 * Takes a mesh file through stages that each may end the load with an error and an empty result:
 * file status, header counts, import, the importer's messages, conversion and geometry checks. The
 * cheap tests come first, so a file they refuse starts no importer process. A cached answer and a
 * new one follow the same path from the messages on.
 */
#include "meshfiles/mesh_file_loader.h"

#include <filesystem>
#include <system_error>

#include "files/input_files.h"
#include "meshfiles/import_cache.h"
#include "meshfiles/mesh_checks.h"
#include "meshfiles/mesh_file_name.h"
#include "meshfiles/mesh_header_checks.h"
#include "meshfiles/mesh_pieces.h"
#include "meshfiles/mesh_sandbox.h"

std::vector<std::unique_ptr<Geometry>> loadMeshFile(const std::string& path,
                                                    Diagnostics& diagnostics) {
    return loadMeshFile(path, diagnostics, meshImportLimits());
}

std::vector<std::unique_ptr<Geometry>>
loadMeshFile(const std::string& path, Diagnostics& diagnostics, const MeshImportLimits& limits) {
    // Only a regular file can be read to its end: a FIFO or a device would block or never end.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) {
        diagnostics.error(path, 0, ec ? "cannot open: " + ec.message() : "not a regular file");
        return {};
    }
    // When the size cannot be read, ec is set and the load goes on to the later stages.
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
        diagnostics.error(path, 0, "file is empty");
        return {};
    }
    if (const auto fault = headerCountFault(path, meshExtension(path), limits)) {
        diagnostics.error(path, 0, "cannot read mesh file: " + *fault);
        return {};
    }
    // Noted before the import, so the file is recorded even when importing it fails.
    noteInputFile(path);
    SandboxAnswer answer{cachedImport(path, limits), ""};
    if (!answer.meshes) {
        answer = importInSandbox(path, limits);
        if (!answer.meshes) {
            diagnostics.error(path, 0, "cannot read mesh file: " + answer.failure);
            return {};
        }
        // Stored before meshPieces is handed the contents by move. Answers holding error messages
        // are stored too, so loading the same file again repeats its errors without a new process.
        cacheImport(path, limits, *answer.meshes);
    }
    // Runs for cached answers as well, since no import reads these files then.
    for (const std::string& file : answer.meshes->filesRead)
        noteInputFile(file);
    // Every message is reported before an error ends the load.
    bool failed = false;
    for (const ImportMessage& m : answer.meshes->messages) {
        if (m.error)
            diagnostics.error(path, 0, m.text);
        else
            diagnostics.warning(path, 0, m.text);
        failed = failed || m.error;
    }
    if (failed)
        return {};
    std::vector<std::unique_ptr<Geometry>> pieces =
        meshPieces(path, std::move(*answer.meshes), diagnostics);
    if (!checkImportedPieces(path, pieces, diagnostics))
        return {};
    // Every triangle may have been dropped for having no area.
    if (pieces.empty()) {
        diagnostics.error(path, 0, "no triangles with area");
        return {};
    }
    // Planes come last because the checks may turn or drop triangles.
    for (const auto& piece : pieces)
        piece->computeTrianglePlanes();
    return pieces;
}
