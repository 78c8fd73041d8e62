#pragma once

#include "cli/options.h"

// The commands of kestrel-cli. Each returns the process's exit status: 0 done, 1 the scene did
// not load or the work failed, 2 an option value that cannot be used.

// Loads the scene and prints every diagnostic ("file:line: message") and a closing verdict on
// the standard output. 0 when the scene loads, unless files were missing and it has no body that
// can move (then 1, unless allowMissing).
int runCheck(const CheckOptions& options);

// The world settings and every body as text, or as one JSON document with --json.
int runInfo(const InfoOptions& options);

// Advances the scene frame by frame as the window's timer does, optionally writing every
// body's state per frame as CSV, and reports the run's counters on the standard error stream.
int runSimulate(const SimulateOptions& options);

// The window's Save Frames export from the scene's initial state, rendered off-screen.
int runExport(const ExportOptions& options);
