#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// The program's own folders for documents that could not be written where they belong: "recovery" in
// the user's data folder, and for when that cannot be used, second places of the program's own in the
// cache and runtime folders. Each kept document stands under its own file name, beside a note of the
// path it was meant for, until it is moved there. Only regular files are ever opened there: a link or
// any other kind of entry is left alone. File operations only: any thread.
namespace RecoveryFolder {

// A held document, the path it was meant for and, when a move there failed, why.
struct Held
{
    QString path;
    QString intended;
    QString reason;
};

// A held document moved where it was meant to go: `moved` is `intended`, or beside it under a new name.
struct Moved
{
    QString held;
    QString intended;
    QString moved;
};

// What one look at the held documents did: those moved, and those that stay, oldest first (those not
// looked at once cancelled are left out).
struct Pass
{
    QList<Moved> moved;
    QList<Held> stayed;
};

// The recovery folder, made when missing; empty when it cannot be made.
QString path();
// Where kept documents may stand, the recovery folder first; none of them made.
QStringList places();
// Why the place cannot take a document now, in words; empty when it can. Makes it when missing.
QString refusal(const QString& place);
// A free path for a document meant for target in the first place after `after` (from the first when
// empty) that can take it now; the note of target is written beside it. Empty when none can.
QString keep(const QString& target, const QString& after = QString());
// Whether the path names a document in one of the places.
bool holds(const QString& document);
// The place that holds the document, empty for none.
QString placeOf(const QString& document);
// The documents the places hold, oldest first: regular files only.
QStringList heldDocuments();
// The path a held document was meant for; its own name in the fallback folder where no note says or
// the note names a path with a control or reordering mark; such marks in the name become "_".
QString intendedPath(const QString& held, const QString& fallbackFolder);
// Moves a held document to the path it was meant for, or beside it under the first free name, and
// forgets its note; a file that takes the held name while it moves is left there. The path it now has,
// or empty with *reason saying in words why it stays.
QString moveToIntended(const QString& held, const QString& fallbackFolder, QString* reason);
// Moves each held document but those skipped whose folder can take it there, until cancelled.
Pass moveWhereWritable(const QString& fallbackFolder, const QSet<QString>& skipped, const std::atomic_bool& cancelled);
// Puts the newer file over the older one, which a move took there, by a rename or a copy; true once
// newer is gone (also when it never was).
bool replace(const QString& newer, const QString& older);
// Where a move stands when the observer is called, on the moving thread.
enum class MoveStage { Starting, Arrived };
using MoveStageObserver = std::function<void(MoveStage stage, const QString& held)>;
// Called at each stage of every move, for tests that land a save there; empty for none.
void setMoveStageObserver(MoveStageObserver observer);
// Forgets a held document that is written elsewhere: the file and its note go.
void release(const QString& held);

}
