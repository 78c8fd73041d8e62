#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <assimp/IOSystem.hpp>

// The only way the importer reaches files: it opens regular files inside the mesh file's own
// folder or below it, for reading, no larger than `largestFile` bytes. Anything else (a path
// outside the folder, absolute or through "..", a link leading out of it, a FIFO, a device, a
// folder) is refused, and the refusal is kept, with the name the file gave, for the report; a
// name that does not exist is not a refusal (a missing material library is no fault).
class MeshIoSystem : public Assimp::IOSystem {
  public:
    MeshIoSystem(const std::string& meshPath, std::size_t largestFile);

    bool Exists(const char* file) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

    // The files opened, as resolved, each once.
    const std::vector<std::string>& opened() const { return opened_; }
    // One line per refused name, in the order of the first refusal.
    const std::vector<std::string>& refusals() const { return refusals_; }

  private:
    // The open descriptor of `file` for reading, or -1 with `reason` set.
    int openInside(const char* file, std::string& reason,
                   std::string* resolvedPath = nullptr) const;
    void refuse(const char* file, const std::string& reason) const;

    std::string folder_; // canonical, ending in '/'
    std::size_t largestFile_;
    mutable std::vector<std::string> refusals_;
    std::vector<std::string> opened_;
};
