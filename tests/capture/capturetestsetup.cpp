#include "capturetestsetup.h"

#include "capturestorage.h"
#include "logger.h"
#include "privateuserfolders.h"

bool prepareCaptureTests(const QTemporaryDir& home)
{
    if (!usePrivateUserFolders(home))
        return false;
    CaptureStorage::applyImageAllocationLimit();
    Logger::s_logLevel = Logger::Debug;
    return true;
}
