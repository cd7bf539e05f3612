#pragma once

#include <QProcess>
#include <QStringList>

namespace X11TestSupport {

// Runs an X client to its end, or for timeoutMs at most (-1: no limit). A client that looks through the
// window tree ends on the first window destroyed while it looks ("BadWindow"), which says nothing about
// the windows it was asked about, so such a run is made again, a few times at most.
inline void runXClient(QProcess& process, const QString& program, const QStringList& arguments, int timeoutMs)
{
    constexpr int kTries = 5;
    for (int attempt = 1;; ++attempt) {
        process.start(program, arguments);
        process.waitForFinished(timeoutMs);
        if (attempt == kTries || !process.readAllStandardError().contains("X Error of failed request"))
            return;
        process.readAllStandardOutput();
    }
}

}
