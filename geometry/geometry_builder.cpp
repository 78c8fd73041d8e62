/*
 * Turns the parser's calls into the arrays of a Geometry, holding them as members until finish()
 * moves them out. Counted blocks pass through openBlock, roomForElement and closeBlock, which
 * share block_ to compare declared and given elements. Material statements are resolved against
 * the current table at once, while triangles wait as written until finish() can check them against
 * the last blocks. Faults go through error(), whose tally makes finish() return null, so parsing
 * can go on and report further faults.
 */
#include "geometry/geometry_builder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/file_number.h"
#include "geometry/textures.h"

namespace {

// Beyond this many faulty references in one file the rest are summed up in one line.
constexpr int ReferenceErrorsListed = 10;

// No block can hold more elements than the parser's stacks have room for, so reserving more
// would only waste memory on a count that cannot be met.
constexpr long long ReserveLimit = 10000;

std::string counted(long long n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

} // namespace

GeometryBuilder::GeometryBuilder(std::string fileName, Diagnostics& diagnostics)
    : fileName_(std::move(fileName)), diagnostics_(diagnostics) {}

// Every fault that must reject the file comes through here, because finish() tests errors_. The
// texture warning goes straight to the diagnostics and so leaves the Geometry loadable.
void GeometryBuilder::error(int line, const std::string& message) {
    ++errors_;
    diagnostics_.error(fileName_, line, message);
}

// Only a shortfall is reported here, at the line where the block started; a surplus was already
// reported by roomForElement. Resetting block_ clears the noun, so closing again does nothing.
void GeometryBuilder::closeBlock() {
    if (block_.noun != nullptr && block_.given < block_.declared)
        error(block_.line, std::to_string(block_.declared) + ' ' + block_.noun + " declared, " +
                               std::to_string(block_.given) + " given");
    block_ = OpenBlock{};
}

// The previous block is closed before the count is examined, so a refused count leaves no block
// open and roomForElement drops the elements that follow. A count of 2.7 opens a block of 2, while
// -1 is refused.
bool GeometryBuilder::openBlock(const char* noun, float count) {
    closeBlock();
    const std::optional<long long> n = truncatedInteger(count);
    if (!n || *n < 0) {
        error(line(), "invalid count " + numberText(count) + " of " + noun);
        return false;
    }
    block_ = OpenBlock{noun, *n, 0, line(), false};
    return true;
}

// Counts the element as given when it fits, so a caller must store it after a true result. With 2
// declared, the third element is reported at its own line and the fourth is dropped silently.
bool GeometryBuilder::roomForElement() {
    if (block_.noun == nullptr)
        return false; // the block's count was refused: its elements have nowhere to go
    if (block_.given < block_.declared) {
        ++block_.given;
        return true;
    }
    if (!block_.overflowReported) {
        error(line(), std::string("more ") + block_.noun + " than the " +
                          std::to_string(block_.declared) + " declared");
        block_.overflowReported = true;
    }
    return false;
}

void GeometryBuilder::vertexBlock(float count) {
    // A new block replaces the old vertices even when its count is refused.
    vertices_.clear();
    if (openBlock("vertices", count))
        vertices_.reserve(static_cast<std::size_t>(std::min(block_.declared, ReserveLimit)));
}

void GeometryBuilder::vertex(float x, float y, float z) {
    if (!roomForElement())
        return;
    vertices_.push_back(Vec3{x, y, z});
}

void GeometryBuilder::triangleBlock(float count) {
    // written_ and surfaces_ are cleared here and grow together in addTriangle, so the same
    // position in both means the same triangle; finish() relies on that.
    written_.clear();
    surfaces_.clear();
    if (openBlock("triangles", count)) {
        // Only a starting capacity: a declared 50000 reserves 10000, and the vectors can still
        // grow past it.
        const auto n = static_cast<std::size_t>(std::min(block_.declared, ReserveLimit));
        written_.reserve(n);
        surfaces_.reserve(n);
    }
}

void GeometryBuilder::addTriangle(float i, float j, float k, float material,
                                  const TriangleSurface& surface) {
    if (!roomForElement())
        return;
    // The indices stay floats so that a message can show them as written, and the line is kept
    // because line() has moved on by the time finish() checks them.
    written_.push_back(WrittenTriangle{{i, j, k}, material, line()});
    surfaces_.push_back(surface);
}

void GeometryBuilder::triangle(float i, float j, float k, float material) {
    addTriangle(i, j, k, material, TriangleSurface{}); // texture coordinates 0
}

void GeometryBuilder::texturedTriangle(float i, float j, float k, float material,
                                       const TriangleTextureCoordinates& c) {
    TriangleSurface surface;
    surface.s[0] = c.s0;
    surface.s[1] = c.s1;
    surface.s[2] = c.s2;
    surface.t[0] = c.t0;
    surface.t[1] = c.t1;
    surface.t[2] = c.t2;
    addTriangle(i, j, k, material, surface);
}

void GeometryBuilder::materialBlock(float count) {
    // Closing also leaves no counted block open, so a shortfall in the preceding vertex or
    // triangle block is reported now.
    closeBlock(); // a material block has statements, not a counted list of elements
    materials_.clear();
    hasMaterialBlock_ = true;
    // A refused count is the one error: the statements and triangles naming materials of
    // the block would otherwise each add one more.
    materialCountRefused_ = true;
    const std::optional<long long> n = truncatedInteger(count);
    if (!n || *n < 0) {
        error(line(), "invalid count " + numberText(count) + " of materials");
        return;
    }
    if (*n > MaterialLimit) {
        error(line(), std::to_string(*n) + " materials declared, more than the " +
                          std::to_string(MaterialLimit) + " a file may have");
        return;
    }
    // Cleared only once the count has passed both checks, so either early return leaves the block
    // refused.
    materialCountRefused_ = false;
    materials_.resize(static_cast<std::size_t>(*n)); // colour 0.8 grey, diffuse and specular 0
}

// Looks in the table as it stands now, so a statement before any material block finds it empty and
// is an error. The pointer lasts only until the next material block rebuilds the table; callers
// use it at once.
Material* GeometryBuilder::namedMaterial(float index, const char* statement) {
    const std::optional<long long> m = truncatedInteger(index);
    if (materialCountRefused_)
        return nullptr;
    // The empty optional is tested first because the other two comparisons dereference it. An
    // index of -0.5 truncates to 0 and names the first material.
    if (!m || *m < 0 || *m >= static_cast<long long>(materials_.size())) {
        error(line(),
              std::string(statement) + ": material " + numberText(index) + " out of range (" +
                  counted(static_cast<long long>(materials_.size()), "material", "materials") +
                  ")");
        return nullptr;
    }
    return &materials_[static_cast<std::size_t>(*m)];
}

void GeometryBuilder::texture(float material, std::string_view file) {
    Material* m = namedMaterial(material, "texture");
    if (m == nullptr)
        return;
    const std::string name(file);
    m->texture = loadTexture(name);
    // Textured whatever the load gave: drawing then shows the colour where there is no image.
    m->flags |= Material::Textured;
    // Neither a positive texture name nor TextureNotUploaded draws a warning.
    if (m->texture <= 0 && m->texture != TextureNotUploaded)
        diagnostics_.warning(fileName_, line(),
                             "texture \"" + name + "\"" + textureFailureText(m->texture));
}

void GeometryBuilder::color(float material, float r, float g, float b) {
    if (Material* m = namedMaterial(material, "color"))
        m->color = Vec3{r, g, b};
}

void GeometryBuilder::diffuse(float material, float r, float g, float b) {
    if (Material* m = namedMaterial(material, "diffuse"))
        m->diffuse = Vec3{r, g, b};
}

void GeometryBuilder::specular(float material, float r, float g, float b) {
    if (Material* m = namedMaterial(material, "specular"))
        m->specular = Vec3{r, g, b};
}

bool GeometryBuilder::checkReferences(const WrittenTriangle& t) {
    bool valid = true;
    // Marks the triangle invalid and counts the fault even when it is no longer listed, so
    // finish() can tell how many were held back.
    auto fault = [&](const std::string& message) {
        valid = false;
        if (referenceErrors_++ < ReferenceErrorsListed)
            error(t.line, message);
    };
    const auto vertexCount = static_cast<long long>(vertices_.size());
    for (float corner : t.corners) {
        const std::optional<long long> v = truncatedInteger(corner);
        if (!v || *v < 0 || *v >= vertexCount)
            fault("vertex index " + numberText(corner) + " out of range (" +
                  counted(vertexCount, "vertex", "vertices") + ")");
    }
    const auto materialCount = static_cast<long long>(materials_.size());
    const std::optional<long long> m = truncatedInteger(t.material);
    if (materialCountRefused_)
        valid = false; // said once, with the count
    else if (!hasMaterialBlock_)
        fault("material " + numberText(t.material) + " named, but the file has no materials");
    else if (!m || *m < 0 || *m >= materialCount)
        fault("material " + numberText(t.material) + " out of range (" +
              counted(materialCount, "material", "materials") + ")");
    return valid;
}

// Must run once, after the whole file: on success the arrays are moved out of the builder.
std::unique_ptr<Geometry> GeometryBuilder::finish() {
    closeBlock();
    bool valid = true;
    // checkReferences stands on the left of && so that it runs for every triangle, even after one
    // has failed; otherwise only the first bad triangle would be reported.
    for (const WrittenTriangle& t : written_)
        valid = checkReferences(t) && valid;
    if (referenceErrors_ > ReferenceErrorsListed)
        error(0, std::to_string(referenceErrors_ - ReferenceErrorsListed) +
                     " more indices out of range");
    if (!valid || errors_ > 0)
        return nullptr;

    auto geometry = std::make_unique<Geometry>();
    geometry->fileName = fileName_;
    geometry->vertices = std::move(vertices_);
    geometry->triangles.resize(written_.size());
    // The optionals can be dereferenced unchecked because checkReferences has accepted the same
    // numbers through the same truncation: a corner of 1.9 was checked as 1 and is stored as 1.
    for (std::size_t n = 0; n < written_.size(); ++n) {
        for (int k = 0; k < 3; ++k)
            geometry->triangles[n].indices[k] =
                static_cast<int>(*truncatedInteger(written_[n].corners[k]));
        // The surface's material index has been at its default until now; the written number lived
        // in written_.
        surfaces_[n].material = static_cast<int>(*truncatedInteger(written_[n].material));
    }
    geometry->surfaces = std::move(surfaces_);
    geometry->materials = std::move(materials_);
    return geometry;
}
