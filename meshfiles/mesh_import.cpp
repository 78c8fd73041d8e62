#include "meshfiles/mesh_import.h"

#include <exception>
#include <utility>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "meshfiles/mesh_file_name.h"
#include "meshfiles/mesh_formats.h"
#include "meshfiles/mesh_io_system.h"

namespace {

// The library's own joining of identical vertices is left out: it compares normals and texture
// coordinates too, so it joins next to nothing in an STL file, and it costs three quarters of
// the time and most of the memory of a large load. Vertices are joined by position later
// (weldVertices), which loses nothing: texture coordinates are kept per triangle corner and
// normals per triangle. Points and lines stay in their meshes and are skipped when read, so that
// a file of nothing else reads as one without triangles.
// The library's check of its own result runs only once there is a face: it refuses a mesh
// without faces, which would name a point cloud a damaged file instead of one with no triangles.
constexpr unsigned ImportSteps = aiProcess_Triangulate | aiProcess_FlipUVs;

// Deeper node trees than this are refused rather than walked: only a damaged or hostile file
// has them, and each level costs a stack frame.
constexpr int NodeDepthLimit = 1000;

class Reader {
  public:
    Reader(const aiScene& scene, const MeshImportLimits& limits, ImportedMeshes& out)
        : scene_(scene), limits_(limits), out_(out) {}

    void read() {
        aiMatrix4x4 identity;
        switch (addNode(*scene_.mRootNode, identity, 0)) {
        case Walk::Done:
            return;
        case Walk::TooDeep:
            out_.error("nodes nested more than " + std::to_string(NodeDepthLimit) + " deep");
            break;
        case Walk::TooLarge:
            out_.error("more than " + std::to_string(limits_.triangles) + " triangles or " +
                       std::to_string(limits_.vertices) +
                       " vertices after import, the most a mesh file may have on this machine");
            break;
        }
        out_.meshes.clear();
    }

  private:
    enum class Walk { Done, TooDeep, TooLarge };

    // Placed meshes share the library's arrays; the totals count every placement.
    Walk addNode(const aiNode& node, const aiMatrix4x4& parent, int depth) {
        if (depth > NodeDepthLimit)
            return Walk::TooDeep;
        const aiMatrix4x4 placement = parent * node.mTransformation;
        for (unsigned m = 0; m < node.mNumMeshes; ++m) {
            if (node.mMeshes[m] >= scene_.mNumMeshes)
                continue;
            const aiMesh& mesh = *scene_.mMeshes[node.mMeshes[m]];
            triangles_ += mesh.mNumFaces;
            vertices_ += mesh.mNumVertices;
            if (triangles_ > limits_.triangles || vertices_ > limits_.vertices)
                return Walk::TooLarge;
            addMesh(mesh, node, placement);
        }
        for (unsigned c = 0; c < node.mNumChildren; ++c) {
            const Walk w = addNode(*node.mChildren[c], placement, depth + 1);
            if (w != Walk::Done)
                return w;
        }
        return Walk::Done;
    }

    void addMesh(const aiMesh& mesh, const aiNode& node, const aiMatrix4x4& placement) {
        ImportedMesh& g = out_.meshes.emplace_back();
        g.name = mesh.mName.length > 0   ? mesh.mName.C_Str()
                 : node.mName.length > 0 ? node.mName.C_Str()
                                         : "mesh " + std::to_string(out_.meshes.size());
        g.vertices.resize(mesh.mNumVertices);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = placement * mesh.mVertices[v];
            g.vertices[v] = Vec3{p.x, p.y, p.z};
        }
        // A mirroring placement turns counter-clockwise into clockwise.
        const bool mirrored = placement.Determinant() < 0;
        const aiVector3D* uv = mesh.mTextureCoords[0];
        g.material = material(mesh, uv != nullptr);
        const bool textured = !g.material.texture.empty();
        g.corners.reserve(mesh.mNumFaces);
        if (textured)
            g.textureCoordinates.reserve(6 * std::size_t{mesh.mNumFaces});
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
            g.corners.push_back({static_cast<int>(corners[0]), static_cast<int>(corners[1]),
                                 static_cast<int>(corners[2])});
            if (textured) {
                for (unsigned k : corners) {
                    g.textureCoordinates.push_back(uv[k].x);
                    g.textureCoordinates.push_back(uv[k].y); // flipped: t = 0 is the image's top
                }
            }
        }
    }

    ImportedMaterial material(const aiMesh& mesh, bool hasTextureCoordinates) {
        ImportedMaterial m;
        if (mesh.mMaterialIndex >= scene_.mNumMaterials)
            return m;
        const aiMaterial& source = *scene_.mMaterials[mesh.mMaterialIndex];
        aiString name;
        const bool fallback = source.Get(AI_MATKEY_NAME, name) == AI_SUCCESS &&
                              std::string(name.C_Str()) == AI_DEFAULT_MATERIAL_NAME;
        aiColor3D colour;
        if (!fallback && source.Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS) {
            m.hasColour = true;
            m.colour = Vec3{colour.r, colour.g, colour.b};
        }
        if (source.Get(AI_MATKEY_COLOR_SPECULAR, colour) == AI_SUCCESS) {
            m.hasSpecular = true;
            m.specular = Vec3{colour.r, colour.g, colour.b};
        }
        aiString texture;
        if (source.GetTexture(aiTextureType_DIFFUSE, 0, &texture) != AI_SUCCESS ||
            texture.length == 0)
            return m;
        const std::string where = "texture \"" + std::string(texture.C_Str()) + "\"";
        if (!hasTextureCoordinates)
            out_.warning(where + " ignored: the mesh has no texture coordinates");
        else if (texture.C_Str()[0] == '*')
            out_.warning(where + " ignored: textures inside the file are not read");
        else
            m.texture = texture.C_Str();
        return m;
    }

    const aiScene& scene_;
    const MeshImportLimits& limits_;
    ImportedMeshes& out_;
    long long triangles_ = 0;
    long long vertices_ = 0;
};

bool hasFaces(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (scene.mMeshes[m] != nullptr && scene.mMeshes[m]->mNumFaces > 0)
            return true;
    }
    return false;
}

void readWith(Assimp::Importer& importer, const std::string& path, const MeshImportLimits& limits,
              ImportedMeshes& out) {
    const std::string extension = meshExtension(path);
    if (!keepOnlyReadersFor(importer, extension)) {
        out.error("cannot read mesh file: no reader for " +
                  (extension.empty() ? std::string("a name without an extension")
                                     : "\"." + extension + "\" files"));
        return;
    }
    // No file the import reads may be larger than the memory it has.
    auto* io = new MeshIoSystem(path, limits.memoryBytes);
    importer.SetIOHandler(io); // the importer owns it from here
    const aiScene* scene = importer.ReadFile(path, ImportSteps);
    out.filesRead = io->opened();
    // The first refusal is the one to mend; the rest are usually the same file asked for again.
    if (!io->refusals().empty()) {
        out.error("cannot read mesh file: " + io->refusals().front());
        return;
    }
    if (scene != nullptr && !hasFaces(*scene)) {
        out.error("no triangles");
        return;
    }
    if (scene != nullptr)
        scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure);
    if (scene == nullptr || scene->mRootNode == nullptr) {
        const std::string reason = importer.GetErrorString();
        out.error("cannot read mesh file" + (reason.empty() ? "" : ": " + reason));
        return;
    }
    Reader(*scene, limits, out).read();
}

} // namespace

ImportedMeshes importMeshFile(const std::string& path, const MeshImportLimits& limits) {
    ImportedMeshes out;
    // The library reports its failures by a null scene; what it throws ends here.
    try {
        Assimp::Importer importer;
        readWith(importer, path, limits, out);
    } catch (const std::exception& e) {
        out.meshes.clear();
        out.error(std::string("cannot read mesh file: ") + e.what());
    }
    return out;
}
