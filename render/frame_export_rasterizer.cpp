#include "render/frame_export_rasterizer.h"

#include <stdlib.h>

void rasterizeOnTheDrawingThread() {
    setenv("LP_NUM_THREADS", "0", 0); // 0: a value the user gave stays
}
