#include "meshfiles/mesh_pieces.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "geometry/textures.h"
#include "geometry/vertex_weld.h"

namespace {

bool finite(const std::vector<Vec3>& vertices) {
    return std::all_of(vertices.begin(), vertices.end(), vec3Finite);
}

void addTexture(const std::string& path, Material& m, const std::string& name,
                Diagnostics& diagnostics) {
    // Texture names in mesh files are relative to the mesh file; the scene's search path is the
    // fallback, as for geometry files.
    std::string file = name;
    std::error_code ec;
    const std::filesystem::path beside = std::filesystem::path(path).parent_path() / name;
    if (std::filesystem::is_regular_file(beside, ec))
        file = beside.string();
    m.texture = loadTexture(file);
    // An image that is usable but has no context to go to (a program that never draws) is no
    // fault of the file.
    if (m.texture > 0 || m.texture == TextureNotUploaded) {
        m.flags |= Material::Textured;
        return;
    }
    diagnostics.warning(path, 0, "texture \"" + name + "\"" + textureFailureText(m.texture));
    m.texture = 0;
}

} // namespace

std::vector<std::unique_ptr<Geometry>> meshPieces(const std::string& path, ImportedMeshes&& meshes,
                                                  Diagnostics& diagnostics) {
    std::vector<std::unique_ptr<Geometry>> pieces;
    for (ImportedMesh& mesh : meshes.meshes) {
        auto g = std::make_unique<Geometry>();
        g->fileName = path;
        g->meshName = std::move(mesh.name);
        g->vertices = std::move(mesh.vertices);
        Material m; // 0.8 grey unless the file gives a colour
        if (mesh.material.hasColour) {
            m.color = mesh.material.colour;
            m.diffuse = m.color;
        }
        if (mesh.material.hasSpecular)
            m.specular = mesh.material.specular;
        if (!mesh.material.texture.empty())
            addTexture(path, m, mesh.material.texture, diagnostics);
        g->materials.push_back(m);
        const bool textured = m.textured() && !mesh.textureCoordinates.empty();
        g->triangles.resize(mesh.corners.size());
        g->surfaces.resize(mesh.corners.size());
        for (std::size_t i = 0; i < mesh.corners.size(); ++i) {
            TriangleSurface& s = g->surfaces[i];
            for (int k = 0; k < 3; ++k) {
                g->triangles[i].indices[k] = mesh.corners[i][k];
                if (textured) {
                    s.s[k] = mesh.textureCoordinates[6 * i + 2 * k];
                    s.t[k] = mesh.textureCoordinates[6 * i + 2 * k + 1];
                }
            }
        }
        // Positions that are not numbers cannot be ordered; such a mesh is refused later.
        if (finite(g->vertices))
            weldVertices(*g);
        pieces.push_back(std::move(g));
    }
    return pieces;
}
