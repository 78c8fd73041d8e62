/*
 * Turns a path into checked geometry in stages: file tests, import, mesh checks, then planes. A
 * failure at any stage returns an empty list.
 */
#include "meshfiles/mesh_file_loader.h"

#include <filesystem>
#include <system_error>

#include "meshfiles/mesh_checks.h"
#include "meshfiles/mesh_import.h"

std::vector<std::unique_ptr<Geometry>> loadMeshFile(const std::string& path,
                                                    Diagnostics& diagnostics) {
    // Only a regular file can be read to its end: a FIFO or a device would block or never end.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) {
        diagnostics.error(path, 0, ec ? "cannot open: " + ec.message() : "not a regular file");
        return {};
    }
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
        diagnostics.error(path, 0, "file is empty");
        return {};
    }

    // Compared before and after rather than with zero, since the diagnostics may already hold
    // errors from elsewhere.
    const int errorsBefore = diagnostics.errorCount();
    std::vector<std::unique_ptr<Geometry>> pieces = importMeshes(path, diagnostics);
    if (diagnostics.errorCount() != errorsBefore || !checkImportedPieces(path, pieces, diagnostics))
        return {};
    // Planes come last because the checks may still drop triangles or reverse their winding.
    for (const auto& piece : pieces)
        piece->computeTrianglePlanes();
    return pieces;
}
