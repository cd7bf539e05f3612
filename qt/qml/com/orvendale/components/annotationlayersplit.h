#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

// Splits the children of a layer item, in the order they paint, around the items that stay live: what
// paints before the first live item moves into the beneath container, what paints after the last one
// and below the ceiling into the above container, and each container's view takes its place in the
// paint order. Joining moves everything back and restacks the rows in row order before their anchor.
// The views may hide the containers only once a frame has synchronized them: the scene graph of Qt 6.4
// keeps nodes that join an already hidden subtree in its list of nodes to preprocess on every frame.
class AnnotationLayerSplit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* layerItem MEMBER m_layerItem)
    Q_PROPERTY(QQuickItem* beneath MEMBER m_beneath)
    Q_PROPERTY(QQuickItem* above MEMBER m_above)
    Q_PROPERTY(QQuickItem* beneathView MEMBER m_beneathView)
    Q_PROPERTY(QQuickItem* aboveView MEMBER m_aboveView)
    Q_PROPERTY(qreal ceiling MEMBER m_ceiling)
    Q_PROPERTY(bool isSplit READ isSplit NOTIFY splitChanged)
    Q_PROPERTY(bool hasBeneath READ hasBeneath NOTIFY splitChanged)
    Q_PROPERTY(bool hasAbove READ hasAbove NOTIFY splitChanged)
    Q_PROPERTY(bool viewsReady READ viewsReady NOTIFY viewsReadyChanged)

public:
    using QObject::QObject;

    bool isSplit() const;
    bool hasBeneath() const;
    bool hasAbove() const;
    bool viewsReady() const;

    Q_INVOKABLE void splitAround(const QList<QQuickItem*>& live);
    Q_INVOKABLE void join(const QList<QQuickItem*>& rows, QQuickItem* rowAnchor);

signals:
    void splitChanged();
    // A child changed its z or its visibility, or the layer item gained a child, while split: the split is out of date.
    void orderChanged();
    void viewsReadyChanged();

private:
    QList<QQuickItem*> paintOrder() const;
    void watchOrder(const QList<QQuickItem*>& items);
    void readyViewsAfterNextSync();
    void setViewsReady(bool ready);

    QQuickItem* m_layerItem = nullptr;
    QQuickItem* m_beneath = nullptr;
    QQuickItem* m_above = nullptr;
    QQuickItem* m_beneathView = nullptr;
    QQuickItem* m_aboveView = nullptr;
    qreal m_ceiling = 0;
    QList<QPointer<QQuickItem>> m_moved;
    int m_beneathCount = 0;
    int m_aboveCount = 0;
    QList<QMetaObject::Connection> m_watches;
    QMetaObject::Connection m_syncWatch;
    bool m_viewsReady = false;
    // Counts splits, so that a sync notice queued for an earlier split readies nothing.
    int m_splits = 0;
};
