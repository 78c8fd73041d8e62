#pragma once

#include "images/pixmill_image.h"

#include <string>

// Reads a JPEG file as grey (1 sample) or RGB (3 samples). CMYK files are refused. A file that
// libjpeg can only decode by making up pixels (cut off, or with corrupt entropy-coded data) is
// refused as damaged rather than returned with invented rows.
bool readJpeg(const std::string& path, PixelImage& image, std::string& reason);
