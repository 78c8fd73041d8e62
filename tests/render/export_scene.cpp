#include "tests/render/export_scene.h"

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
    for (const auto& q : quads) {
        for (int k : {1, 2}) {
            Triangle t;
            t.indices[0] = q[0];
            t.indices[1] = q[k];
            t.indices[2] = q[k + 1];
            g->triangles.push_back(t);
            g->surfaces.emplace_back();
        }
    }
    Material m;
    m.color = colour;
    g->materials.push_back(m);
    g->computeTrianglePlanes();
    return g;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) {
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
}

ReadImage readImage(const std::string& path) {
    ReadImage image;
    pixmillInit();
    const int handle = pixmillOpen(path.c_str(), 0);
    if (handle != 0 && pixmillBegin(handle, 0) == 1) {
        int type = -1;
        pixmillGetParameter(handle, "width", &image.width);
        pixmillGetParameter(handle, "height", &image.height);
        pixmillGetParameter(handle, "numSamples", &image.samples);
        pixmillGetParameter(handle, "sampleType", &type);
        if (type == 0 && image.width > 0 && image.height > 0 && image.samples > 0) {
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
