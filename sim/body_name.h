#pragma once

#include <string>

class RigidBody;

// How warnings name a body: "body 3 ("crate.geo")", with every file of its pieces.
std::string bodyName(const RigidBody& body);
