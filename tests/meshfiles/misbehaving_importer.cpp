// Stands in for kestrel-mesh-import in the sandbox's tests: does to its caller what a hostile
// file can make the import library do, chosen by the mesh file's name (its last argument).
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[argc - 1] : "";
    const std::string mode = path.substr(0, path.find('.'));
    if (mode == "abort")
        std::abort();
    if (mode == "segv")
        std::raise(SIGSEGV);
    if (mode == "spin") {
        std::atomic<unsigned long> turns{0};
        for (;;)
            turns.fetch_add(1, std::memory_order_relaxed);
    }
    if (mode == "sleep")
        for (;;)
            ::pause();
    if (mode == "eat") {
        std::vector<char*> blocks;
        for (;;) {
            char* block = static_cast<char*>(std::malloc(16 << 20));
            if (block == nullptr)
                return 9;
            std::memset(block, 1, 16 << 20);
            blocks.push_back(block);
        }
    }
    if (mode == "garbage") {
        const char junk[] = "1IMK and then nothing that reads";
        return ::write(1, junk, sizeof junk) == sizeof junk ? 0 : 1;
    }
    return 5;
}
