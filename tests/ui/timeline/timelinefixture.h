#pragma once

#include "document.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector4D>

#include <memory>
#include <vector>

// Documents around captures whose frames are real files: frames that go through the frame store after the
// capture, or frames stored smaller than their canvas as a saved document holds them; the undo history the
// timeline writes, and exact texels of grabs.
class TimelineFixture : public QObject
{
    Q_OBJECT

public:
    // One flat frame per colour, written as the capture thread leaves them; the capture is still being
    // finalised until finishFrames() lets the frame store write its files.
    Q_INVOKABLE QObject* newCapturedDocument(const QStringList& colours, int width, int height);
    Q_INVOKABLE void finishFrames(QObject* document);
    // Frames of the given canvas size whose stored files are storedWidth x storedHeight, all selected.
    Q_INVOKABLE QObject* newStoredDocument(const QStringList& colours, int width, int height, int storedWidth,
                                           int storedHeight);
    // Deletes the stored file of one frame, as if it had been lost.
    Q_INVOKABLE bool removeFrameFile(QObject* document, int index);
    // A capture without any frame.
    Q_INVOKABLE QObject* newEmptyDocument();
    Q_INVOKABLE void release();

    Q_INVOKABLE int undoCount(QObject* document) const;
    Q_INVOKABLE QString undoText(QObject* document) const;

    // The premultiplied red, green, blue and alpha (0..1) of a grabbed image's pixel, or all -1 outside it.
    Q_INVOKABLE QVector4D rgba(const QVariant& grabbed, int x, int y) const;

private:
    QObject* adopt(Document* document);

    std::vector<std::unique_ptr<Document>> m_documents;
};
