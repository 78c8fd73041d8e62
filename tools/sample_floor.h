#pragma once

#include "tools/sample_mesh.h"

// A slab of sx by sy by sz centred on (0, 0, cz) whose faces are cut into tiles x tiles small
// squares (the sides into a row of tiles), so that a positional light shades it tile by tile
// instead of splitting it into two flat-shaded halves.
SampleMesh makeTiledSlab(float sx, float sy, float sz, float cz, int tiles);
