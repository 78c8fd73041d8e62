#pragma once

#include <cstdio>
#include <string>

// An output file that appears under its final name only when complete. It is written under a
// temporary name in the same folder (so the closing rename never crosses file systems) and
// renamed over the final name by commit(); a crash, a failed write or abandon() leaves at most
// the temporary file and never a truncated file under the final name; an interrupt handled by
// removeTempFilesOnInterrupt leaves not even that.
class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { abandon(); }

    // Creates the temporary file next to `finalPath`; false with a reason when the folder is
    // missing or cannot be written, or when `finalPath` names a file this run has read
    // (input_files.h). A `finalPath` that names an existing device or pipe is
    // opened and written directly.
    bool open(const std::string& finalPath, std::string& reason);

    // The stream to write to, while open.
    std::FILE* stream() const { return stream_; }
    bool isOpen() const { return stream_ != nullptr; }

    // Flushes, syncs to the disk and closes the temporary file, then renames it to the final
    // name and syncs the folder, so that after a power cut the final name holds the whole file
    // or the file it replaced.
    bool commit(std::string& reason);

    // Closes and removes the temporary file, if any.
    void abandon();

  private:
    std::string finalPath_;
    std::string tempPath_;
    std::FILE* stream_ = nullptr;
    int slot_ = -1; // in the interrupt clean-up's registry
};

// The system's text for an errno value, and a plain statement when there is none.
std::string systemReason(int error);
