#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "python/camera.h"

class SceneSimulation;

// Empty when a picture of width x height pixels is one the drawing takes, else why not: at
// least 1 pixel, at most what the export allows.
std::string checkPictureSize(int width, int height);

// Draws the scene's bodies at their current states through `view` into a picture of
// width x height pixels with `samples` per pixel (0: the export's default), exactly as the frame
// export draws a frame: `rgba` gets the rows top first, four bytes a pixel. Takes the
// process's OpenGL context for the while. Empty when drawn; otherwise why not (a size or
// samples out of range, no context, a renderer that cannot).
std::string drawScenePicture(SceneSimulation& scene, int width, int height, int samples,
                             const CameraView& view, std::vector<std::uint8_t>* rgba);
