#pragma once

#include <QString>

// Why a file could not be written to a folder, in words a user reads. Taken from the system's error
// code where one is known, otherwise found by looking at the folder: a read-only file system, no write
// permission, no space left. Pure functions of the file system: any thread.
namespace SaveFailure {

enum class Cause { Unknown, DiskFull, QuotaFull, NotWritable, TooLarge, FolderMissing, DeviceError };

// The cause an errno value names; Unknown for 0 and for codes that say nothing about the folder.
Cause causeOfError(int errorCode);
// What stops writing to the folder now (or to its nearest existing parent), Unknown when nothing does.
Cause diagnoseFolder(const QString& folder);
// The cause the error code names, else what the folder shows.
Cause causeOf(int errorCode, const QString& folder);
// One sentence without a final stop, e.g. "The disk is full".
QString reason(Cause cause, const QString& folder);
// Whether a file of about this size can be written into the folder now.
bool canWrite(const QString& folder, qint64 bytes);

}
