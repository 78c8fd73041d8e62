#pragma once

#include <string>

// The files this process has read as inputs (scenes, geometry and mesh files, the files a mesh
// file names, textures), known by identity (device, inode and time of last change, so that an
// inode the system hands out again after a file was removed is not mistaken for it), so that no
// output of the run is written over one of them under whatever name it is given.

// Notes an input by its path (links followed); a path that cannot be looked at is not noted.
void noteInputFile(const std::string& path);

// The name an input was read under when `path` names that same file; empty otherwise (also
// when nothing exists at `path` yet).
std::string inputFileNamedBy(const std::string& path);
