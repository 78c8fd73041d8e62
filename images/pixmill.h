#pragma once

// pixmill: Kestrel's small image library. Handles are small positive ints; 0 means failure.
// Handle 0 in pixmillSetParameter addresses the library itself ("input", "output").
// Values are passed by address: text parameters as const char*, image parameters as int*.
// Pixel buffers hold height rows of width pixels, no padding, top row first.

int pixmillInit();
int pixmillShutdown();
int pixmillSetParameter(int handle, const char* name, const void* value);
int pixmillGetParameter(int handle, const char* name, int* value);
int pixmillOpen(const char* fileName, int mode);
int pixmillNew(const char* fileName, int mode, int kind);
int pixmillBegin(int handle, int mode);
int pixmillRead(int handle, int x, int y, int width, int height, void* buffer);
int pixmillWrite(int handle, int x, int y, int width, int height, const void* buffer);
int pixmillEnd(int handle);
int pixmillClose(int handle);
