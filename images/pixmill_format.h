#pragma once

#include "images/pixmill_image.h"

#include <string>

enum class ImageFormat { Unknown, Png, Tiff, Jpeg };

// The format that a file's first bytes announce, whatever its name says. Unknown, with a
// reason, for a file that cannot be read or is no image of a known format.
ImageFormat detectImageFormat(const std::string& path, std::string& reason);

// Decodes a file of a known format.
bool readImage(const std::string& path, ImageFormat format, PixelImage& image, std::string& reason);
