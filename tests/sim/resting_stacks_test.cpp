// Stacks that statics says stand come to rest, whatever their shape, frame length and unit, and
// those it says fall still fall. A body at rest keeps its centre within a millimetre over a
// whole second: friction must hold every contact a neighbour's impulse set slipping, and take
// back the way it slipped, not only stop the slip of the contacts that approach.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/contact_scene.h"

namespace {

constexpr float kGap = 0.0005f; // m, each cube placed this far above what it rests on

// Centres of unit cubes, m, z up, the floor's top at z = 0.
using Layout = std::function<std::vector<Vec3>()>;

std::vector<Vec3> pyramid() {
    std::vector<Vec3> c;
    for (int layer = 0; layer < 4; ++layer) {
        const int n = 4 - layer;
        for (int k = 0; k < n; ++k)
            c.push_back({(k - (n - 1) * 0.5f) * 1.02f, 0.0f, 0.5f + layer * (1.0f + kGap) + kGap});
    }
    return c;
}

// Ten cubes, each layer shifted by `share` of a side from the one below. The cubes above the
// lowest have their centre of mass 5 shifts off its middle, so up to 10 % they stand.
Layout tower(float share) {
    return [share] {
        std::vector<Vec3> c;
        for (int i = 0; i < 10; ++i)
            c.push_back({i * share, 0.0f, 0.5f + i * (1.0f + kGap) + kGap});
        return c;
    };
}

// A cube across two that stand 0.1 m apart, its centre `offCentre` from the gap's middle.
Layout across(float offCentre) {
    return [offCentre] {
        return std::vector<Vec3>{{-0.55f, 0.0f, 0.5f + kGap},
                                 {0.55f, 0.0f, 0.5f + kGap},
                                 {offCentre, 0.0f, 1.5f + 2 * kGap}};
    };
}

struct Case {
    const char* name;
    Layout layout;
    bool stands;
};

const Case kCases[] = {
    {"pyramid 4-3-2-1", pyramid, true},
    {"tower offset 1 %", tower(0.01f), true},
    {"tower offset 8 %", tower(0.08f), true},
    {"cube across two, centred", across(0.0f), true},
    {"cube across two, 0.3 m off the middle", across(0.3f), true},
    {"tower offset 12 %", tower(0.12f), false},
};

struct Setting {
    float frame; // s
    float scale; // the scene's length unit is 1/scale m
};

std::string settingName(const testing::TestParamInfo<Setting>& info) {
    const Setting& s = info.param;
    const std::string unit = s.scale == 1.0f  ? "Metres"
                             : s.scale > 1.0f ? "Millimetres"
                                              : "Hectometres";
    return unit + "Frame" + std::to_string(static_cast<int>(std::lround(s.frame * 1000.0f))) + "ms";
}

// The largest distance any of `bodies` strays from where it starts, per axis (m), while the
// scene runs on for `seconds`.
float largestStray(ContactScene& s, const std::vector<RigidBody*>& bodies, float seconds) {
    std::vector<Vec3> lo, hi;
    for (const RigidBody* b : bodies)
        lo.push_back(b->current->position), hi.push_back(b->current->position);
    for (float t = 0; t < seconds; t += s.frame) {
        s.sim->advance(s.frame);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Vec3& p = bodies[i]->current->position;
            lo[i] = {std::min(lo[i].x, p.x), std::min(lo[i].y, p.y), std::min(lo[i].z, p.z)};
            hi[i] = {std::max(hi[i].x, p.x), std::max(hi[i].y, p.y), std::max(hi[i].z, p.z)};
        }
    }
    float most = 0.0f;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        most = std::max({most, hi[i].x - lo[i].x, hi[i].y - lo[i].y, hi[i].z - lo[i].z});
    return most;
}

ContactScene sceneOf(const Setting& setting, const Layout& layout, std::vector<RigidBody*>* cubes) {
    ContactScene s(setting.scale);
    s.frame = setting.frame;
    for (Vec3 c : layout()) {
        vec3Scale(&c, &c, setting.scale);
        cubes->push_back(s.cube(c, 0.0f, {0, 0, 1}, 1.0f, setting.scale));
    }
    return s;
}

class RestingStacks : public testing::TestWithParam<Setting> {};

TEST_P(RestingStacks, ThoseThatStandComeToRestAndThoseThatFallFall) {
    const Setting setting = GetParam();
    const float mm = 0.001f * setting.scale;
    for (const Case& k : kCases) {
        std::vector<RigidBody*> cubes;
        ContactScene s = sceneOf(setting, k.layout, &cubes);
        const float top = cubes.back()->current->position.z;
        // Placed at rest, the last impact is the first touch: within 10 s of it, every centre
        // keeps within 1 mm over a whole second.
        float stray = 0.0f;
        int second = 0;
        for (; second < 10; ++second) {
            stray = largestStray(s, cubes, 1.0f);
            if (stray <= mm)
                break;
        }
        const float drop = (top - cubes.back()->current->position.z) / setting.scale;
        if (k.stands) {
            EXPECT_LE(stray, mm) << k.name << ": still moves " << stray / mm
                                 << " mm in the second from " << std::min(second, 9) << " s";
            EXPECT_LT(drop, 0.01f) << k.name;
        } else {
            EXPECT_GT(drop, 1.0f) << k.name << ": its top cube fell only " << drop << " m";
        }
    }
}

// A pile at rest does not creep while a cube falls onto it from 3 m: it meets the pile at
// about 0.78 s.
TEST_P(RestingStacks, APileDoesNotCreepBeforeItIsStruck) {
    const Setting setting = GetParam();
    const float mm = 0.001f * setting.scale;
    std::vector<RigidBody*> pile;
    ContactScene s = sceneOf(setting, across(0.0f), &pile);
    Vec3 above{0.1f * setting.scale, 0.0f, 5.5f * setting.scale};
    const RigidBody* falling = s.cube(above, 0.0f, {0, 0, 1}, 1.0f, setting.scale);
    s.run(0.25f); // the placing gaps close
    // Under 1 mm/s over the half second before the strike.
    EXPECT_LE(largestStray(s, pile, 0.5f), 0.5f * mm);
    EXPECT_GT(falling->current->position.z, pile.back()->current->position.z + setting.scale);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, RestingStacks,
                         testing::Values(Setting{0.001f, 1.0f}, Setting{0.01f, 1.0f},
                                         Setting{kFrame, 1.0f}, Setting{0.01f, 1000.0f},
                                         Setting{kFrame, 0.01f}),
                         settingName);

} // namespace
