#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// The program's own temporary folders and files. They lie in folders of this user alone, never in the shared
// temporary folder: large ones (frames, pictures) in the user's cache folder, small ones in the session's private
// runtime folder. Each is named after the application, what it is for and the process that made it,
// "<application>-<use>-<process id>-XXXXXX", so that a later start removes those of processes that are gone: a
// crash or a kill leaves them behind. Only when neither folder can be had do they go to the temporary folder, under
// the same names and swept the same way.
namespace ScratchSpace {

enum class Place {
    Cache, // ~/.cache/<organisation>/<application>: large files, on the disk
    Runtime, // $XDG_RUNTIME_DIR: small files, a tmpfs of the session, readable by the user alone
};

// A template for a QTemporaryDir or QTemporaryFile of `use` (letters and digits) made by this process, in `place`
// or, when it cannot be had, the other place or at last the temporary folder.
QString nameTemplate(const QString& use, Place place = Place::Cache);

// A new folder of `use` that goes when the object goes; null when none could be made.
std::unique_ptr<QTemporaryDir> makeFolder(const QString& use, Place place = Place::Cache);

// Removes the folders and files of processes that are gone from every place they may lie. At start-up.
void removeAbandoned();

// The folders searched by removeAbandoned, the existing ones first to last: the cache, the runtime and the
// temporary folder.
QStringList places();

}
