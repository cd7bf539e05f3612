#pragma once

// Bounds of the thumbnailer's process, set first thing: address space, CPU time and a wall-clock
// alarm that ends the process with status 1, through the write of its output too. A lower limit the process
// inherited is kept. Within the address space, the threads that scale a large picture share one allocator
// arena (each would reserve 64 MiB of its own) and are at most WorkerThreads, whatever the processor count.
class ProcessLimits
{
public:
    static constexpr unsigned long long AddressSpaceBytes = 512ull << 20;
    static constexpr unsigned CpuSeconds = 5;
    static constexpr unsigned AlarmSeconds = 5;
    static constexpr int AlarmExitStatus = 1;
    static constexpr int WorkerThreads = 2;

    static void apply();
};
