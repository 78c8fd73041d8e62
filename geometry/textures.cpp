#include "geometry/textures.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The dispatcher's header must come before GLU's, which would pull in the system GL header.
#include <epoxy/gl.h>

#include <GL/glu.h>

#include "files/input_files.h"
#include "geometry/texture_image_reader.h"
#include "gl/gl_backend.h"

TextureTable textureTable;
TextureImageReader textureImageReader;

namespace {

// Larger images are refused rather than allocated: far beyond any texture size a GL offers.
constexpr std::size_t MaxImageBytes = std::size_t{1} << 30;

SceneTextureBudget* budget = nullptr; // the scene loading now, if any

std::size_t textureBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

bool charged(const std::string& fileName, int width, int height) {
    return budget == nullptr || budget->charge(fileName, textureBytes(width, height));
}

const TextureEntry* findLoaded(const std::string& fileName) {
    for (const TextureEntry& e : textureTable.entries)
        if (e.fileName == fileName)
            return &e;
    return nullptr;
}

GLenum pixelFormat(int numSamples) {
    switch (numSamples) {
    case 1:
        return GL_LUMINANCE;
    case 2:
        return GL_LUMINANCE_ALPHA;
    case 3:
        return GL_RGB;
    case 4:
        return GL_RGBA;
    default:
        return GL_NONE;
    }
}

struct Image {
    int width = 0;
    int height = 0;
    int numSamples = 0;
    std::vector<std::uint8_t> pixels; // rows top first, no padding
};

// Steps between a successful begin and the end: sizes, then the pixels. False when unusable.
bool readImage(int handle, Image* image, bool* overBudget, const std::string& fileName) {
    int sampleType = -1;
    if (!textureImageReader.getParameter(handle, "width", &image->width) ||
        !textureImageReader.getParameter(handle, "height", &image->height) ||
        !textureImageReader.getParameter(handle, "numSamples", &image->numSamples) ||
        !textureImageReader.getParameter(handle, "sampleType", &sampleType))
        return false;
    if (sampleType != 0 || pixelFormat(image->numSamples) == GL_NONE || image->width <= 0 ||
        image->height <= 0)
        return false;
    const std::size_t bytes = static_cast<std::size_t>(image->width) *
                              static_cast<std::size_t>(image->height) *
                              static_cast<std::size_t>(image->numSamples);
    if (bytes > MaxImageBytes)
        return false;
    // Charged before a byte of the pixels is held.
    if (!charged(fileName, image->width, image->height)) {
        *overBudget = true;
        return false;
    }
    image->pixels.resize(bytes);
    return textureImageReader.read(handle, 0, 0, image->width, image->height,
                                   image->pixels.data()) != 0;
}

// The image's first row becomes the texture's row at t = 0.
GLuint upload(const Image& image) {
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Three components whatever the image had: an alpha channel does not survive.
    if (gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image.width, image.height,
                          pixelFormat(image.numSamples), GL_UNSIGNED_BYTE,
                          image.pixels.data()) != 0) {
        glDeleteTextures(1, &name);
        return 0;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Nearest level, linear within it: what the textures were tuned with.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return name;
}

} // namespace

int loadTexture(const std::string& fileName) {
    if (const TextureEntry* loaded = findLoaded(fileName))
        return charged(fileName, loaded->width, loaded->height) ? static_cast<int>(loaded->texture)
                                                                : TextureOverBudget;
    if (textureTable.count() == textureTable.capacity())
        textureTable.entries.reserve(textureTable.entries.size() + TextureTable::GrowBy);

    const int handle = textureImageReader.open(fileName.c_str(), 0);
    if (handle == 0)
        return 0;
    noteInputFile(fileName); // no output of the run may be written over it
    if (!textureImageReader.begin(handle, 0)) {
        textureImageReader.close(handle);
        return -1;
    }
    Image image;
    bool overBudget = false;
    const bool usable = readImage(handle, &image, &overBudget, fileName);
    textureImageReader.end(handle);
    textureImageReader.close(handle);
    if (!usable)
        return overBudget ? TextureOverBudget : -1;
    // Without a context there is nowhere to put the texture; a later load may find one.
    if (!glContextCurrent())
        return TextureNotUploaded;

    const GLuint name = upload(image);
    if (name == 0)
        return -1;
    textureTable.entries.push_back(
        TextureEntry{name, fileName, image.width, image.height, image.numSamples});
    return static_cast<int>(name);
}

std::string textureFailureText(int result) {
    if (result == 0)
        return " not found";
    if (result == TextureOverBudget)
        return " left out: the scene's textures would take more than " +
               std::to_string(SceneTextureBudget::SceneTextureBytes >> 20) + " MB";
    return " cannot be used";
}

SceneTextureBudget::SceneTextureBudget(std::size_t bytes) : left_(bytes) {
    budget = this;
}

SceneTextureBudget::~SceneTextureBudget() {
    budget = nullptr;
}

bool SceneTextureBudget::charge(const std::string& fileName, std::size_t bytes) {
    for (const std::string& name : charged_)
        if (name == fileName)
            return true;
    if (bytes > left_)
        return false;
    left_ -= bytes;
    charged_.push_back(fileName);
    return true;
}
