#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// A rect an artboard rule proposes, and whether the size limit held it back.
struct ArtboardFit
{
    Q_GADGET
    QML_VALUE_TYPE(artboardFit)

    Q_PROPERTY(QRectF rect MEMBER rect)
    Q_PROPERTY(bool limitReached MEMBER limitReached)

public:
    QRectF rect;
    bool limitReached = false;
};

// A snapped rect and the guides it snapped to, per axis.
struct ArtboardSnap
{
    Q_GADGET
    QML_VALUE_TYPE(artboardSnap)

    Q_PROPERTY(QRectF rect MEMBER rect)
    Q_PROPERTY(QList<double> vertical MEMBER vertical)
    Q_PROPERTY(QList<double> horizontal MEMBER horizontal)

public:
    QRectF rect;
    QList<double> vertical;
    QList<double> horizontal;
};

// An edit of the export size: the new export rect and crop, or nothing changed.
struct ArtboardSizeEdit
{
    Q_GADGET
    QML_VALUE_TYPE(artboardSizeEdit)

    Q_PROPERTY(bool changed MEMBER changed)
    Q_PROPERTY(bool limitReached MEMBER limitReached)
    Q_PROPERTY(QRectF exportRect MEMBER exportRect)
    Q_PROPERTY(QRectF crop MEMBER crop)

public:
    bool changed = false;
    bool limitReached = false;
    QRectF exportRect;
    QRectF crop;
};

// The artboard's crop and background rules, in canvas pixels. Handles are EditorTypes::ResizeSource
// values; CropMove stands for a move of the whole crop. The crop excludes the window-chrome strip of
// height chrome, the export rect and the background include it. A ratio of 0 or less is no aspect lock.
namespace ArtboardGeometry {

constexpr int CropMove = -1;

// Whether a handle (or a crop move) moves the crop's left, right, top or bottom edge.
bool movesLeft(int handle);
bool movesRight(int handle);
bool movesTop(int handle);
bool movesBottom(int handle);

// The crop with its strip above, and back; a height below the strip comes back as 0.
QRectF toEffectiveRect(const QRectF& crop, double chrome);
QRectF fromEffectiveRect(const QRectF& rect, double chrome);

// Keeps the crop with its strip inside a proposed background, then the background within the size
// limit, where the limit wins; an axis that started at the limit may shrink but neither grow nor slide.
ArtboardFit constrainBackground(const QRectF& original, const QRectF& proposed, const QRectF& effectiveCrop,
                                double ratio, const QSizeF& limit);

// Holds a crop resize to the ratio, measured on the crop with its strip. The axis the handle drags
// follows the pointer; a corner follows the axis the proposal is wider or taller on.
QRectF constrainCropToAspect(const QRectF& original, const QRectF& proposed, int handle, double ratio,
                             double chrome);

// Whether a guide lies closer to the edge than the threshold.
bool isEdgeSnapping(double edge, const QList<double>& guides, double threshold);

// Pulls the edges that the gesture moves onto the first guide in list order within the threshold, at
// most one edge per axis. A move keeps the size; a resize keeps the edges the handle does not move.
ArtboardSnap snapped(const QRectF& bounds, int handle, const QList<double>& vertical,
                     const QList<double>& horizontal, double threshold);

// Pulls the centre of the moving rect onto the centre of the target, per axis; the size stays.
ArtboardSnap centreSnapped(const QRectF& moving, const QRectF& target, double threshold);

// The sides a handle touches follow a travel of (dx, dy), the others stay.
QRectF perSideRect(const QRectF& original, int handle, double dx, double dy);

// The crop a resize handle asks for from its snapped per-side rect: held to the aspect lock, at least
// 2 pixels, within the size limit and, with a background (else an empty rect), within it.
ArtboardFit resizedCrop(const QRectF& original, const QRectF& snappedRect, int handle, double ratio, double chrome,
                        const QSizeF& limit, const QRectF& crop, const QRectF& background);

// The background a handle asks for before its constraints. A locked ratio sizes it from the axis the
// handle drags, about the press-time centre or, with shift, from the opposite corner; freeform without
// shift every side moves by one delta, and with shift only the dragged sides move.
QRectF resizedBackground(const QRectF& original, int handle, double dx, double dy, bool shift, double ratio);

// The rect moved, its size kept, until it contains inner.
QRectF keptAround(const QRectF& rect, const QRectF& inner);

// A whole multiple of the unit, halves toward positive infinity, at least one unit when d is not 0.
double roundToUnit(double d, double unit);

// A typed size or an arrow step (whole units) of the export rect, about its centre. The padding around
// the crop stays and the crop keeps at least 2 x 2; with a background a shrink takes the padding first
// and a growth goes to the crop about its own centre. locked means the typed size already has the ratio.
ArtboardSizeEdit editedSize(const QRectF& exportRect, const QRectF& crop, double width, double height, bool locked,
                            bool fromArrow, bool backgroundShown, double ratio, const QSizeF& limit, double unit);

// The crop of a new aspect lock: the largest rect of the ratio inside the reference, about its centre.
QRectF aspectCrop(const QRectF& reference, double ratio);
// The background refitted to the ratio around the new crop, within the limit, its centre keeping its
// offset from the crop's centre, and containing the new crop.
QRectF aspectBackground(const QRectF& background, const QRectF& crop, const QRectF& newCrop, double ratio,
                        const QSizeF& limit);

} // namespace ArtboardGeometry

// The artboard's rules for QML, as ArtboardGeometry.
class ArtboardGeometryFunctions : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ArtboardGeometry)
    QML_SINGLETON

public:
    explicit ArtboardGeometryFunctions(QObject* parent = nullptr);

    Q_INVOKABLE static QRectF toEffectiveRect(const QRectF& crop, double chrome);
    Q_INVOKABLE static QRectF fromEffectiveRect(const QRectF& rect, double chrome);
    Q_INVOKABLE static ArtboardFit constrainBackground(const QRectF& original, const QRectF& proposed,
                                                       const QRectF& effectiveCrop, double ratio, const QSizeF& limit);
    Q_INVOKABLE static QRectF constrainCropToAspect(const QRectF& original, const QRectF& proposed, int handle,
                                                    double ratio, double chrome);
    Q_INVOKABLE static bool isEdgeSnapping(double edge, const QList<double>& guides, double threshold);
    Q_INVOKABLE static ArtboardSnap snapped(const QRectF& bounds, int handle, const QList<double>& vertical,
                                            const QList<double>& horizontal, double threshold);
    Q_INVOKABLE static ArtboardSnap centreSnapped(const QRectF& moving, const QRectF& target, double threshold);
    Q_INVOKABLE static QRectF perSideRect(const QRectF& original, int handle, double dx, double dy);
    Q_INVOKABLE static ArtboardFit resizedCrop(const QRectF& original, const QRectF& snappedRect, int handle,
                                               double ratio, double chrome, const QSizeF& limit, const QRectF& crop,
                                               const QRectF& background);
    Q_INVOKABLE static QRectF resizedBackground(const QRectF& original, int handle, double dx, double dy, bool shift,
                                                double ratio);
    Q_INVOKABLE static QRectF keptAround(const QRectF& rect, const QRectF& inner);
    Q_INVOKABLE static ArtboardSizeEdit editedSize(const QRectF& exportRect, const QRectF& crop, double width,
                                                   double height, bool locked, bool fromArrow, bool backgroundShown,
                                                   double ratio, const QSizeF& limit, double unit);
    Q_INVOKABLE static QRectF aspectCrop(const QRectF& reference, double ratio);
    Q_INVOKABLE static QRectF aspectBackground(const QRectF& background, const QRectF& crop, const QRectF& newCrop,
                                               double ratio, const QSizeF& limit);
};
