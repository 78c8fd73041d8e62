#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stand-ins for image files, served through texture loading's image reader; every other name
// still reaches the real image library. Every open is counted by name.
struct FakeImage {
    int width = 1;
    int height = 1;
    int numSamples = 3;
    int sampleType = 0;
    std::vector<std::uint8_t> pixels; // width x height x numSamples, top row first
    bool beginFails = false;
    bool readFails = false;
    const char* missingParameter = nullptr; // this parameter cannot be read
};

// Puts the counting reader in place (or back to the library's own functions).
void installFakeImages();
void removeFakeImages();

void addFakeImage(const std::string& name, FakeImage image);
// Opens of this name, fake or real, successful or not.
int opensOf(const std::string& name);
// Handles opened, fake or real, and not closed yet.
int handlesOpen();
