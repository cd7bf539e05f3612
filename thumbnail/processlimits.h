#pragma once

// Bounds of the thumbnailer's process, set first thing: address space, CPU time and a wall-clock
// alarm that ends the process with status 1, through the write of its output too. A lower limit the process
// inherited is kept.
class ProcessLimits
{
public:
    static constexpr unsigned long long AddressSpaceBytes = 512ull << 20;
    static constexpr unsigned CpuSeconds = 5;
    static constexpr unsigned AlarmSeconds = 5;
    static constexpr int AlarmExitStatus = 1;

    static void apply();
};
