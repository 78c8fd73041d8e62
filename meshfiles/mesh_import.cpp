#include "meshfiles/mesh_import.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <utility>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "geometry/textures.h"
#include "geometry/vertex_weld.h"

namespace {

// The library's own joining of identical vertices is left out: it compares normals and texture
// coordinates too, so it joins next to nothing in an STL file, and it costs three quarters of
// the time and most of the memory of a large load. Vertices are joined by position instead
// (weldVertices), which loses nothing: texture coordinates are kept per triangle corner and
// normals per triangle.
constexpr unsigned ImportSteps = aiProcess_Triangulate | aiProcess_SortByPType |
                                 aiProcess_ValidateDataStructure | aiProcess_FlipUVs;

class Importer {
  public:
    Importer(const std::string& path, const aiScene& scene, Diagnostics& diagnostics)
        : path_(path), scene_(scene), diagnostics_(diagnostics) {}

    std::vector<std::unique_ptr<Geometry>> pieces() {
        aiMatrix4x4 identity;
        addNode(*scene_.mRootNode, identity);
        return std::move(pieces_);
    }

  private:
    void addNode(const aiNode& node, const aiMatrix4x4& parent) {
        const aiMatrix4x4 placement = parent * node.mTransformation;
        for (unsigned m = 0; m < node.mNumMeshes; ++m) {
            if (node.mMeshes[m] < scene_.mNumMeshes)
                addMesh(*scene_.mMeshes[node.mMeshes[m]], node, placement);
        }
        for (unsigned c = 0; c < node.mNumChildren; ++c)
            addNode(*node.mChildren[c], placement);
    }

    void addMesh(const aiMesh& mesh, const aiNode& node, const aiMatrix4x4& placement) {
        auto g = std::make_unique<Geometry>();
        g->fileName = path_;
        g->meshName = mesh.mName.length > 0   ? mesh.mName.C_Str()
                      : node.mName.length > 0 ? node.mName.C_Str()
                                              : "mesh " + std::to_string(pieces_.size() + 1);
        g->vertices.resize(mesh.mNumVertices);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = placement * mesh.mVertices[v];
            g->vertices[v] = Vec3{p.x, p.y, p.z};
        }
        // A mirroring placement turns counter-clockwise into clockwise.
        const bool mirrored = placement.Determinant() < 0;
        const aiVector3D* uv = mesh.mTextureCoords[0];
        g->materials.push_back(material(mesh, uv != nullptr));
        const bool textured = g->materials.back().textured();
        g->triangles.reserve(mesh.mNumFaces);
        g->surfaces.reserve(mesh.mNumFaces);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3)
                continue; // points and lines bound nothing
            unsigned corners[3] = {face.mIndices[0], face.mIndices[1], face.mIndices[2]};
            if (mirrored)
                std::swap(corners[1], corners[2]);
            if (corners[0] >= mesh.mNumVertices || corners[1] >= mesh.mNumVertices ||
                corners[2] >= mesh.mNumVertices)
                continue; // validated by the library; kept out of the arrays all the same
            Triangle t;
            TriangleSurface s;
            for (int k = 0; k < 3; ++k) {
                t.indices[k] = static_cast<int>(corners[k]);
                if (textured) {
                    s.s[k] = uv[corners[k]].x;
                    s.t[k] = uv[corners[k]].y; // flipped on import: t = 0 is the image's top
                }
            }
            g->triangles.push_back(t);
            g->surfaces.push_back(s);
        }
        // Positions that are not numbers cannot be ordered; such a mesh is refused later.
        const bool finite = std::all_of(g->vertices.begin(), g->vertices.end(), [](const Vec3& v) {
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        });
        if (finite)
            weldVertices(*g);
        pieces_.push_back(std::move(g));
    }

    Material material(const aiMesh& mesh, bool hasTextureCoordinates) {
        Material m; // 0.8 grey unless the file gives a colour
        if (mesh.mMaterialIndex >= scene_.mNumMaterials)
            return m;
        const aiMaterial& source = *scene_.mMaterials[mesh.mMaterialIndex];
        aiString name;
        const bool fallback = source.Get(AI_MATKEY_NAME, name) == AI_SUCCESS &&
                              std::string(name.C_Str()) == AI_DEFAULT_MATERIAL_NAME;
        aiColor3D colour;
        if (!fallback && source.Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS) {
            m.color = Vec3{colour.r, colour.g, colour.b};
            m.diffuse = m.color;
        }
        if (source.Get(AI_MATKEY_COLOR_SPECULAR, colour) == AI_SUCCESS)
            m.specular = Vec3{colour.r, colour.g, colour.b};
        aiString texture;
        if (source.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS &&
            texture.length > 0)
            addTexture(m, texture.C_Str(), hasTextureCoordinates);
        return m;
    }

    void addTexture(Material& m, const std::string& name, bool hasTextureCoordinates) {
        const std::string where = "texture \"" + name + "\"";
        if (!hasTextureCoordinates) {
            diagnostics_.warning(path_, 0, where + " ignored: the mesh has no texture coordinates");
            return;
        }
        if (name[0] == '*') {
            diagnostics_.warning(path_, 0,
                                 where + " ignored: textures inside the file are not read");
            return;
        }
        // Texture names in mesh files are relative to the mesh file; the scene's search path
        // is the fallback, as for geometry files.
        std::string file = name;
        std::error_code ec;
        const std::filesystem::path beside = std::filesystem::path(path_).parent_path() / name;
        if (std::filesystem::is_regular_file(beside, ec))
            file = beside.string();
        m.texture = loadTexture(file);
        if (m.texture > 0) {
            m.flags |= Material::Textured;
            return;
        }
        diagnostics_.warning(path_, 0, where + (m.texture == 0 ? " not found" : " cannot be used"));
        m.texture = 0;
    }

    const std::string& path_;
    const aiScene& scene_;
    Diagnostics& diagnostics_;
    std::vector<std::unique_ptr<Geometry>> pieces_;
};

} // namespace

std::vector<std::unique_ptr<Geometry>> importMeshes(const std::string& path,
                                                    Diagnostics& diagnostics) {
    // The library reports its failures by a null scene; anything it throws (memory running
    // out, above all) ends here rather than in the scene loader.
    try {
        Assimp::Importer importer;
        importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                    aiPrimitiveType_POINT | aiPrimitiveType_LINE);
        const aiScene* scene = importer.ReadFile(path, ImportSteps);
        if (scene == nullptr || scene->mRootNode == nullptr) {
            const std::string reason = importer.GetErrorString();
            diagnostics.error(path, 0,
                              "cannot read mesh file" + (reason.empty() ? "" : ": " + reason));
            return {};
        }
        return Importer(path, *scene, diagnostics).pieces();
    } catch (const std::exception& e) {
        diagnostics.error(path, 0, std::string("cannot read mesh file: ") + e.what());
        return {};
    }
}
