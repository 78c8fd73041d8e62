#pragma once

#include <cstdio>
#include <string>

// Opens `path` for reading only when it is a regular file. A FIFO, a device such as /dev/zero
// or a directory would block the open, never end or fail halfway through the scan; each is
// refused here, before a byte is read, with `reason` saying what the path is instead.
// A FIFO is opened without waiting for a writer, then closed again.
std::FILE* openRegularFile(const std::string& path, std::string& reason);

// The same check and open, as a descriptor for libraries that take one; -1 on refusal.
int openRegularFileDescriptor(const std::string& path, std::string& reason);
