#pragma once

// Temporary output files that an interrupted process must not leave behind. AtomicFile
// registers each temporary file while it exists; after removeTempFilesOnInterrupt, SIGINT,
// SIGTERM and SIGHUP remove every registered file and then end the process as the signal would
// have.
//
// No file escapes: a file is registered before it is created, inside a TempFileCreation, and
// the handler waits for every creation in flight on other threads before it removes anything
// (the creating thread itself blocks the three signals meanwhile, so the handler never waits
// for its own thread). Once a signal has come, no further temporary file is created.

// A slot for `path`, or -1 when the path is too long or every slot is taken (the file is then
// merely not cleaned up on interrupt).
int registerTempFile(const char* path);
void unregisterTempFile(int slot);

// Held while a temporary file is registered and created. Neither may allocate memory: the
// handler may have interrupted another thread inside the allocator, and waits for this one.
class TempFileCreation {
  public:
    TempFileCreation();
    ~TempFileCreation();
    TempFileCreation(const TempFileCreation&) = delete;
    TempFileCreation& operator=(const TempFileCreation&) = delete;

    // False once an interrupt has come: the file is not to be created.
    bool allowed() const { return allowed_; }

  private:
    bool allowed_ = false;
    unsigned long long blocked_[16]; // the thread's signal mask before, a sigset_t
};

// Installs the handlers; idempotent. A signal the process ignores (a run in the background, a
// run under nohup) stays ignored; handlers of the process's own are replaced.
void removeTempFilesOnInterrupt();

// What the handlers do, for tests: removes every registered file (async-signal-safe).
void removeRegisteredTempFiles();
