#pragma once

#include <QTemporaryDir>

// Points the settings store and the cache (where frame folders go) at folders inside root, so a test
// neither reads the user's settings nor leaves frames behind.
bool usePrivateUserFolders(const QTemporaryDir& root);
