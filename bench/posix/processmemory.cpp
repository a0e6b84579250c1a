/*
 * Answers each query afresh from the kernel's or glibc's own counters, keeping no state between
 * calls.
 */
#include "processmemory.h"

#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>

long ProcessMemory::pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double ProcessMemory::residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = "VmRSS:";
    while (std::getline(status, line)) {
        // stod skips the padding and stops at the unit: "VmRSS: 2048 kB" gives 2.0.
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    }
    return 0.0;
}

double ProcessMemory::allocatedMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    // uordblks leaves out mmapped blocks, so adding hblkhd counts nothing twice.
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}
