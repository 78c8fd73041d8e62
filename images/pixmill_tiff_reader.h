#pragma once

#include "images/pixmill_image.h"

#include <string>

// Reads the first image of a TIFF file. Grey, grey + alpha, RGB and RGBA with 8 or 16 bits
// keep their sample count (16 bits are scaled to 8); 32-bit floating-point samples are kept
// as floats (sampleType 1). Palette, bilevel, YCbCr and other layouts go through libtiff's RGBA
// conversion and come out as grey, RGB or with alpha as the image has it. False with a reason
// for a damaged, truncated or unsupported file; libtiff's own messages become that reason.
bool readTiff(const std::string& path, PixelImage& image, std::string& reason);
