#pragma once

// Temporary output files that an interrupted process must not leave behind. AtomicFile
// registers each temporary file while it exists; after removeTempFilesOnInterrupt, SIGINT and
// SIGTERM remove every registered file and then end the process as the signal would have.

// A slot for `path`, or -1 when the path is too long or every slot is taken (the file is then
// merely not cleaned up on interrupt).
int registerTempFile(const char* path);
void unregisterTempFile(int slot);

// Installs the handlers; idempotent. Handlers of the process's own are replaced.
void removeTempFilesOnInterrupt();

// What the handlers do, for tests: removes every registered file (async-signal-safe).
void removeRegisteredTempFiles();
