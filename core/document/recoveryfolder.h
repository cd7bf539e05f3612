#pragma once

#include <QString>
#include <QStringList>

// The program's own folder for documents that could not be written where they belong: "recovery" in
// the user's data folder. Each kept document stands under its own file name, beside a note of the path
// it was meant for, until it is moved there. File operations only: any thread.
namespace RecoveryFolder {

// The folder, made when missing; empty when it cannot be made.
QString path();
// A free path in the folder for a document meant for target; the note of target is written beside it.
QString keep(const QString& target);
// Whether the path names a document in the folder.
bool holds(const QString& document);
// The documents the folder holds, oldest first.
QStringList heldDocuments();
// The path a held document was meant for; its own name in the fallback folder where no note says.
QString intendedPath(const QString& held, const QString& fallbackFolder);
// Moves a held document to the path it was meant for, or beside it under the first free name, and
// forgets its note. The path it now has, or empty with *reason saying in words why it stays.
QString moveToIntended(const QString& held, const QString& fallbackFolder, QString* reason);
// Forgets a held document that is written elsewhere: the file and its note go.
void release(const QString& held);

}
