#pragma once

#include <span>
#include <string>

#include "geometry/triangle_mesh.h"

// How far a triangle surface is from bounding a solid. Corners are identified by position, not
// by index: exactly equal coordinates are one corner, so a file that repeats a vertex for every
// face (as STL files and textured meshes do) is judged like a welded one. A triangle with two
// corners at one position has no edges; one with three distinct corners in a line has.
struct MeshClosure {
    long long openEdges = 0;     // used by one triangle only: the surface has a hole there
    long long overusedEdges = 0; // used by three or more: not the boundary of one solid
    long long reversedEdges = 0; // used twice in the same direction: neighbours disagree
                                 // about which side is outside

    bool sound() const { return openEdges == 0 && overusedEdges == 0 && reversedEdges == 0; }
};

// Judges the surface made of all triangles of all `meshes` together. Coordinates must be finite.
MeshClosure meshClosure(std::span<const TriangleMesh* const> meshes);
MeshClosure meshClosure(const TriangleMesh& mesh);

// What is wrong, as a diagnostic says it ("not closed: 12 open edges"); empty when sound.
std::string closureFaultText(const MeshClosure& closure);
