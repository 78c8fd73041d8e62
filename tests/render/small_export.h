#pragma once

#include <string>

#include "render/frame_export.h"

// Settings for a short export of tiny frames named shot*.png into `where`: small enough that
// every frame costs next to nothing, large enough to hold a body's picture.
inline FrameExportSettings smallExport(int width, int height, float tstart, float tend, float dTime,
                                       const std::string& where) {
    FrameExportSettings s;
    s.width = width;
    s.height = height;
    s.tstart = tstart;
    s.tend = tend;
    s.dTime = dTime;
    s.prefix = "shot";
    s.where = where;
    return s;
}
