#pragma once

// pixmill: Kestrel's small image library. Handles are small positive ints; 0 means failure.
// Handle 0 in pixmillSetParameter addresses the library itself ("input", "output").
// Values are passed by address: text parameters as const char*, image parameters as int*.
// Pixel buffers hold height rows of width pixels, no padding, top row first.
//
// The functions may be called from several threads at once, as long as each image handle is
// used by one thread at a time and pixmillShutdown waits until no other call runs.

// The largest pixel buffer the library allocates for one image, reading or writing: any texture
// or exported frame fits (8192 x 8192 RGBA), and a damaged header claiming more cannot exhaust
// memory. Callers that make images check their sizes against it before drawing anything.
inline constexpr long long PixmillMaxImageBytes = 256LL << 20;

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

// Why the latest failing call of the calling thread failed, as "file: reason"; empty when none
// failed since this thread's latest pixmillNew. Valid until the thread's next pixmill call.
const char* pixmillLastError();
