/*
 * Makes a torus and writes meshes in two common exchange formats, OBJ with its material library
 * and binary STL. Both writers hold their files in an owning handle that closes them on an early
 * return, and end by passing that handle to finish, whose result becomes the success they report.
 * OBJ keeps the shared vertices and refers to them by number, while STL repeats the three corners
 * in every triangle.
 */
#include "tools/sample_mesh_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

namespace {

// Runs only for a non-null pointer, so a File made from a failed fopen can be dropped without
// closing anything.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Closes the file and tells whether everything written reached it.
bool finish(File file) {
    // The error flag has to be read before fclose ends the stream. Closing flushes the last
    // buffered data and can fail itself, so both results count; release keeps the handle from
    // closing the file a second time.
    const bool written = std::ferror(file.get()) == 0;
    return std::fclose(file.release()) == 0 && written;
}

} // namespace

SampleMesh makeTorus(float major, float minor, int around, int across) {
    SampleMesh m;
    const float tau = 2.0f * static_cast<float>(M_PI);
    for (int i = 0; i < around; ++i) {
        const float u = tau * static_cast<float>(i) / static_cast<float>(around);
        for (int j = 0; j < across; ++j) {
            const float v = tau * static_cast<float>(j) / static_cast<float>(across);
            const float r = major + minor * std::cos(v);
            m.addVertex(r * std::cos(u), r * std::sin(u), minor * std::sin(v));
        }
    }
    // Both indices wrap, so the last ring joins the first and each ring closes on itself. With 32
    // around and 16 across, at(31, 15) is 511 and at(32, 16) is 0.
    auto at = [&](int i, int j) { return (i % around) * across + (j % across); };
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < across; ++j) {
            // Counter-clockwise seen from outside the tube.
            m.addTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            m.addTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return m;
}

// Writes the library first and gives up if that fails, so no OBJ file is written that names a
// library this call could not finish. The object name also serves as the material name, which
// newmtl and usemtl must spell alike.
bool writeObjFile(const std::string& path, const std::string& object, const SampleMesh& mesh,
                  const SampleMaterial& material) {
    const std::filesystem::path obj(path);
    const std::filesystem::path mtl = std::filesystem::path(path).replace_extension(".mtl");
    File library(std::fopen(mtl.string().c_str(), "w"));
    if (!library)
        return false;
    std::fprintf(library.get(), "# Written by tools/make_sample_data.\nnewmtl %s\nKd %g %g %g\n",
                 object.c_str(), material.r, material.g, material.b);
    if (!finish(std::move(library)))
        return false;

    File file(std::fopen(path.c_str(), "w"));
    if (!file)
        return false;
    // Only the file name is written, without its folder, so the pair can be moved together.
    std::fprintf(file.get(), "# Written by tools/make_sample_data.\nmtllib %s\no %s\n",
                 mtl.filename().string().c_str(), object.c_str());
    for (const auto& v : mesh.vertices)
        std::fprintf(file.get(), "v %.6g %.6g %.6g\n", v[0], v[1], v[2]);
    std::fprintf(file.get(), "usemtl %s\n", object.c_str());
    // OBJ counts vertices from 1, the mesh from 0.
    for (const auto& f : mesh.faces)
        std::fprintf(file.get(), "f %d %d %d\n", f.corners[0] + 1, f.corners[1] + 1,
                     f.corners[2] + 1);
    return finish(std::move(file));
}

bool writeBinaryStl(const std::string& path, const std::string& header, const SampleMesh& mesh) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    char head[80] = {};
    // A longer header is cut at 80 bytes and a shorter one is padded with zeros, since the format
    // fixes this length.
    std::memcpy(head, header.data(), std::min<std::size_t>(header.size(), sizeof head));
    std::fwrite(head, 1, sizeof head, file.get());
    const auto count = static_cast<std::uint32_t>(mesh.faces.size()); // little-endian hosts
    std::fwrite(&count, sizeof count, 1, file.get());
    for (const auto& f : mesh.faces) {
        const auto& a = mesh.vertices[static_cast<std::size_t>(f.corners[0])];
        const auto& b = mesh.vertices[static_cast<std::size_t>(f.corners[1])];
        const auto& c = mesh.vertices[static_cast<std::size_t>(f.corners[2])];
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The cross product of the edges a-b and a-c points out of the solid because the corners
        // run counter-clockwise seen from outside.
        float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                      u[0] * v[1] - u[1] * v[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area has length 0 and gets a zero normal instead of a division by
        // zero.
        for (float& e : n)
            e = length > 0 ? e / length : 0;
        float record[12];
        std::memcpy(record, n, sizeof n);
        std::memcpy(record + 3, a.data(), 3 * sizeof(float));
        std::memcpy(record + 6, b.data(), 3 * sizeof(float));
        std::memcpy(record + 9, c.data(), 3 * sizeof(float));
        const std::uint16_t attributes = 0;
        // Each record is 12 floats and a 16-bit field, 50 bytes without padding, so the parts are
        // written separately. A prism of 24 triangles takes 80 + 4 + 24 * 50 = 1284 bytes.
        std::fwrite(record, sizeof record, 1, file.get());
        std::fwrite(&attributes, sizeof attributes, 1, file.get());
    }
    return finish(std::move(file));
}
