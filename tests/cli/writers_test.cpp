/*
 * Checks the CSV, JSON and text writers against a small simulation whose masses, sizes and
 * positions are known. The TwoBodies fixture builds it afresh for every test, so one test may
 * advance it or rename a piece without affecting the others. CSV output goes through a temporary
 * file and is split into fields, while JSON and text are returned directly. Numbers are mostly
 * compared exactly, since the output has to read back as the same floats.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/csv_writer.h"
#include "cli/info_json.h"
#include "cli/info_text.h"
#include "sim/simulation.h"
#include "tests/sim/meshes.h"

namespace {

// A fixed slab and a free 1 x 2 x 4 box of mass 2 centred at (0, 0, 3), named like files.
class TwoBodies : public testing::Test {
  protected:
    // The order of the add calls matters: the floor becomes body 0 and the box body 1, and the
    // tests use these indices. A mass of 0 makes the floor a fixed body.
    TwoBodies() {
        sim.maxStep = 0.005f;
        sim.contactModel->materials.defaultFriction = 0.3f;
        add(box({-5, -5, -1}, {5, 5, 0}), "floor.geo", 0.0f);
        add(box({-0.5f, -1, 1}, {0.5f, 1, 5}), "tall box.geo", 2.0f);
        // The shortest text that reads back as this float is 0.03333333, a digit shorter than
        // written here.
        display.frameInterval = 0.033333331f;
        Light light;
        light.ambient = {0.2f, 0.2f, 0.2f};
        light.diffuse = {0.8f, 0.8f, 0.8f};
        light.position[2] = 10;
        light.position[3] = 1;
        display.lights.push_back(light);
    }

    void add(std::unique_ptr<Geometry> piece, const char* file, float mass) {
        piece->fileName = file;
        auto pieces = std::make_unique<GeometryList>();
        pieces->append(std::move(piece));
        auto body = std::make_unique<RigidBody>(sim.contactModel.get(), std::move(pieces), mass);
        // Taken before addBody, so the count is the index the body is about to get.
        body->sceneIndex = sim.bodyCount();
        sim.addBody(std::move(body));
    }

    Simulation sim;
    DisplaySettings display;
};

// Splits at every comma and knows no quoting, which is enough for rows of numbers. An empty field
// at the end of a line would be dropped.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) {
            fields.push_back(cell);
        }
        rows.push_back(fields);
    }
    return rows;
}

std::string written(const std::function<void(std::FILE*)>& write) {
    std::FILE* file = std::tmpfile();
    write(file);
    // A stream must be repositioned between writing and reading, and the text starts at the
    // beginning.
    std::rewind(file);
    std::string text;
    // An int, so that EOF stays distinct from the byte 0xff.
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return text;
}

TEST_F(TwoBodies, CsvRowsHoldEveryBodysStateExactly) {
    std::string text = written([&](std::FILE* file) {
        CsvWriter csv(file);
        csv.writeHeader();
        for (int frame = 1; frame <= 3; ++frame) {
            sim.advance(0.033f);
            csv.writeFrame(0.033f * frame, sim);
        }
        EXPECT_TRUE(csv.finish());
    });
    const auto rows = csvRows(text);
    // One header, then a row for each of the 2 bodies in each of 3 frames: 7 rows.
    ASSERT_EQ(rows.size(), 1u + 3 * 2);
    EXPECT_EQ(text.substr(0, text.find('\n')), "time,body,x,y,z,qw,qx,qy,qz,vx,vy,vz,wx,wy,wz");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 15u) << i;
        EXPECT_EQ(rows[i][1], std::to_string((i - 1) % 2));
    }
    // Frame 3 starts after the header and two frames of two rows, at 1 + 2 * 2 = 5. Row 5 is the
    // floor and row 6 the box.
    EXPECT_EQ(rows[5][0], "0.099");
    // The last frame's values read back as the very floats of the box's state.
    const BodyState& s = *sim.entries[1].body->current;
    // In the order of the header's columns after time and body, with the quaternion's w first.
    const float expected[13] = {s.position.x,       s.position.y,        s.position.z,
                                s.orientation[0],   s.orientation[1],    s.orientation[2],
                                s.orientation[3],   s.velocity.x,        s.velocity.y,
                                s.velocity.z,       s.angularVelocity.x, s.angularVelocity.y,
                                s.angularVelocity.z};
    for (int k = 0; k < 13; ++k) {
        EXPECT_EQ(std::stof(rows[6][2 + k]), expected[k]) << rows[0][2 + k];
    }
    EXPECT_LT(s.position.z, 3.0f); // it has been falling
}

TEST_F(TwoBodies, CsvReportsAFailedWrite) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) {
        GTEST_SKIP() << "no /dev/full";
    }
    CsvWriter csv(full);
    csv.writeHeader();
    csv.writeFrame(0.0f, sim);
    // Output this short can sit in the stream's buffer, so the error may not show until it is
    // flushed; that is why the result of finish() counts.
    EXPECT_FALSE(csv.finish());
    std::fclose(full);
}

TEST_F(TwoBodies, JsonHoldsSettingsAndBodiesInSceneOrder) {
    sim.advance(0.5f); // reports the initial position, not where the box has got to
    const auto doc = infoJson(sim, display);
    const auto& settings = doc.at("settings");
    EXPECT_EQ(settings.at("gravity"), nlohmann::ordered_json::parse("[0, 0, -9.8]"));
    // Comparing the text catches a float that was merely widened to double, which would print as
    // 0.004999999888241291.
    EXPECT_EQ(settings.at("maxStep").dump(), "0.005");
    // The shortest text that reads back as the very float.
    EXPECT_EQ(settings.at("frameInterval").dump(), "0.03333333");
    EXPECT_EQ(settings.at("frameInterval").get<float>(), 0.033333331f);
    EXPECT_EQ(settings.at("defaultFriction").dump(), "0.3");
    EXPECT_EQ(settings.at("defaultRestitution").dump(), "0.5");
    EXPECT_EQ(settings.at("tolerance").dump(), "0.001");
    ASSERT_EQ(settings.at("lights").size(), 1u);
    EXPECT_EQ(settings.at("lights")[0].at("position").dump(), "[0.0,0.0,10.0,1.0]");

    const auto& bodies = doc.at("bodies");
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0].at("index"), 0);
    EXPECT_EQ(bodies[0].at("fixed"), true);
    EXPECT_EQ(bodies[0].at("mass"), 0.0);
    EXPECT_EQ(bodies[1].at("index"), 1);
    EXPECT_EQ(bodies[1].at("fixed"), false);
    EXPECT_EQ(bodies[1].at("mass"), 2.0);
    const auto& position = bodies[1].at("position");
    EXPECT_NEAR(position[0].get<double>(), 0.0, 1e-6);
    EXPECT_NEAR(position[2].get<double>(), 3.0, 1e-6);
    // A 1 x 2 x 4 box of 2 kg: m (b^2 + c^2) / 12 about each axis, nothing off the diagonal.
    const auto& inertia = bodies[1].at("inertia");
    ASSERT_EQ(inertia.size(), 3u);
    // With sides 1, 2 and 4 this gives about 3.33, 2.83 and 0.83.
    const double diagonal[3] = {2 * (4 + 16) / 12.0, 2 * (1 + 16) / 12.0, 2 * (1 + 4) / 12.0};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(inertia[r][c].get<double>(), r == c ? diagonal[r] : 0.0, 1e-4);
        }
    }
    const auto& pieces = bodies[1].at("pieces");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].at("file"), "tall box.geo");
    // A box has 8 corners, and its 6 faces make 2 triangles each.
    EXPECT_EQ(pieces[0].at("vertices"), 8);
    EXPECT_EQ(pieces[0].at("triangles"), 12);
}

TEST_F(TwoBodies, JsonTextSurvivesFileNamesThatAreNotUtf8) {
    // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump() throws on such a string
    // unless given another error handler.
    sim.entries[1].body->pieces->operator[](0)->fileName = "bad\xff.geo";
    std::string text;
    ASSERT_NO_THROW(text = infoJsonText(sim, display));
    EXPECT_NE(nlohmann::json::parse(text).at("bodies")[1].at("pieces")[0].at("file"), "");
}

TEST_F(TwoBodies, TextNamesEveryBodyAndPiece) {
    const std::string text = infoText(sim, display);
    EXPECT_NE(text.find("body 0 (fixed)"), std::string::npos) << text;
    // The line break right after the number shows that the free body is not marked as fixed.
    EXPECT_NE(text.find("body 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("tall box.geo: 8 vertices, 12 triangles"), std::string::npos) << text;
    EXPECT_NE(text.find("maxStep"), std::string::npos) << text;
}

} // namespace
