#pragma once

#include <QTemporaryDir>

// What every capture model test needs first: private user folders under home, the image reader's
// allocation limit of the program, and debug logging so every log path runs.
bool prepareCaptureTests(const QTemporaryDir& home);

// Waits for every pool a capture model uses. Called before a test function ends: the test logger must not
// receive messages from pool threads while it moves on to the next function.
bool waitForCaptureWork();
