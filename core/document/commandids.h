#pragma once

#include <QHash>
#include <QString>

// Merge ids of the undo commands. Every kind of command has an id or an id range of its own, so the
// undo stack only ever offers a merge between two commands of the same kind; -1 never merges.
namespace CommandIds {

constexpr int Title = 1;
constexpr int Dimensions = 2;
constexpr int ChangeFrame = 3;
constexpr int ArtboardDimensions = 8;
constexpr int Selection = 9;
constexpr int BackgroundBounds = 14;
constexpr int RepositionCrop = 15;
// The edits of one drag session on the artboard and the document's properties.
constexpr int ArtboardSession = 16;
constexpr int AnnotationPropertyFirst = 100;
constexpr int AnnotationPropertyCount = 100;
constexpr int ControlPointFirst = 200;
constexpr int ControlPointCount = 100;
constexpr int MoveAnnotation = 1001;
constexpr int RotateAnnotation = 1002;
constexpr int UpdateBounds = 1005;
// Kept clear of the fixed ids of the background and crop commands.
constexpr int DocumentPropertyFirst = 3000;
constexpr int DocumentPropertyCount = 88;

// An id within [first, first + count) chosen by the hash of a name, so that changes of different
// names never merge and the same name always lands on the same id.
inline int hashedId(const QString& name, int first, int count)
{
    return int(qHash(QStringView(name), size_t(0)) % size_t(count)) + first;
}

}
