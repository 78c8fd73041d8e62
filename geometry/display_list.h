#pragma once

class Geometry;

// Compiles the Geometry's triangles into a new display list (flat-shaded, one colour and one
// normal per triangle, textured where the material says so) and records its name. A list the
// Geometry had before is deleted, and so is the list of a Geometry that is destroyed; both need
// the context that compiled them current. Without a current context nothing is compiled and the
// Geometry keeps no list.
void compileDisplayList(Geometry* geometry);

// Executes the Geometry's display list; nothing when it has none.
void callDisplayList(const Geometry* geometry);

// Deletes a display list of the current context; nothing without one, since a list goes with
// its context.
void releaseDisplayList(unsigned list);
