/*
 * Supplies the export tests with closed coloured shapes, a measure of the bright part of a
 * picture, a temporary folder that removes itself, and a reader for written images. The shapes
 * keep one surface record per triangle and compute their planes last. Failures come back as values
 * and not as exceptions: an empty folder path, an extent of 0 x 0, or an image whose ok is false,
 * so callers have to check them.
 */
#include "tests/render/export_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "images/pixmill.h"

std::unique_ptr<Geometry> colouredBox(Vec3 centre, float half, Vec3 colour) {
    auto g = std::make_unique<Geometry>();
    // Vertex i lies on the high side in x, y, z where bit 0, 1, 2 of i is set.
    for (int i = 0; i < 8; ++i) {
        g->vertices.push_back(Vec3{centre.x + ((i & 1) ? half : -half),
                                   centre.y + ((i & 2) ? half : -half),
                                   centre.z + ((i & 4) ? half : -half)});
    }
    // Corners counter-clockwise seen from outside.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // This table is already wound outwards, so there is no flip as a safeguard: its order must be
    // kept. Corners 0, 2, 3 run along +y and then +x, which gives a normal towards -z, the side
    // this face is on.
    for (const auto& q : quads) {
        for (int k : {1, 2}) {
            Triangle t;
            t.indices[0] = q[0];
            t.indices[1] = q[k];
            t.indices[2] = q[k + 1];
            g->triangles.push_back(t);
            // A default record keeps surfaces as long as triangles.
            g->surfaces.emplace_back();
        }
    }
    Material m;
    m.color = colour;
    g->materials.push_back(m);
    g->computeTrianglePlanes();
    return g;
}

std::unique_ptr<Geometry> colouredSphere(Vec3 centre, float radius, Vec3 colour) {
    constexpr int Around = 24;
    constexpr int Bands = 12;
    constexpr float Pi = 3.14159265f;
    auto g = std::make_unique<Geometry>();
    // Vertex 0 is the south pole, the last the north pole, rings of Around between them.
    g->vertices.push_back({centre.x, centre.y, centre.z - radius});
    // Rings exist for bands 1 to 11 only. At bands 0 and 12 the sine is 0, and a ring there would
    // be 24 copies of the pole.
    for (int band = 1; band < Bands; ++band) {
        // The angle is measured from the south pole. Band 6 gives Pi / 2, the widest ring, at the
        // height of the centre.
        const float polar = Pi * band / Bands;
        for (int k = 0; k < Around; ++k) {
            const float azimuth = 2 * Pi * k / Around;
            g->vertices.push_back({centre.x + radius * std::sin(polar) * std::cos(azimuth),
                                   centre.y + radius * std::sin(polar) * std::sin(azimuth),
                                   centre.z - radius * std::cos(polar)});
        }
    }
    // Taken before the pole is added, so it is the pole's own index: 1 + 11 * 24 = 265.
    const int north = static_cast<int>(g->vertices.size());
    g->vertices.push_back({centre.x, centre.y, centre.z + radius});
    // The remainder closes the seam: ring(1, 24) is vertex 1 again and not 25, which already
    // belongs to the second ring.
    const auto ring = [](int band, int k) { return 1 + (band - 1) * Around + (k % Around); };
    const auto add = [&g](int a, int b, int c) {
        Triangle t;
        t.indices[0] = a;
        t.indices[1] = b;
        t.indices[2] = c;
        g->triangles.push_back(t);
        g->surfaces.emplace_back();
    };
    // Counter-clockwise seen from outside.
    for (int k = 0; k < Around; ++k) {
        // Each of the 24 columns has one triangle at either pole and 10 quads between, 528
        // triangles in total. The south cap names k + 1 before k because it is seen from below.
        add(0, ring(1, k + 1), ring(1, k));
        for (int band = 1; band + 1 < Bands; ++band) {
            add(ring(band, k), ring(band, k + 1), ring(band + 1, k + 1));
            add(ring(band, k), ring(band + 1, k + 1), ring(band + 1, k));
        }
        add(north, ring(Bands - 1, k), ring(Bands - 1, k + 1));
    }
    Material m;
    m.color = colour;
    g->materials.push_back(m);
    g->computeTrianglePlanes();
    return g;
}

PictureExtent brightExtent(const unsigned char* rgba, int width, int height) {
    // The limits start inverted, so the first bright pixel sets all four of them.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The cast comes before the multiplication, so the offset is computed in std::size_t
            // and not in int.
            const unsigned char* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
            if (std::max({p[0], p[1], p[2]}) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // No pixel passed the threshold. Without this exit an entirely dark 64 x 48 picture would give
    // -64 by -48.
    if (right < 0) {
        return {};
    }
    // Both ends are inclusive: one bright pixel gives 1 x 1.
    return {right - left + 1, bottom - top + 1};
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer. If
    // it fails, path_ stays empty.
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) {
        // A test may have taken rights away from the folder. The owner's are added back first,
        // since deleting the contents needs them. The error codes keep both calls from throwing
        // out of the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
}

ReadImage readImage(const std::string& path) {
    ReadImage image;
    pixmillInit();
    const int handle = pixmillOpen(path.c_str(), 0);
    // The handle is closed whenever opening worked, but pixmillEnd is called only after a begin
    // that returned 1.
    if (handle != 0 && pixmillBegin(handle, 0) == 1) {
        int type = -1;
        pixmillGetParameter(handle, "width", &image.width);
        pixmillGetParameter(handle, "height", &image.height);
        pixmillGetParameter(handle, "numSamples", &image.samples);
        // Type starts at -1, so a parameter that was not filled in is not taken for type 0.
        pixmillGetParameter(handle, "sampleType", &type);
        if (type == 0 && image.width > 0 && image.height > 0 && image.samples > 0) {
            // The buffer allows one byte per sample, which is why other sample types are turned
            // away. A 64 x 48 image with 4 samples takes 12288 bytes.
            image.pixels.resize(static_cast<std::size_t>(image.width) * image.height *
                                image.samples);
            image.ok =
                pixmillRead(handle, 0, 0, image.width, image.height, image.pixels.data()) != 0;
        }
        pixmillEnd(handle);
    }
    if (handle != 0) {
        pixmillClose(handle);
    }
    pixmillShutdown();
    return image;
}
