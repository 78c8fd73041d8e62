/*
 * Lists a body's pieces for a report; the names point into the pieces' own strings, so the pieces
 * must outlive the list.
 */
#include "cli/scene_report.h"

#include "sim/simulation.h"

std::vector<PieceReport> piecesOf(const Simulation& simulation, int entry) {
    std::vector<PieceReport> pieces;
    for (const auto& piece : *simulation.entries[static_cast<std::size_t>(entry)].body->pieces) {
        pieces.push_back({piece->fileName.c_str(), piece->meshName.c_str(), piece->vertexCount(),
                          piece->triangleCount()});
    }
    return pieces;
}
