#pragma once

#include <QTemporaryDir>

// What every capture model test needs first: private user folders under home, the image reader's
// allocation limit of the program, and debug logging so every log path runs.
bool prepareCaptureTests(const QTemporaryDir& home);
