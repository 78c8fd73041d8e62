/*
 * Checks that the pair tables keep their entries as bodies are added, and that the base model
 * accepts a state without finding contacts. Bodies come first, since adding one sizes both tables
 * and fills its pairs from the current defaults.
 */
#include "sim/contact_model.h"

#include <gtest/gtest.h>

namespace {

TEST(ContactModelTables, GrowthKeepsEveryEntry) {
    ContactModel model;
    EXPECT_EQ(model.tableCapacity(), 0);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(model.addBody(nullptr, nullptr, 0), 0);
    }
    EXPECT_EQ(model.tableSize(), 20);
    EXPECT_EQ(model.tableCapacity(), 20);
    for (int a = 0; a < 20; ++a) {
        for (int b = 0; b < 20; ++b) {
            if (a != b) {
                EXPECT_EQ(model.friction(a, b), 0.5f);
                EXPECT_EQ(model.restitution(a, b), 0.5f);
            }
            // Distinct for each ordered pair, (3, 7) giving 307 and (7, 3) giving 703, and negated
            // for restitution, so a moved, transposed or swapped entry shows.
            model.friction(a, b) = a * 100.0f + b;
            model.restitution(a, b) = -(a * 100.0f + b);
        }
    }
    // Only pairs made from here on take these; the 400 entries written above must survive.
    model.defaultFriction = 0.25f;
    model.defaultRestitution = 0.75f;

    model.addBody(nullptr, nullptr, 1);
    EXPECT_EQ(model.tableSize(), 21);
    EXPECT_EQ(model.tableCapacity(), 40);
    EXPECT_EQ(model.restitution.capacity, 40);
    for (int a = 0; a < 20; ++a) {
        for (int b = 0; b < 20; ++b) {
            EXPECT_EQ(model.friction(a, b), a * 100.0f + b);
            EXPECT_EQ(model.restitution(a, b), -(a * 100.0f + b));
        }
        EXPECT_EQ(model.friction(20, a), 0.25f);
        EXPECT_EQ(model.friction(a, 20), 0.25f);
        EXPECT_EQ(model.restitution(20, a), 0.75f);
        EXPECT_EQ(model.restitution(a, 20), 0.75f);
    }
}

TEST(ContactModelTables, EnsureGrowsInStepsOfTwenty) {
    PairTable t;
    t.ensure(1);
    EXPECT_EQ(t.capacity, 20);
    t(19, 19) = 3;
    t.ensure(20);
    EXPECT_EQ(t.capacity, 20);
    // Capacity rounds up to a multiple of 20, so 45 gives 60, passing over 40.
    t.ensure(45);
    EXPECT_EQ(t.capacity, 60);
    EXPECT_EQ(t(19, 19), 3.0f);
    EXPECT_EQ(t(59, 59), 0.0f);
}

TEST(ContactModelBase, FindsNothing) {
    ContactModel model;
    EXPECT_EQ(model.detectContacts(), DetectAccept);
    EXPECT_EQ(model.contactCount(), 0);
}

} // namespace
