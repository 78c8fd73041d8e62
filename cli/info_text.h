#pragma once

#include <string>

#include "cli/scene_report.h"

// The same report as infoJson, as lines for a reader: the settings, then every body with its
// pieces, mass, initial centre of mass and inertia tensor.
std::string infoText(const Simulation& simulation, const DisplaySettings& display);
