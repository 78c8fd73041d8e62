/*
 * Checks how the per-pair material tables grow as bodies are added, and what a model without
 * bodies reports. Entries are read at their defaults, overwritten, then read again after one more
 * body, so an entry lost or moved by growth shows up.
 */
#include "sim/contact_model.h"

#include <gtest/gtest.h>

namespace {

TEST(ContactModelTables, GrowthKeepsEveryEntry) {
    ContactModel model;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(model.addBody(nullptr, nullptr, 0), 0);
    }
    EXPECT_EQ(model.tableSize(), 20);
    for (int a = 0; a < 20; ++a) {
        for (int b = 0; b < 20; ++b) {
            // The diagonal pairs a body with itself, so its starting value is left unchecked.
            if (a != b) {
                EXPECT_EQ(model.materials.friction(a, b), 0.5f);
                EXPECT_EQ(model.materials.restitution(a, b), 0.5f);
            }
            // Distinct for each ordered pair: (3, 7) gets 307 and (7, 3) gets 703, so a transposed
            // copy fails. Restitution takes the negative, which exposes mixed-up tables.
            model.materials.friction(a, b) = a * 100.0f + b;
            model.materials.restitution(a, b) = -(a * 100.0f + b);
        }
    }
    // Changed after twenty bodies exist: only the row and column of body 20 may take these.
    model.materials.defaultFriction = 0.25f;
    model.materials.defaultRestitution = 0.75f;

    model.addBody(nullptr, nullptr, 1);
    EXPECT_EQ(model.tableSize(), 21);
    EXPECT_EQ(model.materials.friction.size(), 21);
    EXPECT_EQ(model.materials.restitution.size(), 21);
    for (int a = 0; a < 20; ++a) {
        for (int b = 0; b < 20; ++b) {
            EXPECT_EQ(model.materials.friction(a, b), a * 100.0f + b);
            EXPECT_EQ(model.materials.restitution(a, b), -(a * 100.0f + b));
        }
        EXPECT_EQ(model.materials.friction(20, a), 0.25f);
        EXPECT_EQ(model.materials.friction(a, 20), 0.25f);
        EXPECT_EQ(model.materials.restitution(20, a), 0.75f);
        EXPECT_EQ(model.materials.restitution(a, 20), 0.75f);
    }
}

// An entry holds the default of the later of its bodies until written; the two entries of a
// pair are written apart.
TEST(ContactModelTables, EntriesStartAtTheLaterBodysDefault) {
    PairTable t;
    for (float value : {1.0f, 2.0f, 3.0f})
        t.addBody(value);
    EXPECT_EQ(t(0, 1), 2.0f);
    EXPECT_EQ(t(2, 0), 3.0f);
    t(2, 1) = 7.0f;
    const PairTable& view = t;
    EXPECT_EQ(view(2, 1), 7.0f);
    // Still body 2's default, though (2, 1) now holds 7.
    EXPECT_EQ(view(1, 2), 3.0f);
    const float read = t(0, 2);
    EXPECT_EQ(read, 3.0f);
    t.addBody(4.0f);
    EXPECT_EQ(t(3, 2), 4.0f);
    EXPECT_EQ(t(2, 1), 7.0f);
}

TEST(ContactModelBase, FindsNothing) {
    ContactModel model;
    EXPECT_EQ(model.detectContacts(), DetectAccept);
    EXPECT_EQ(model.contactCount(), 0);
}

} // namespace
