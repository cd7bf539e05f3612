#include "capturestorage.h"
#include "memoryrelease.h"
#include "platformfactory.h"

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    MemoryRelease::configureAllocator();
    if (argc == 3 && std::strcmp(argv[1], kCheckPermissionFlag) == 0) {
        QString reason;
        const int status = PlatformFactory::checkPermissionInThisProcess(argv[2], &reason);
        if (!reason.isEmpty())
            std::fprintf(stderr, "kestrelio: %s not granted: %s\n", argv[2], qPrintable(reason));
        return status;
    }

    // Once, before any image is read: big enough for the tallest stitched frame.
    CaptureStorage::applyImageAllocationLimit();

    std::fputs("kestrelio: the application shell is not built yet; only --check-permission works\n", stderr);
    return 1;
}
