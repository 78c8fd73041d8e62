#pragma once

#include <string>

namespace Assimp {
class Importer;
}

// Leaves `importer` with only the readers that claim `extension`, so that a file goes to the
// reader its name asks for and never to one that recognised its contents. False when no reader
// claims it.
bool keepOnlyReadersFor(Assimp::Importer& importer, const std::string& extension);
