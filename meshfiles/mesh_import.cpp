#include "meshfiles/mesh_import.h"

#include "meshfiles/mesh_file_name.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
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
// normals per triangle. Points and lines stay in their meshes and are skipped when read, so that
// a file of nothing else reads as one without triangles.
// The library's check of its own result runs only once there is a face: it refuses a mesh
// without faces, which would name a point cloud a damaged file instead of one with no triangles.
constexpr unsigned ImportSteps = aiProcess_Triangulate | aiProcess_FlipUVs;

// Deeper node trees than this are refused rather than walked: only a damaged or hostile file
// has them, and each level costs a stack frame.
constexpr int NodeDepthLimit = 1000;

class Importer {
  public:
    Importer(const std::string& path, const aiScene& scene, Diagnostics& diagnostics)
        : path_(path), scene_(scene), diagnostics_(diagnostics) {}

    // Null when the node tree is too deep to walk; the error is reported.
    std::optional<std::vector<std::unique_ptr<Geometry>>> pieces() {
        aiMatrix4x4 identity;
        if (!addNode(*scene_.mRootNode, identity, 0)) {
            diagnostics_.error(
                path_, 0, "nodes nested more than " + std::to_string(NodeDepthLimit) + " deep");
            return std::nullopt;
        }
        return std::move(pieces_);
    }

  private:
    bool addNode(const aiNode& node, const aiMatrix4x4& parent, int depth) {
        if (depth > NodeDepthLimit)
            return false;
        const aiMatrix4x4 placement = parent * node.mTransformation;
        for (unsigned m = 0; m < node.mNumMeshes; ++m) {
            if (node.mMeshes[m] < scene_.mNumMeshes)
                addMesh(*scene_.mMeshes[node.mMeshes[m]], node, placement);
        }
        for (unsigned c = 0; c < node.mNumChildren; ++c) {
            if (!addNode(*node.mChildren[c], placement, depth + 1))
                return false;
        }
        return true;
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
        // An image that is usable but has no context to go to (a program that never draws)
        // is no fault of the file.
        if (m.texture > 0 || m.texture == TextureNotUploaded) {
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

bool hasFaces(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (scene.mMeshes[m] != nullptr && scene.mMeshes[m]->mNumFaces > 0)
            return true;
    }
    return false;
}

} // namespace

std::vector<std::unique_ptr<Geometry>> importMeshes(const std::string& path,
                                                    Diagnostics& diagnostics) {
    // The library reports its failures by a null scene; anything it throws (memory running
    // out, above all) ends here rather than in the scene loader.
    try {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, ImportSteps);
        if (scene != nullptr && !hasFaces(*scene)) {
            diagnostics.error(path, 0, "no triangles");
            return {};
        }
        if (scene != nullptr)
            scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure);
        if (scene == nullptr || scene->mRootNode == nullptr) {
            const std::string reason = importer.GetErrorString();
            diagnostics.error(path, 0,
                              "cannot read mesh file" + (reason.empty() ? "" : ": " + reason));
            return {};
        }
        auto pieces = Importer(path, *scene, diagnostics).pieces();
        return pieces ? std::move(*pieces) : std::vector<std::unique_ptr<Geometry>>{};
    } catch (const std::exception& e) {
        diagnostics.error(path, 0, std::string("cannot read mesh file: ") + e.what());
        return {};
    }
}

bool meshImportReads(std::string_view name) {
    if (!isMeshFileName(name))
        return false;
    const std::size_t dot = name.find_last_of('.');
    const Assimp::Importer importer;
    return importer.IsExtensionSupported(std::string(name.substr(dot)));
}

std::string meshImportExtensions() {
    const Assimp::Importer importer;
    std::string list;
    importer.GetExtensionList(list);
    return list;
}
