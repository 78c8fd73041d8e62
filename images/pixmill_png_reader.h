#pragma once

#include "images/pixmill_image.h"

#include <string>

// Reads a PNG file into 8-bit samples: palettes become RGB, transparency keys become alpha,
// grey below 8 bits is widened and 16-bit samples are scaled to 8 bits. False with a reason
// for a damaged or truncated file.
bool readPng(const std::string& path, PixelImage& image, std::string& reason);
