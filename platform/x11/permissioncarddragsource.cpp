/*
 * Turns a left press that travels far enough into a copy drag of the application's URL, and paints
 * the picture that follows the pointer. A press arms the item and records where it happened; a
 * move past the threshold disarms it and runs the drag, while a release or a lost grab just
 * disarms it. Listeners learn of hovering and of the drag's start and end through signals.
 */
#include "x11/permissioncarddragsource.h"

#include "x11/permissioncardlabel.h"
#include "x11/permissioncardpalette.h"
#include "x11/permissioncardrow.h"

#include <QCursor>
#include <QDrag>
#include <QFontMetricsF>
#include <QLineF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QQuickWindow>

namespace {

// Side of the square the icon is fitted into. It spans x 10 to 36 in the drag image, which leaves
// 10 points before the name at x 46.
constexpr double kIconSize = 26.0;

// Mixes channel by channel: an amount of 0 gives `from`, 1 gives `to`. The alpha of both inputs is
// ignored and replaced by `alpha`.
QColor blended(const QColor& from, const QColor& to, double amount, double alpha)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                            float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            float(from.blueF() + (to.blueF() - from.blueF()) * amount), float(alpha));
}

}

PermissionCardDragSource::PermissionCardDragSource(const QUrl& appUrl, const QString& appName, const QImage& icon,
                                                   QQuickItem* parent)
    : QQuickItem(parent)
    , m_appUrl(appUrl)
    , m_appName(appName)
    , m_icon(icon)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setCursor(Qt::OpenHandCursor);
}

QImage PermissionCardDragSource::dragImage() const
{
    // The image is allocated in device pixels but painted in item units: at ratio 2 a 320 by 50
    // item gets 640 by 100 pixels.
    const double ratio = window() ? window()->devicePixelRatio() : 1.0;
    QImage image((size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    const QColor label = PermissionCardPalette::color(PermissionCardPalette::Label);
    painter.setPen(QPen(PermissionCardPalette::color(PermissionCardPalette::Label, 0.12), 1.0));
    painter.setBrush(blended(PermissionCardPalette::color(PermissionCardPalette::WindowBackground), label, 0.06, 0.96));
    const double radius = PermissionCardRow::kCornerRadius;
    painter.drawRoundedRect(boundingRect().adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const double h = height();
    const QSizeF iconSize = QSizeF(m_icon.size()).scaled(kIconSize, kIconSize, Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF(10.0 + (kIconSize - iconSize.width()) / 2.0, (h - iconSize.height()) / 2.0), iconSize),
                      m_icon);

    const QFont font = PermissionCardLabel::cardFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(label);
    // drawText() takes the baseline, so the ascent is added to the top of the vertically centred
    // line.
    painter.drawText(QPointF(46.0, (h - metrics.height()) / 2.0 + metrics.ascent()), m_appName);
    return image;
}

void PermissionCardDragSource::hoverEnterEvent(QHoverEvent*)
{
    emit hovered(true);
}

void PermissionCardDragSource::hoverLeaveEvent(QHoverEvent*)
{
    emit hovered(false);
}

void PermissionCardDragSource::mousePressEvent(QMouseEvent* event)
{
    m_armed = true;
    // The scene position measures the travel; the item position becomes the hot spot, so the image
    // sits under the pointer where it was gripped.
    m_pressScenePosition = event->scenePosition();
    m_pressPosition = event->position();
}

void PermissionCardDragSource::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_armed || QLineF(m_pressScenePosition, event->scenePosition()).length() < kDragThreshold)
        return;
    // Disarm first: exec() runs a nested event loop, and a move delivered there must not start a
    // second drag.
    m_armed = false;
    startDrag();
}

void PermissionCardDragSource::mouseReleaseEvent(QMouseEvent*)
{
    m_armed = false;
}

void PermissionCardDragSource::mouseUngrabEvent()
{
    // Once the grab is lost no release arrives here, so a stale press has to be dropped now.
    m_armed = false;
}

void PermissionCardDragSource::startDrag()
{
    auto* mimeData = new QMimeData;
    mimeData->setUrls({m_appUrl});
    // Qt deletes the drag once it has ended.
    auto* drag = new QDrag(this);
    // The drag takes ownership of the MIME data.
    drag->setMimeData(mimeData);
    drag->setPixmap(QPixmap::fromImage(dragImage()));
    drag->setHotSpot(m_pressPosition.toPoint());
    emit dragBegan();
    // Runs until the drop, the refusal or the cancel; the card may be gone by then.
    const QPointer<PermissionCardDragSource> self(this);
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    if (self)
        emit dragEnded(action);
}
