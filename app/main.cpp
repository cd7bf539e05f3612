#include "macos/macospermissionmanager.h"

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], kCheckPermissionFlag) == 0)
        return macosCheckPermissionInThisProcess(argv[2]);

    std::fputs("kestrelio: the application shell is not built yet; only --check-permission works\n", stderr);
    return 1;
}
