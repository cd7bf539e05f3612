#include "capturestorage.h"
#include "x11/x11permissionmanager.h"

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], kCheckPermissionFlag) == 0)
        return X11PermissionManager::checkInThisProcess(argv[2]);

    // Once, before any image is read: big enough for the tallest stitched frame.
    CaptureStorage::applyImageAllocationLimit();

    std::fputs("kestrelio: the application shell is not built yet; only --check-permission works\n", stderr);
    return 1;
}
