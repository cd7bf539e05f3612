#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Where the preview folder puts its cards and catch zones, and what a cursor hits. Horizontal values
// are given for the folder in the bottom-left corner and mirrored about the chrome's centre in the
// bottom-right one. The chrome rect is the folder's drawing on the screen, in logical pixels.
class PreviewFolderGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The one instance, for every engine; the engine never deletes it.
    static PreviewFolderGeometry* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // The top of a card resting on the centre line of the folder's body, which ends 191/216 down the chrome.
    Q_INVOKABLE double restingCardY(double chromeY, double folderHeight, double cardHeight) const;
    // How many cards fan out upwards from restingY, yStep apart and each rotationStep degrees more, before
    // the bounding box of the next one's rotation rises above topMargin; 1 without a screen or a card.
    Q_INVOKABLE int fittingCardCount(double screenHeight, double restingY, const QSizeF& card, double yStep,
                                     double rotationStep, double topMargin) const;
    // The horizontal offset of the fan's card index from its first card: linear plus quadratic growth.
    Q_INVOKABLE double fanOffset(int index, double linear, double quadratic) const;
    // A card's rotation: leaning by rotationStep more each in the fan, else a fixed pseudo-random lean
    // of the cards beneath the top one.
    Q_INVOKABLE double cardRotation(int index, bool fanned, bool mirrored, double rotationStep) const;
    // The left edge of an item of the width, from the chrome's left edge.
    Q_INVOKABLE double mirroredLeft(double left, double width, double folderWidth, bool mirrored) const;
    // A span from the chrome's left edge as (left, right).
    Q_INVOKABLE QPointF mirroredSpan(double left, double right, double folderWidth, bool mirrored) const;
    // The zone over the span from top down to the chrome's bottom.
    Q_INVOKABLE QRectF zoneRect(const QRectF& chrome, bool mirrored, double left, double right, double top) const;
    // Whether the point lies in the zone or on its edge; a zone without area holds the points on it.
    Q_INVOKABLE bool zoneContains(const QRectF& zone, const QPointF& point) const;
    // Whether the point lies on the rect turned by rotation degrees about its centre, edges included.
    Q_INVOKABLE bool swungRectContains(const QRectF& rect, double rotation, const QPointF& point) const;
    // The selection fitted into the card at its own aspect and centred.
    Q_INVOKABLE QRectF inscribedRect(const QRectF& card, const QRectF& selection) const;
    // The size of an image of the captured size scaled down to at most longestSide, rounded.
    Q_INVOKABLE QSizeF servedImageSize(const QSizeF& captured, double longestSide) const;
    Q_INVOKABLE bool isPowerOfTwo(int side) const;
    // Where a window of the size whose content starts margin in lies for its content's bottom-left
    // corner to sit on the anchor, moved inside the area where it would leave it. Content that would then
    // lie under the pointer is lifted to end a margin above it, so that no row is under the pointer as
    // it opens.
    Q_INVOKABLE QPointF anchoredAbove(const QPointF& anchor, const QSizeF& window, double margin,
                                      const QRectF& area, const QPointF& pointer) const;
    // Where a window of the size lies centred in the area, on whole pixels.
    Q_INVOKABLE QPointF centredIn(const QSizeF& window, const QRectF& area) const;
    // The part of the window the folder can draw in: the chrome, the widest fan above it and a margin
    // round both, in whole pixels and at least 1 x 1.
    Q_INVOKABLE QRectF reachableBounds(const QRectF& chrome, bool mirrored, double cardWidth, double fanReach,
                                       double fanLift, double margin, const QSizeF& window) const;

private:
    using QObject::QObject;
};
