#pragma once

#include <QtGlobal>

// Counts the live heap bytes of this test binary through its own operator new and delete (and, outside the
// address sanitizer, which owns them there, through malloc and free, where Qt's containers allocate).
class HeapCounter
{
public:
    // Starts a new peak at the bytes live now.
    static void resetPeak();
    // The most bytes live above the start since resetPeak().
    static qint64 peakSinceReset();
};
