#pragma once

#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QUrl>

// The part of the card the user drags the application from: over the app row, with an open hand.
// A press that moves 3 points or more starts a copy drag of the application's file URL, shown as a
// small image of the row.
class PermissionCardDragSource : public QQuickItem
{
    Q_OBJECT

public:
    static constexpr double kDragThreshold = 3.0;

    PermissionCardDragSource(const QUrl& appUrl, const QString& appName, const QImage& icon, QQuickItem* parent = nullptr);

    QUrl appUrl() const { return m_appUrl; }
    // The image under the pointer while dragging, the size of the item.
    QImage dragImage() const;

signals:
    void hovered(bool hovering);
    void dragBegan();
    // Qt::IgnoreAction when the drop was refused or the drag cancelled.
    void dragEnded(Qt::DropAction action);

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    void startDrag();

    QUrl m_appUrl;
    QString m_appName;
    QImage m_icon;
    bool m_armed = false;
    QPointF m_pressScenePosition;
    QPointF m_pressPosition;
};
