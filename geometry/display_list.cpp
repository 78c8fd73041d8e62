#include "geometry/display_list.h"

#include <epoxy/gl.h>

#include "geometry/geometry.h"
#include "gl/gl_backend.h"

namespace {

// Read where a broken file left the material index or the vertex indices outside their arrays:
// such a triangle is drawn in the default colour, or not at all.
const Material defaultMaterial;

const Material& materialOf(const Geometry& g, int triangle) {
    if (triangle >= static_cast<int>(g.surfaces.size()))
        return defaultMaterial;
    int index = g.surfaces[triangle].material;
    if (index < 0 || index >= g.materialCount())
        return defaultMaterial;
    return g.materials[index];
}

bool cornersValid(const Geometry& g, const Triangle& t) {
    for (int index : t.indices)
        if (index < 0 || index >= g.vertexCount())
            return false;
    return true;
}

// A texture that failed to load keeps its failure value (0 or -1) as its name; binding 0 lets
// the triangle show its colour instead of binding a name that is no texture.
GLuint textureName(const Material& m) {
    if (m.texture <= 0 || !glIsTexture(static_cast<GLuint>(m.texture)))
        return 0;
    return static_cast<GLuint>(m.texture);
}

void vertex(const Vec3& p) {
    glVertex3f(p.x, p.y, p.z);
}

} // namespace

void compileDisplayList(Geometry* geometry) {
    if (geometry == nullptr || !glContextCurrent())
        return;
    Geometry::releaseDisplayList = &releaseDisplayList;
    if (geometry->displayList != 0) {
        releaseDisplayList(geometry->displayList);
        geometry->displayList = 0;
    }
    geometry->displayList = glGenLists(1);
    if (geometry->displayList == 0)
        return;
    glNewList(geometry->displayList, GL_COMPILE);
    // Consecutive triangles that share the texture state are one primitive: a texture switch
    // between every plain triangle made each one a draw of its own, and the software renderer
    // spent most of a frame validating state. Each triangle still gets its colour, normal and
    // corners in file order, and the texture state it had, so the picture is the same.
    enum class Run { None, Plain, Textured };
    Run run = Run::None;
    GLuint bound = 0;
    const auto end = [&run] {
        if (run == Run::None)
            return;
        glEnd();
        if (run == Run::Plain)
            glEnable(GL_TEXTURE_2D);
        run = Run::None;
    };
    for (int i = 0; i < geometry->triangleCount(); ++i) {
        const Triangle& t = geometry->triangles[i];
        if (!cornersValid(*geometry, t))
            continue;
        const Material& m = materialOf(*geometry, i);
        if (m.textured()) {
            const GLuint name = textureName(m);
            if (run != Run::Textured || name != bound) {
                end();
                glBindTexture(GL_TEXTURE_2D, name);
                bound = name;
                glBegin(GL_TRIANGLES);
                run = Run::Textured;
            }
            const TriangleSurface& s = geometry->surfaces[i]; // exists: materialOf found it
            glColor3f(m.color.x, m.color.y, m.color.z);
            glNormal3f(t.normal.x, t.normal.y, t.normal.z);
            for (int k = 0; k < 3; ++k) {
                glTexCoord2f(s.s[k], s.t[k]);
                vertex(geometry->vertices[t.indices[k]]);
            }
        } else {
            if (run != Run::Plain) {
                end();
                glDisable(GL_TEXTURE_2D);
                glBegin(GL_TRIANGLES);
                run = Run::Plain;
            }
            glColor3f(m.color.x, m.color.y, m.color.z);
            glNormal3f(t.normal.x, t.normal.y, t.normal.z);
            for (int k = 0; k < 3; ++k)
                vertex(geometry->vertices[t.indices[k]]);
        }
    }
    end();
    glEndList();
}

void callDisplayList(const Geometry* geometry) {
    if (geometry != nullptr && geometry->displayList != 0 && glContextCurrent())
        glCallList(geometry->displayList);
}

void releaseDisplayList(unsigned list) {
    if (list != 0 && glContextCurrent())
        glDeleteLists(list, 1);
}
