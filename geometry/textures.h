#pragma once

#include <string>
#include <vector>

// One image loaded as an OpenGL texture.
struct TextureEntry {
    unsigned texture = 0; // GL texture name
    std::string fileName; // exactly as passed to loadTexture
    int width = 0;        // pixels
    int height = 0;       // pixels
    int numSamples = 0;   // samples per pixel, 1 to 4
};

// Every texture loaded in this run, in load order. Never emptied: textures loaded for one scene
// serve every later scene. Capacity grows by GrowBy entries.
struct TextureTable {
    static constexpr int GrowBy = 10;
    int count() const { return static_cast<int>(entries.size()); }
    int capacity() const { return static_cast<int>(entries.capacity()); }
    std::vector<TextureEntry> entries;
};

extern TextureTable textureTable;

// Loads the image through the image library as a mipmapped texture (trilinear: linear
// magnification, nearest-mipmap-linear minification, three components kept, repeat wrap,
// modulated with the lit colour) and returns its name (> 0). A name loaded before returns the
// same texture without reading anything; names are compared byte for byte as written.
// 0: the image library cannot open the file. -1: it opened but the image cannot be used (not
// 8-bit samples, samples per pixel outside 1 to 4, no pixels, unreadable).
// TextureNotUploaded: the image is usable but no OpenGL context is current, so there is nowhere
// to put it; programs that never draw load scenes this way. A failure, and an image not
// uploaded, adds no entry, so a later request tries again.
// Needs the image library initialised, and the context current for anything to be uploaded.
int loadTexture(const std::string& fileName);

inline constexpr int TextureNotUploaded = -2;
