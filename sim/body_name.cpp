/*
 * Joins the pieces' quoted file names with commas; body 3 without pieces gives "body 3 ()".
 */
#include "sim/body_name.h"

#include "geometry/geometry_list.h"
#include "sim/rigid_body.h"

std::string bodyName(const RigidBody& body) {
    std::string files;
    for (const auto& piece : *body.pieces)
        files += (files.empty() ? "\"" : ", \"") + piece->fileName + '"';
    return "body " + std::to_string(body.sceneIndex) + " (" + files + ")";
}
