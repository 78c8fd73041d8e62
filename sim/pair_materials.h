#pragma once

#include "sim/pair_table.h"

// The coefficients contacts between two bodies obey, by the bodies' scene indices: what the
// scene wrote for the pair, else the defaults in force when the later of the two was added.
struct PairMaterials {
    // One more body: its pairs with every earlier body take the defaults now in force.
    void addBody() {
        friction.addBody(defaultFriction);
        restitution.addBody(defaultRestitution);
    }

    PairTable friction;
    PairTable restitution;
    float defaultFriction = 0.5f;
    float defaultRestitution = 0.5f;
};
