#pragma once

// What the benchmarks read of the process's memory, as each system keeps it (posix/ and
// windows/ beside this header).
class ProcessMemory {
  public:
    // Pages the process has been given since it started: each a fault, and a slow one where
    // fresh pages come from a virtual machine's host.
    static long pageFaults();
    static double residentMegabytes();
    // Memory the program has allocated and not freed: heap blocks and blocks mapped on their own
    // (large textures), whichever the allocator chose for them.
    static double allocatedMegabytes();
};
