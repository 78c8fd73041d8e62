#pragma once

// Parses the command line (kestrel-cli COMMAND [options]), runs the command and returns the
// exit status: the command's own, 0 after --help or --version, 2 for a usage error, which is
// reported as one line with a hint where to look.
int runCommandLine(int argc, char** argv);
