#pragma once

// Mesa's software renderer rasterizes on threads of its own, one per core, and an export waits
// for all of them at every frame's read-back. At export sizes waking them cost more than they
// shared: the demo's frames waited 5-6 ms each with fifteen threads against 1.5 ms when drawn
// on the calling thread, and 4K frames were no slower. This asks the renderer to rasterize on
// the calling thread, unless the user set LP_NUM_THREADS. Other drivers ignore it; the picture
// is the same either way. Takes effect only for contexts made after it.
void rasterizeOnTheDrawingThread();
