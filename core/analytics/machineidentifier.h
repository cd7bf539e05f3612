#pragma once

#include <QByteArray>
#include <QString>

// One stable, opaque text per computer: the analytics device id and a line of the diagnostics
// report. It is derived from the system's machine id without revealing it, since that id must
// not leave the computer; a system without one gets a random id, made once and kept.
class MachineIdentifier
{
public:
    // Worked out on the first call, after the application's name is set, and the same text for
    // the rest of the run.
    static QString value();

    // 32 lowercase hexadecimal digits: the keyed SHA-256 digest of `machineId`, or, when it is
    // empty, the random id kept in `folder`, made and stored there when missing or damaged.
    static QString resolve(const QByteArray& machineId, const QString& folder);
};
