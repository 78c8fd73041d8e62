/*
 * Gathers the sceneIndex of each entry whose body carries the NonFiniteState fault, in entry
 * order, and words the failure message around that list; other faults are passed over.
 */
#include "sim/finite_state.h"

#include "sim/simulation.h"

std::string nonFiniteBodies(const Simulation& simulation) {
    std::string list;
    for (const BodyEntry& entry : simulation.entries) {
        if (entry.body->fault == BodyFault::NonFiniteState) {
            list += (list.empty() ? "" : ", ") + std::to_string(entry.body->sceneIndex);
        }
    }
    return list;
}

std::string nonFiniteMessage(const std::string& bodies) {
    return "the state of body " + bodies + " stopped being finite; the motion is not usable";
}
