#pragma once

#include "images/pixmill_image.h"

#include <cstdio>
#include <string>

// Writes 8-bit pixels of 1 to 4 samples (grey, grey + alpha, RGB, RGBA) as PNG to an open
// stream. Compression favours speed: frame export writes hundreds of files in one run.
bool writePng(std::FILE* file, const PixelImage& image, std::string& reason);
