#include "processmemory.h"

#include <malloc.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

// Windows counts every fault, soft and hard, in one figure.
long ProcessMemory::pageFaults() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<long>(counters.PageFaultCount);
}

double ProcessMemory::residentMegabytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

// The C library's heap, walked block by block: it keeps no running total.
double ProcessMemory::allocatedMegabytes() {
    _HEAPINFO entry{};
    size_t used = 0;
    while (_heapwalk(&entry) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY)
            used += entry._size;
    }
    return static_cast<double>(used) / (1024.0 * 1024.0);
}
