#pragma once

#include <vector>

#include "render/light.h"

class Simulation;

// What a scene adds to the world's settings for display: the timer's frame interval and the
// lights. Kept apart from the SceneSimulation so that reports can be made of any Simulation.
struct DisplaySettings {
    float frameInterval = 0.0f; // s
    std::vector<Light> lights;
};

// One piece of a body as a report shows it.
struct PieceReport {
    const char* file;
    const char* mesh; // the mesh's name inside a mesh file; empty for a geometry file
    int vertices;
    int triangles;
};
std::vector<PieceReport> piecesOf(const Simulation& simulation, int entry);
