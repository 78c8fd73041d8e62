#pragma once

class RigidBody;

// The body's triangles as plain vertices at its accepted state, without materials, normals or
// textures, for marks drawn in a colour of their own (outlines, shadows). World coordinates
// under the current modelview matrix.
void drawBodyTriangles(const RigidBody& body);
