#pragma once

#include <functional>
#include <string>
#include <tiffio.h>

// Hands every row of a TIFF image whose samples are stored interleaved to `takeRow`, top row
// first, in the file's own sample format (width * rawPixelBytes bytes), whether the file is
// organised in strips or in tiles. Only one band of rows is held at a time.
bool readTiffRows(TIFF* tif, int width, int height, size_t rawPixelBytes,
                  const std::function<void(int row, const unsigned char* samples)>& takeRow,
                  std::string& reason);
