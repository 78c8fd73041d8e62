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
    for (int i = 0; i < geometry->triangleCount(); ++i) {
        const Triangle& t = geometry->triangles[i];
        if (!cornersValid(*geometry, t))
            continue;
        const Material& m = materialOf(*geometry, i);
        glColor3f(m.color.x, m.color.y, m.color.z);
        glNormal3f(t.normal.x, t.normal.y, t.normal.z);
        if (m.textured()) {
            const TriangleSurface& s = geometry->surfaces[i]; // exists: materialOf found it
            glBindTexture(GL_TEXTURE_2D, textureName(m));
            glBegin(GL_TRIANGLES);
            for (int k = 0; k < 3; ++k) {
                glTexCoord2f(s.s[k], s.t[k]);
                vertex(geometry->vertices[t.indices[k]]);
            }
            glEnd();
        } else {
            glDisable(GL_TEXTURE_2D);
            glBegin(GL_TRIANGLES);
            for (int k = 0; k < 3; ++k)
                vertex(geometry->vertices[t.indices[k]]);
            glEnd();
            glEnable(GL_TEXTURE_2D);
        }
    }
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
