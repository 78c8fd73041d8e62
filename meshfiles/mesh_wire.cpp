/*
 * Turns an import result into one flat byte string and back. The writer appends fixed-size values
 * as raw memory and puts a 32-bit count before each string or list; the reader takes them off the
 * front of a shrinking view in the same order. There are no field tags, so encodeImport and
 * decodeImport must change together, field for field. The first read that fails makes decodeImport
 * return nothing, never a partly filled result.
 */
#include "meshfiles/mesh_wire.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t Magic = 0x4b4d4931; // "KMI1"

class Writer {
  public:
    void u32(std::uint32_t v) { raw(&v, sizeof v); }
    void u8(bool v) { out_.push_back(v ? 1 : 0); }
    void text(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        out_ += s;
    }
    void vec(const Vec3& v) {
        const float f[3] = {v.x, v.y, v.z};
        raw(f, sizeof f);
    }
    // Copies the elements' memory as it stands, so T must be trivially copyable and hold no
    // pointers.
    template <typename T> void array(const std::vector<T>& items) {
        u32(static_cast<std::uint32_t>(items.size()));
        raw(items.data(), items.size() * sizeof(T));
    }
    std::string take() { return std::move(out_); }

  private:
    void raw(const void* p, std::size_t n) {
        if (n > 0)
            out_.append(static_cast<const char*>(p), n);
    }
    std::string out_;
};

class Reader {
  public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool u32(std::uint32_t& v) { return raw(&v, sizeof v); }
    bool u8(bool& v) {
        // Only 0 and 1 are valid flags; another byte means the stream is damaged or out of step.
        if (rest_.empty() || static_cast<unsigned char>(rest_[0]) > 1)
            return false;
        v = rest_[0] == 1;
        rest_.remove_prefix(1);
        return true;
    }
    bool text(std::string& s) {
        std::uint32_t n = 0;
        if (!u32(n) || n > rest_.size())
            return false;
        s.assign(rest_.substr(0, n));
        rest_.remove_prefix(n);
        return true;
    }
    bool vec(Vec3& v) {
        float f[3];
        if (!raw(f, sizeof f))
            return false;
        v = Vec3{f[0], f[1], f[2]};
        return true;
    }
    template <typename T> bool array(std::vector<T>& items) {
        std::uint32_t n = 0;
        // Counted against what is left before anything is allocated.
        if (!u32(n) || n > rest_.size() / sizeof(T))
            return false;
        items.resize(n);
        return raw(items.data(), n * sizeof(T));
    }
    bool done() const { return rest_.empty(); }

  private:
    bool raw(void* p, std::size_t n) {
        if (n > rest_.size())
            return false;
        if (n == 0)
            return true; // an empty array has no storage to copy to
        std::memcpy(p, rest_.data(), n);
        rest_.remove_prefix(n);
        return true;
    }
    // A view of the caller's bytes, which must outlive the reader; what is read is copied out, so
    // the results don't depend on them.
    std::string_view rest_;
};

bool cornersInRange(const ImportedMesh& mesh) {
    // Signed and wider than int, so a negative index compares correctly. With 4 vertices, 0 to 3
    // pass; with none, every index fails.
    const auto count = static_cast<long long>(mesh.vertices.size());
    for (const auto& c : mesh.corners)
        for (int i : c)
            if (i < 0 || i >= count)
                return false;
    return true;
}

} // namespace

std::string encodeImport(const ImportedMeshes& meshes) {
    Writer w;
    w.u32(Magic);
    w.u32(static_cast<std::uint32_t>(meshes.messages.size()));
    for (const ImportMessage& m : meshes.messages) {
        w.u8(m.error);
        w.text(m.text);
    }
    w.u32(static_cast<std::uint32_t>(meshes.filesRead.size()));
    for (const std::string& file : meshes.filesRead)
        w.text(file);
    w.u32(static_cast<std::uint32_t>(meshes.meshes.size()));
    for (const ImportedMesh& mesh : meshes.meshes) {
        w.text(mesh.name);
        w.array(mesh.vertices);
        w.array(mesh.corners);
        w.array(mesh.textureCoordinates);
        const ImportedMaterial& m = mesh.material;
        w.u8(m.hasColour);
        w.vec(m.colour);
        w.u8(m.hasSpecular);
        w.vec(m.specular);
        w.text(m.texture);
    }
    w.u32(Magic);
    return w.take();
}

std::optional<ImportedMeshes> decodeImport(std::string_view bytes) {
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices cross as three floats");
    Reader r(bytes);
    ImportedMeshes result;
    std::uint32_t magic = 0, count = 0;
    // Each counted item takes at least one byte, so a count above the whole input's size cannot be
    // genuine and is refused before the resize.
    if (!r.u32(magic) || magic != Magic || !r.u32(count) || count > bytes.size())
        return std::nullopt;
    result.messages.resize(count);
    for (ImportMessage& m : result.messages)
        if (!r.u8(m.error) || !r.text(m.text))
            return std::nullopt;
    if (!r.u32(count) || count > bytes.size())
        return std::nullopt;
    result.filesRead.resize(count);
    for (std::string& file : result.filesRead)
        if (!r.text(file))
            return std::nullopt;
    if (!r.u32(count) || count > bytes.size())
        return std::nullopt;
    result.meshes.resize(count);
    for (ImportedMesh& mesh : result.meshes) {
        ImportedMaterial& m = mesh.material;
        if (!r.text(mesh.name) || !r.array(mesh.vertices) || !r.array(mesh.corners) ||
            !r.array(mesh.textureCoordinates) || !r.u8(m.hasColour) || !r.vec(m.colour) ||
            !r.u8(m.hasSpecular) || !r.vec(m.specular) || !r.text(m.texture))
            return std::nullopt;
        // Texture coordinates are either absent or six entries for each entry in corners: 2
        // entries there need 0 or 12.
        const bool uvFit = mesh.textureCoordinates.empty() ||
                           mesh.textureCoordinates.size() == 6 * mesh.corners.size();
        if (!uvFit || !cornersInRange(mesh))
            return std::nullopt;
    }
    // The closing mark must be the last thing in the input, so both a shortened answer and one
    // with extra bytes after it are refused.
    if (!r.u32(magic) || magic != Magic || !r.done())
        return std::nullopt;
    return result;
}
