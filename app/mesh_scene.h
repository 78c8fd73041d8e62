#pragma once

#include <optional>
#include <string>

#include "app/view_fit.h"

// A mesh or geometry file opened on its own is shown as a scene of its own: the file as one
// body resting on a fixed floor under the default light, with the world's usual gravity.

// Where the body goes: moved by `shift` (m) so that its lowest point rests on the floor's top
// at z = 0 above the middle of the floor, which is scaled by `floorScale` from the bundled 20 m
// slab to be three times as wide as the body at least.
struct MeshPlacement {
    Vec3 shift;
    float floorScale = 1.0f;
};
MeshPlacement placeOnFloor(const WorldBox& body);

// The scene file text for the body file at `path`: alone when `placement` is none (to measure
// it), else placed on the floor. Nothing when the path cannot be written in a scene file (it
// holds a quote, a ';' or an '&').
std::optional<std::string> meshSceneText(const std::string& path,
                                         const std::optional<MeshPlacement>& placement);

// Whether a dropped or opened file is a body file: a geometry file (.geo) or a mesh file of a
// format the mesh import reads; never a scene file.
bool isBodyFileName(const std::string& path);
// Their extensions as name patterns, "*.geo *.obj *.stl ...", scene files' left out.
std::string bodyFilePatterns();
