#pragma once

#include <string>

class Simulation;

// The scene numbers of the bodies whose state stopped being finite ("2, 5"), empty when every
// body's motion is still usable. A run that ends with any such body has failed, whatever it
// wrote.
std::string nonFiniteBodies(const Simulation& simulation);

// What a run reports about the bodies of nonFiniteBodies.
std::string nonFiniteMessage(const std::string& bodies);
