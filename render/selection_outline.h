#pragma once

class RigidBody;

// The selected body's edges, thick and bright, over its own faces and over anything in front
// of it, so that a body inside a pile still shows where it is. World coordinates under the
// view.
void drawSelectionOutline(const RigidBody& body);
