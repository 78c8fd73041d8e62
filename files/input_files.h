#pragma once

#include <cstdio>
#include <memory>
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

struct InputFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, InputFileCloser>;

// Finds `path` as findFile does without a search path, opens it when it is a regular file and
// notes it as an input. `found` gets the path found (empty: none); on a refusal the file is
// null and `reason` says why.
InputFile openInputFile(const std::string& path, std::string* found, std::string* reason);
