#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB picture, rows top first.
struct SampleTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Warm wood-like rings.
SampleTexture makeWoodTexture(int size);
// A two-colour checker board of `cells` x `cells` squares.
SampleTexture makeCheckerTexture(int size, int cells);

bool writeTiff(const std::string& path, const SampleTexture& texture);
bool writePng(const std::string& path, const SampleTexture& texture);
