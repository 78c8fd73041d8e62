/*
 * Publishes the bundled data folder, then runs the command line.
 */
#include "cli/command_line.h"
#include "files/bundled_data.h"

int main(int argc, char** argv) {
    publishBundledDataFolder();
    return runCommandLine(argc, argv);
}
