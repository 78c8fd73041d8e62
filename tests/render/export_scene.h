#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "geometry/geometry.h"
#include "math/vec3.h"

// A closed axis-aligned box of half size `half` around `centre`, faces outward, one material.
std::unique_ptr<Geometry> colouredBox(Vec3 centre, float half, Vec3 colour);

// A closed sphere of `radius` around `centre` from 24 x 12 latitude and longitude bands, faces
// outward, one material.
std::unique_ptr<Geometry> colouredSphere(Vec3 centre, float radius, Vec3 colour);

// Width and height in pixels of the smallest rectangle holding every pixel whose red, green or
// blue exceeds 40, in an RGBA picture of width x height.
struct PictureExtent {
    int width = 0;
    int height = 0;
};
PictureExtent brightExtent(const unsigned char* rgba, int width, int height);

// A fresh empty folder under the system's temporary folder, removed with the object.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

// An RGBA image read back through the image library.
struct ReadImage {
    bool ok = false;
    int width = 0;
    int height = 0;
    int samples = 0;
    std::vector<unsigned char> pixels; // top row first
    const unsigned char* at(int x, int y) const { return &pixels[(y * width + x) * samples]; }
};
ReadImage readImage(const std::string& path);
