/*
 * Redirects the user folders before anything else, and a failure there leaves the allocation limit
 * and the log level untouched.
 */
#include "capturetestsetup.h"

#include "capturemodel.h"
#include "capturestorage.h"
#include "logger.h"
#include "privateuserfolders.h"

#include <QThreadPool>

bool prepareCaptureTests(const QTemporaryDir& home)
{
    if (!usePrivateUserFolders(home))
        return false;
    CaptureStorage::applyImageAllocationLimit();
    Logger::s_logLevel = Logger::Debug;
    return true;
}

bool waitForCaptureWork()
{
    // Kept in a variable and tested last, so the global pool is waited for even when this wait
    // fails.
    const bool modelIdle = CaptureModel::waitForBackgroundWork();
    return QThreadPool::globalInstance()->waitForDone() && modelIdle;
}
