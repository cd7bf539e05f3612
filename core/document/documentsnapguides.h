#pragma once

#include "document.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The positions an artboard edge snaps to, in canvas space: the image's edges and the edges that edge
// detection found on the current frame, turned as the canvas turns the frame (flip, then rotation), then
// the edges of the annotations visible on the current frame. It follows every change of what it reads.
class DocumentSnapGuides : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Document* document READ document WRITE setDocument NOTIFY documentChanged FINAL)
    // {vertical: x positions, horizontal: y positions}, unsorted, each value once.
    Q_PROPERTY(QVariantMap guides READ guides NOTIFY guidesChanged FINAL)

public:
    // What the guides are made of: the image's size and guides in image space, the frame's turn, and
    // the annotations' edges in canvas space.
    struct Sources
    {
        QSize mediaSize;
        QVariantList imageVertical;
        QVariantList imageHorizontal;
        bool flipX = false;
        bool flipY = false;
        int rotation = 0;
        QVariantList annotationVertical;
        QVariantList annotationHorizontal;
    };

    explicit DocumentSnapGuides(QObject* parent = nullptr);

    Document* document() const;
    void setDocument(Document* document);
    QVariantMap guides() const { return m_guides; }

    static QVariantMap guidesOf(const Sources& sources);

signals:
    void documentChanged();
    void guidesChanged();

private:
    void connectDocument();
    void update();

    QPointer<Document> m_document;
    QList<QMetaObject::Connection> m_connections;
    QVariantMap m_guides;
};
