/*
 * Holds plain state behind Qt properties that share one change signal: a test pushes values in
 * through set(), bound QML reads them, and what the UI passes to finalize() piles up in a list the
 * test can read.
 */
#pragma once

#include "editortypes.h"

#include <QList>
#include <QObject>

// A scrolling session whose state the test sets; it records the generations Done finalises with.
class ScrollSessionStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int regionWidth MEMBER regionWidth NOTIFY changed)
    Q_PROPERTY(int regionHeight MEMBER regionHeight NOTIFY changed)
    Q_PROPERTY(bool hasStaticRegion MEMBER hasStaticRegion NOTIFY changed)
    Q_PROPERTY(int stitchedHeight MEMBER stitchedHeight NOTIFY changed)
    Q_PROPERTY(int previewVersion MEMBER previewVersion NOTIFY changed)
    Q_PROPERTY(EditorTypes::ScrollFeedback feedback MEMBER feedback NOTIFY changed)

public:
    void set(int width, int height, bool staticRegion, int stitched, EditorTypes::ScrollFeedback state)
    {
        regionWidth = width;
        regionHeight = height;
        hasStaticRegion = staticRegion;
        stitchedHeight = stitched;
        feedback = state;
        // Emitted once after all five assignments, so a handler never sees a new width beside an
        // old height. previewVersion stays as it was.
        emit changed();
    }

    // QML numbers arrive as double; whole generations up to 2^53 convert exactly.
    Q_INVOKABLE void finalize(double generation) { finalized.append(qulonglong(generation)); }

    int regionWidth = 0;
    int regionHeight = 0;
    bool hasStaticRegion = false;
    int stitchedHeight = 0;
    int previewVersion = 0;
    EditorTypes::ScrollFeedback feedback = EditorTypes::ScrollFeedback::Idle;
    QList<qulonglong> finalized;

signals:
    void changed();
};
