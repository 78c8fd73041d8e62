#pragma once

#include <cstddef>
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
// The image would take the scene's textures past their budget (SceneTextureBudget).
inline constexpr int TextureOverBudget = -3;

// What a failed loadTexture result means, as the end of a warning that names the texture:
// " not found", " cannot be used", " left out: ...".
std::string textureFailureText(int result);

// Texture memory of one scene, held while the scene loads: every texture the scene uses is
// charged once, at four bytes a pixel (three components and the mipmap levels), whether it is
// read now or was loaded for an earlier scene; one that does not fit in what is left is not
// loaded (TextureOverBudget), so that the scene loads without it. Without a budget open
// nothing is charged. Budgets do not nest.
class SceneTextureBudget {
  public:
    explicit SceneTextureBudget(std::size_t bytes = SceneTextureBytes);
    ~SceneTextureBudget();
    SceneTextureBudget(const SceneTextureBudget&) = delete;
    SceneTextureBudget& operator=(const SceneTextureBudget&) = delete;

    // What a scene's textures may take together: eight of the largest images one texture may
    // be took 5.5 GB in an export.
    static constexpr std::size_t SceneTextureBytes = std::size_t{512} << 20;

    // False, charging nothing, when `bytes` more would pass the budget; true when charged or
    // when `fileName` was charged already.
    bool charge(const std::string& fileName, std::size_t bytes);

  private:
    std::size_t left_;
    std::vector<std::string> charged_;
};
