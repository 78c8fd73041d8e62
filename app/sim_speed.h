#pragma once

#include <string>

// How fast the simulation is asked to run, as a power of two of real time: + doubles it and -
// halves it, from 1/16 to 16 times. It is a target: each timer tick advances the frame
// interval times the factor, and the real-time factor shows what the machine reached.
class SimulationSpeed {
  public:
    static constexpr int SlowestExponent = -4; // 1/16
    static constexpr int FastestExponent = 4;  // 16

    // False, and nothing changed, at the end of the range.
    bool faster();
    bool slower();
    double factor() const;
    int exponent() const { return exponent_; }
    // "1x", "4x", "1/8x".
    std::string text() const;

  private:
    int exponent_ = 0;
};
