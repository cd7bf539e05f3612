/*
 * Keeps annotations and their compositions in records keyed by id, shows the ordered ones as list
 * rows, answers hit tests and bounds, and reads and writes the whole as CBOR. m_records holds the
 * records; the row lists, the stale list and the signal handlers point into it, so a record must
 * leave them all before it is erased. A change drops the record's encoded entry and marks it
 * stale. A timer encodes stale records after a quiet spell, and bundleEntries makes entries for
 * the rest when a save asks.
 */
#include "compositionmodel.h"

#include "annotation.h"
#include "annotationbundleentry.h"
#include "annotationchangewatcher.h"
#include "annotationfactory.h"
#include "bundlepiececache.h"
#include "capturemodel.h"
#include "cborserializationutils.h"
#include "editortypes.h"
#include "gpuinfo.h"
#include "logger.h"
#include "storedrecordcheck.h"
#include "transformhelper.h"

#include <QCborArray>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// From this many entries to encode anew, they are encoded in parallel.
constexpr qsizetype kParallelEncodeCount = 64;
// Entries are encoded ahead once no change has come for this long, so a drag or a typed word does not
// pay for it, and at most this many in one turn of the event loop.
constexpr int kEncodeAheadDelayMs = 300;
constexpr qsizetype kEncodeAheadSlice = 256;

const QString kCategory = QStringLiteral("CompositionModel");
// The fields of a stored bundle entry that this version reads.
const QStringList kEntryFields{QStringLiteral("id"), QStringLiteral("annotation"), QStringLiteral("composition")};

// Six significant digits, for log messages only: 1234567 gives "1.23457e+06".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// The box starts at the first point rather than at zero, so it does not stretch to the local
// origin when all points lie away from it. Without points it is a null rectangle.
QRectF controlPointBox(const Annotation* annotation)
{
    const QList<ControlPoint> points = annotation->getControlPoints();
    if (points.isEmpty())
        return QRectF();
    double left = points.first().position.x();
    double right = left;
    double top = points.first().position.y();
    double bottom = top;
    for (const ControlPoint& point : points) {
        left = std::min(left, point.position.x());
        right = std::max(right, point.position.x());
        top = std::min(top, point.position.y());
        bottom = std::max(bottom, point.position.y());
    }
    return QRectF(left, top, right - left, bottom - top);
}

QVariantMap transformMap(const QTransform& t)
{
    return {{QStringLiteral("m11"), t.m11()}, {QStringLiteral("m12"), t.m12()}, {QStringLiteral("m13"), t.m13()},
            {QStringLiteral("m21"), t.m21()}, {QStringLiteral("m22"), t.m22()}, {QStringLiteral("m23"), t.m23()},
            {QStringLiteral("m31"), t.m31()}, {QStringLiteral("m32"), t.m32()}, {QStringLiteral("m33"), t.m33()}};
}

void appendOnce(QVariantList& list, int value)
{
    if (!list.contains(QVariant(value)))
        list.append(value);
}

}

CompositionModel::CompositionModel(CaptureModel* captureModel, QObject* parent)
    : QAbstractListModel(parent)
    , m_captureModel(captureModel)
    , m_encodeAheadTimer(new QTimer(this))
    , m_bundlePieces(std::make_shared<BundlePieceCache>())
{
    KLOG_INFO(kCategory, QStringLiteral("Created new CompositionModel"));
    // Single-shot, because encodeAhead itself decides whether to start the timer again, either to
    // wait out the quiet time or to take the next slice.
    m_encodeAheadTimer->setSingleShot(true);
    connect(m_encodeAheadTimer, &QTimer::timeout, this, &CompositionModel::encodeAhead);
    // The setters reach the timer only through this connection: compositionChanged emits the
    // signal and does not schedule anything itself.
    connect(this, &CompositionModel::annotationCompositionChanged, this, &CompositionModel::scheduleEncodeAhead);
    if (captureModel)
        connect(captureModel, &CaptureModel::currentFrameChanged, this, &CompositionModel::onCurrentFrameChanged);
}

// The annotations go once, with the model's children: posting a deletion for each first, or deleting
// them one by one from here, would make the destruction of a large model quadratic.
CompositionModel::~CompositionModel()
{
    // An annotation that has been given another parent is not among the model's children and would
    // not go with them, so it is deleted here.
    for (const auto& entry : m_records) {
        if (Annotation* annotation = entry.second.annotation) {
            annotation->disconnect(this);
            if (annotation->parent() != this)
                delete annotation;
        }
    }
}

// A row has no children: for a valid parent the count must be 0, or a view would take the flat
// list for a tree.
int CompositionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_annotationOrder.size());
}

QVariant CompositionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.row() >= rowCount())
        return QVariant();
    const QString& id = m_annotationOrder.at(index.row());
    const AnnotationRecord* record = m_rowRecords.at(index.row());

    const AnnotationComposition& composition = record->composition;
    switch (role) {
    case AnnotationRole:
        // A record whose type could not be created on loading has no annotation, and its row gives
        // a null object here while the other roles still work.
        return QVariant::fromValue<QObject*>(record->annotation.data());
    case AnnotationIdRole:
        return id;
    case VisibleOnFrameRole:
        return composition.isVisibleOnFrame(currentFrame());
    case OpacityRole:
        return composition.opacity;
    case LayerRole:
        return composition.layer;
    case TransformRole:
        KLOG_DEBUG(kCategory, QStringLiteral("Returning transform map for %1 - x: %2, y: %3")
                                  .arg(Logger::quoted(id), number(composition.transform.m31()), number(composition.transform.m32())));
        return transformMap(composition.transform);
    case FlipXRole:
        return composition.flipX;
    case FlipYRole:
        return composition.flipY;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> CompositionModel::roleNames() const
{
    return {{AnnotationRole, "annotation"},         {AnnotationIdRole, "annotationId"},
            {VisibleOnFrameRole, "visibleOnFrame"}, {OpacityRole, "annotationOpacity"},
            {LayerRole, "annotationLayer"},         {TransformRole, "annotationTransform"},
            {FlipXRole, "flipX"},                   {FlipYRole, "flipY"}};
}

bool CompositionModel::hasAnnotation(const QString& annotationId) const
{
    return findRecord(annotationId) != nullptr;
}

bool CompositionModel::getFlipX(const QString& annotationId) const
{
    const AnnotationRecord* record = findRecord(annotationId);
    return record && record->composition.flipX;
}

bool CompositionModel::getFlipY(const QString& annotationId) const
{
    const AnnotationRecord* record = findRecord(annotationId);
    return record && record->composition.flipY;
}

QRectF CompositionModel::getLocalBounds(const QString& annotationId) const
{
    const AnnotationRecord* record = findRecord(annotationId);
    if (!record || !record->annotation)
        return QRectF();
    return record->annotation->localBoundingRect();
}

// The result is the upright box around the transformed one: a box of 100 by 50 turned by 90
// degrees gives 50 by 100.
QRectF CompositionModel::getGlobalBounds(const QString& annotationId) const
{
    const AnnotationRecord* record = findRecord(annotationId);
    if (!record)
        return QRectF();
    const QRectF bounds = getLocalBounds(annotationId);
    // Only a box without any extent counts as empty. A level line, with a width but a height of 0,
    // still has global bounds.
    if (bounds.width() == 0.0 && bounds.height() == 0.0)
        return QRectF();
    return record->composition.transform.mapRect(bounds);
}

QPointF CompositionModel::toCanvasCoordinates(const QString& annotationId, const QPointF& localPoint) const
{
    const AnnotationRecord* record = findRecord(annotationId);
    if (!record) {
        KLOG_WARN(kCategory, QStringLiteral("Annotation %1 not found for coordinate transformation").arg(Logger::quoted(annotationId)));
        return localPoint;
    }
    return record->composition.transform.map(localPoint);
}

// The inverse of toCanvasCoordinates. For a transform that cannot be inverted, such as a scale of
// 0, Qt's inverted() gives the identity, so the canvas point comes back unchanged, as it does for
// an unknown id.
QPointF CompositionModel::toLocalCoordinates(const QString& annotationId, const QPointF& canvasPoint) const
{
    const AnnotationRecord* record = findRecord(annotationId);
    if (!record) {
        KLOG_WARN(kCategory, QStringLiteral("Annotation %1 not found for coordinate transformation").arg(Logger::quoted(annotationId)));
        return canvasPoint;
    }
    return record->composition.transform.inverted().map(canvasPoint);
}

// The ids come in the order of the record map, not of the rows, and include records that have no
// row. Callers that need the row order can pass them through inRowOrder.
QStringList CompositionModel::getAnnotationIdsForFrame(int frameIndex) const
{
    QStringList ids;
    for (const auto& [id, record] : m_records) {
        if (record.composition.isVisibleOnFrame(frameIndex))
            ids.append(id);
    }
    return ids;
}

QObject* CompositionModel::getAnnotationObject(const QString& annotationId) const
{
    return getAnnotation(annotationId);
}

// Collects the rounded left, right, top and bottom edges of the annotations visible on a frame,
// each value once per direction. A box from x 10.4 with a width of 20.2 gives the vertical edges
// 10 and 31.
QVariantMap CompositionModel::getAnnotationEdges(int frameIndex) const
{
    QVariantList vertical;
    QVariantList horizontal;
    for (const auto& [id, record] : m_records) {
        if (!record.composition.isVisibleOnFrame(frameIndex))
            continue;
        const QRectF bounds = getGlobalBounds(id);
        // An annotation that is flat in either direction gives no edges at all, and neither does
        // one without an annotation object, whose bounds are null.
        if (bounds.width() <= 0.0 || bounds.height() <= 0.0)
            continue;
        appendOnce(vertical, int(std::lround(bounds.x())));
        appendOnce(vertical, int(std::lround(bounds.x() + bounds.width())));
        appendOnce(horizontal, int(std::lround(bounds.y())));
        appendOnce(horizontal, int(std::lround(bounds.y() + bounds.height())));
    }
    return {{QStringLiteral("vertical"), vertical}, {QStringLiteral("horizontal"), horizontal}};
}

// The number is not stored but counted from the row order, over the counters of every frame. With
// the rows counter A, arrow, counter B, B shows 2, and removing A makes it 1. An id that is not a
// counter's gives 0.
int CompositionModel::getCounterDisplayNumber(const QString& annotationId) const
{
    int count = 0;
    for (qsizetype row = 0; row < m_rowRecords.size(); ++row) {
        const AnnotationRecord* record = m_rowRecords.at(row);
        if (!record->annotation || record->annotation->type() != QLatin1String("counter"))
            continue;
        ++count;
        if (m_annotationOrder.at(row) == annotationId)
            return count;
    }
    return 0;
}

QStringList CompositionModel::inRowOrder(const QStringList& annotationIds) const
{
    QStringList ordered = annotationIds;
    std::stable_sort(ordered.begin(), ordered.end(), [this](const QString& left, const QString& right) {
        const auto rowOf = [this](const QString& id) {
            // An id without a row sorts behind all rows. Such ids compare equal, and the stable
            // sort leaves them in the order they were given.
            const qsizetype row = m_annotationOrder.indexOf(id);
            return row < 0 ? m_annotationOrder.size() : row;
        };
        return rowOf(left) < rowOf(right);
    });
    return ordered;
}

// Takes ownership by making the model the parent, and returns the new id, or an empty string for a
// null annotation. Unlike addAnnotationWithId it does not scale the annotation to a safe size.
QString CompositionModel::addAnnotation(Annotation* annotation, const AnnotationComposition& composition)
{
    if (!annotation) {
        KLOG_WARN(kCategory, QStringLiteral("Attempted to add null annotation"));
        return QString();
    }
    annotation->setParent(this);
    const QString id = createUniqueId();

    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    // The address of this record goes into the row lists and the signal handlers, so it has to be
    // the one inside m_records and not a local copy.
    AnnotationRecord& record = m_records[id];
    record.annotation = annotation;
    record.composition = composition;
    appendRow(id, &record);
    connectAnnotation(id, &record);
    endInsertRows();

    KLOG_DEBUG(kCategory, QStringLiteral("Added annotation: %1 (type: %2)").arg(Logger::quoted(id), annotation->type()));
    // Sent after endInsertRows, so a receiver that asks the model about the new id finds a
    // finished row.
    emit annotationAdded(id, annotation);
    emit annotationsChanged();
    return id;
}

// On failure it returns before the model becomes the parent, so the annotation still belongs to
// the caller. An id is refused even when its record currently has no row.
bool CompositionModel::addAnnotationWithId(const QString& annotationId, Annotation* annotation,
                                           const AnnotationComposition& composition)
{
    KLOG_DEBUG(kCategory, QStringLiteral("RESTORE: Adding annotation with ID: %1").arg(Logger::quoted(annotationId)));
    if (!annotation || annotationId.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot add annotation with invalid ID or null annotation"));
        return false;
    }
    if (findRecord(annotationId)) {
        KLOG_WARN(kCategory, QStringLiteral("Annotation with ID %1 already exists").arg(Logger::quoted(annotationId)));
        return false;
    }

    // This comes before connectAnnotation, so the control point updates made here do not reach the
    // model's own handlers for a record that does not exist yet.
    scaleToSafeSize(annotationId, annotation, composition.transform);

    annotation->setParent(this);
    const int row = rowCount();
    KLOG_DEBUG(kCategory, QStringLiteral("RESTORE: Calling beginInsertRows at row %1, current count=%2").arg(row).arg(row));
    beginInsertRows(QModelIndex(), row, row);
    AnnotationRecord& record = m_records[annotationId];
    record.annotation = annotation;
    record.composition = composition;
    // Fields of the stored entry that are not understood here were set aside by removeAnnotation.
    // Taking them back lets a removed and restored annotation be saved with them again.
    record.rowFields = m_removedRowFields.take(annotationId);
    appendRow(annotationId, &record);
    KLOG_DEBUG(kCategory,
               QStringLiteral("RESTORE: Stored annotation data, m_annotationOrder.size()=%1").arg(m_annotationOrder.size()));
    connectAnnotation(annotationId, &record);
    KLOG_DEBUG(kCategory, QStringLiteral("RESTORE: Calling endInsertRows, new count=%1").arg(m_annotationOrder.size()));
    endInsertRows();

    KLOG_DEBUG(kCategory, QStringLiteral("RESTORE: Emitting annotationAdded signal for %1 (type: %2)")
                              .arg(Logger::quoted(annotationId), annotation->type()));
    emit annotationAdded(annotationId, annotation);
    emit annotationsChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("RESTORE: Completed adding annotation %1").arg(Logger::quoted(annotationId)));
    return true;
}

void CompositionModel::removeAnnotation(const QString& annotationId)
{
    const auto found = m_records.find(annotationId);
    if (found == m_records.end()) {
        KLOG_WARN(kCategory, QStringLiteral("Annotation with ID %1 not found").arg(Logger::quoted(annotationId)));
        return;
    }
    const qsizetype row = found->second.row;
    if (row < 0) {
        KLOG_WARN(kCategory, QStringLiteral("Annotation %1 not found in order list").arg(Logger::quoted(annotationId)));
        return;
    }

    // deleteLater leaves the annotation alive until the event loop runs. It is disconnected first
    // because its handlers hold a pointer to the record, which is erased below.
    if (Annotation* annotation = found->second.annotation) {
        disconnectAnnotation(annotation);
        annotation->deleteLater();
    }
    if (!found->second.rowFields.isEmpty())
        m_removedRowFields.insert(annotationId, found->second.rowFields);
    beginRemoveRows(QModelIndex(), int(row), int(row));
    removeRow(row);
    // A record with a row stands in m_staleRecords exactly when it has no encoded entry, so only
    // then is the list searched. Leaving the pointer there would make the next save read an erased
    // record.
    if (!found->second.encodedEntry)
        m_staleRecords.removeOne(&found->second);
    // Same reason as for the stale list: dropChangedHandedOut follows these pointers before every
    // encoding.
    if (found->second.handedOut)
        m_handedOut.removeOne(&found->second);
    m_records.erase(found);
    endRemoveRows();

    KLOG_DEBUG(kCategory, QStringLiteral("Removed annotation: %1").arg(Logger::quoted(annotationId)));
    emit annotationRemoved(annotationId);
    emit annotationsChanged();
}

// Null for an unknown id and also for a record that only carries the stored map of a type that
// could not be created. hasAnnotation is true for the second.
Annotation* CompositionModel::getAnnotation(const QString& annotationId) const
{
    const AnnotationRecord* record = findRecord(annotationId);
    return record ? record->annotation.data() : nullptr;
}

QString CompositionModel::annotationAt(const QPointF& canvasPoint, double zoom, const QStringList& selectedIds) const
{
    const double scale = zoom > 0 ? zoom : 1.0;
    // The factor grows as the view zooms out and never falls below 1. At zoom 0.5 it is 2 to the
    // power of 1.3, about 2.46, or 2 for an annotation showing its handles; at zoom 2 both are 1.
    // A zoom of 0 or less counts as 1.
    const double normal = std::max(1.0, std::pow(1 / scale, 1.3));
    const double withHandles = std::max(1.0, 1 / scale);
    // The first hit wins, so the order decides what a click finds: higher layers before lower
    // ones, later rows before earlier ones within a layer, and redactions after everything else.
    for (const AnnotationRecord* record : shownInPaintOrder()) {
        const QString& id = m_annotationOrder.at(record->row);
        const Annotation* annotation = record->annotation;
        const bool handles = selectedIds.contains(id)
            && annotation->spec().controlPointVisibility == int(EditorTypes::ControlPointVisibility::OnSelect)
            && !annotation->getControlPoints().isEmpty();
        // The point is taken into the annotation's own coordinates, so containsPoint need not know
        // about rotation, scale or position.
        const QPointF local = record->composition.transform.inverted().map(canvasPoint);
        if (annotation->containsPoint(local, handles ? withHandles : normal))
            return id;
    }
    return {};
}

// Finds the control point under the cursor, as a map that is empty on a miss. With more than one
// annotation selected there is no hit. The position in the map is in the annotation's local
// coordinates, not in the canvas coordinates of the argument.
QVariantMap CompositionModel::controlPointAt(const QPointF& canvasPoint, double zoom, const QStringList& selectedIds,
                                             const QString& editingId) const
{
    if (selectedIds.size() > 1)
        return {};
    // The reach is divided by the zoom so that it stays the same size in the view: 4 canvas units
    // at zoom 2, 16 at zoom 0.5. The tiny addition keeps a point exactly on the limit inside
    // despite rounding.
    const double tolerance = 8 / (zoom > 0 ? zoom : 1.0) + 1e-9;
    const int frame = currentFrame();
    for (qsizetype row = m_rowRecords.size() - 1; row >= 0; --row) {
        const AnnotationRecord* record = m_rowRecords.at(row);
        const QString& id = m_annotationOrder.at(row);
        if (!record->annotation || !record->composition.isVisibleOnFrame(frame) || !selectedIds.contains(id))
            continue;
        const int visibility = record->annotation->spec().controlPointVisibility;
        // A handle of the OnEdit kind needs its annotation to be both the selected and the edited
        // one, since unselected rows were passed over above.
        const bool shown = visibility == int(EditorTypes::ControlPointVisibility::OnSelect)
            || (visibility == int(EditorTypes::ControlPointVisibility::OnEdit) && editingId == id);
        if (!shown)
            continue;
        const QList<ControlPoint> points = record->annotation->getControlPoints();
        // Points into the local list, which therefore has to live until the result map is built.
        const ControlPoint* best = nullptr;
        double bestDistance = 0;
        for (const ControlPoint& point : points) {
            if (!point.visible)
                continue;
            const QPointF offset = canvasPoint - record->composition.transform.map(point.position);
            if (std::abs(offset.x()) > tolerance || std::abs(offset.y()) > tolerance)
                continue;
            // The squared distance is enough for comparing and saves the root.
            const double distance = QPointF::dotProduct(offset, offset);
            const bool curveOverAnchor = best && point.type == int(EditorTypes::ControlPointType::Curve)
                && best->type == int(EditorTypes::ControlPointType::Anchor);
            // A curve point beats an anchor even when it is farther away: with an anchor 1 unit
            // off and a curve point 5 units off, the curve point is taken, whichever comes first
            // in the list. Points of the same type compare by distance, and between other
            // differing types the earlier one stays.
            if (!best || curveOverAnchor || (point.type == best->type && distance < bestDistance)) {
                best = &point;
                bestDistance = distance;
            }
        }
        if (best)
            return {{QStringLiteral("annotationId"), id},
                    {QStringLiteral("controlPointId"), best->id},
                    {QStringLiteral("position"), best->position},
                    {QStringLiteral("resetAction"), QVariant::fromValue(best->resetAction)}};
    }
    return {};
}

// Tests the global box first, which is cheap, and asks the annotation itself only when that box
// meets the rectangle. Boxes that merely share an edge count as meeting.
QStringList CompositionModel::annotationsTouching(const QRectF& canvasRect) const
{
    QList<const AnnotationRecord*> rows = shownInPaintOrder();
    // Differs from the hit test order: rows go upwards within a layer, and redactions are sorted
    // like the rest. Layer 2 in row 3 and layer 1 in rows 0 and 1 give the rows 3, 0, 1.
    std::stable_sort(rows.begin(), rows.end(), [](const AnnotationRecord* a, const AnnotationRecord* b) {
        return a->composition.layer != b->composition.layer ? a->composition.layer > b->composition.layer
                                                            : a->row < b->row;
    });
    const QRectF& r = canvasRect;
    QStringList touched;
    for (const AnnotationRecord* record : rows) {
        const QString& id = m_annotationOrder.at(record->row);
        const QRectF global = getGlobalBounds(id);
        if (global.isNull())
            continue;
        const bool apart = global.x() > r.x() + r.width() || global.x() + global.width() < r.x()
            || global.y() > r.y() + r.height() || global.y() + global.height() < r.y();
        if (apart)
            continue;
        // For a rotated annotation the mapped rectangle is the upright box around the turned
        // selection in local coordinates, so it covers more than the selection itself.
        if (record->annotation->intersectsRect(record->composition.transform.inverted().mapRect(r)))
            touched.append(id);
    }
    return touched;
}

QRectF CompositionModel::boundsOf(const QStringList& annotationIds) const
{
    // An optional marks "nothing yet", because the box begins as a rectangle of size 0 at the
    // first corner and could not be told from a null one. For the same reason the corners are
    // compared by hand: QRectF::united ignores null rectangles, so such a start would be lost.
    std::optional<QRectF> box;
    for (const AnnotationRecord* record : m_rowRecords) {
        if (!record->annotation || !annotationIds.contains(m_annotationOrder.at(record->row)))
            continue;
        const QRectF local = record->annotation->localBoundingRect();
        const QTransform& t = record->composition.transform;
        for (const QPointF& corner : {local.topLeft(), local.topRight(), local.bottomLeft(), local.bottomRight()}) {
            const QPointF c = t.map(corner);
            box = box ? QRectF(QPointF(std::min(box->left(), c.x()), std::min(box->top(), c.y())),
                               QPointF(std::max(box->right(), c.x()), std::max(box->bottom(), c.y())))
                      : QRectF(c, QSizeF(0, 0));
        }
    }
    return box.value_or(QRectF());
}

// Returns the rows from the topmost for hit testing down to the last, sorted on demand and kept
// until something clears the list.
const QList<const CompositionModel::AnnotationRecord*>& CompositionModel::paintOrder() const
{
    // An emptied cache differs in size from the rows as long as there are rows. The size cannot
    // reveal a changed layer or a changed order, so whatever alters those has to clear
    // m_paintOrder.
    if (m_paintOrder.size() == m_rowRecords.size())
        return m_paintOrder;
    m_paintOrder = QList<const AnnotationRecord*>(m_rowRecords.cbegin(), m_rowRecords.cend());
    const auto isRedaction = [](const AnnotationRecord* record) {
        return record->annotation && record->annotation->type() == EditorTypes::redactType();
    };
    std::sort(m_paintOrder.begin(), m_paintOrder.end(), [&isRedaction](const AnnotationRecord* a,
                                                                     const AnnotationRecord* b) {
        if (isRedaction(a) != isRedaction(b))
            return isRedaction(b);
        if (a->composition.layer != b->composition.layer)
            return a->composition.layer > b->composition.layer;
        // No two records share a row, so this last comparison leaves no ties and the result does
        // not depend on std::sort being unstable.
        return a->row > b->row;
    });
    return m_paintOrder;
}

QList<const CompositionModel::AnnotationRecord*> CompositionModel::shownInPaintOrder() const
{
    const int frame = currentFrame();
    QList<const AnnotationRecord*> shown;
    for (const AnnotationRecord* record : paintOrder()) {
        if (record->annotation && record->composition.isVisibleOnFrame(frame))
            shown.append(record);
    }
    return shown;
}

// Hands out a composition the caller may write to without the model noticing. The pointer holds
// until the record is removed, the model is cleared or another bundle is loaded.
AnnotationComposition* CompositionModel::getComposition(const QString& annotationId)
{
    AnnotationRecord* record = findRecord(annotationId);
    if (!record)
        return nullptr;
    // A handed-out composition may change its layer unnotified.
    m_paintOrder.clear();
    // The record stays on the list after it has been encoded, because the caller may still keep
    // the pointer and write through it later. The flag keeps it from being listed twice.
    if (!record->handedOut) {
        record->handedOut = true;
        m_handedOut.append(record);
    }
    return &record->composition;
}

const AnnotationComposition* CompositionModel::composition(const QString& annotationId) const
{
    const AnnotationRecord* record = findRecord(annotationId);
    return record ? &record->composition : nullptr;
}

// Beyond the row change and the composition signal, a new layer also emits annotationsChanged,
// which the transform and flip setters do not.
void CompositionModel::setAnnotationLayer(const QString& annotationId, int layer)
{
    AnnotationRecord* record = findRecord(annotationId);
    if (!record) {
        KLOG_WARN(kCategory, QStringLiteral("Annotation %1 not found").arg(Logger::quoted(annotationId)));
        return;
    }
    if (record->composition.layer == layer)
        return;
    record->composition.layer = layer;
    // Cleared before any signal goes out, so a receiver that runs a hit test already gets the new
    // order.
    m_paintOrder.clear();
    emitRowChanged(*record, {LayerRole});
    compositionChanged(annotationId, record);
    emit annotationsChanged();
}

void CompositionModel::setAnnotationTransform(const QString& annotationId, const QTransform& transform)
{
    AnnotationRecord* record = findRecord(annotationId);
    if (!record) {
        KLOG_WARN(kCategory, QStringLiteral("Annotation %1 not found").arg(Logger::quoted(annotationId)));
        return;
    }
    // An exact comparison: an equal transform sends no signals and keeps the encoded entry.
    if (record->composition.transform == transform)
        return;
    record->composition.transform = transform;
    emitRowChanged(*record, {TransformRole});
    compositionChanged(annotationId, record);
}

// Takes both flips at once, so turning both over costs one row change and one composition signal.
void CompositionModel::setAnnotationFlip(const QString& annotationId, bool flipX, bool flipY)
{
    AnnotationRecord* record = findRecord(annotationId);
    if (!record) {
        KLOG_WARN(kCategory, QStringLiteral("Annotation %1 not found").arg(Logger::quoted(annotationId)));
        return;
    }
    if (record->composition.flipX == flipX && record->composition.flipY == flipY)
        return;
    record->composition.flipX = flipX;
    record->composition.flipY = flipY;
    emitRowChanged(*record, {FlipXRole, FlipYRole});
    compositionChanged(annotationId, record);
}

// Applies the move to a copy of the transform and measures the result first. When the moved box is
// not of a safe size the whole move is dropped and the annotation stays where it was.
void CompositionModel::moveAnnotation(const QString& annotationId, const QPointF& delta)
{
    const QTransform candidate = TransformHelper::applyTranslation(getAnnotationTransform(annotationId), delta);
    const QRectF box = candidate.mapRect(getLocalBounds(annotationId));
    if (!GPUInfo::instance()->isSafeSize(box.width(), box.height())) {
        KLOG_WARN(kCategory, QStringLiteral("moveAnnotation: Move would create oversized bounds (%1x%2) for annotation "
                                            "%3 - clamping movement")
                                 .arg(number(box.width()), number(box.height()), Logger::quoted(annotationId)));
        return;
    }
    setAnnotationTransform(annotationId, candidate);
}

void CompositionModel::rotateAnnotation(const QString& annotationId, double degrees)
{
    const QTransform transform = getAnnotationTransform(annotationId);
    const QRectF bounds = getLocalBounds(annotationId);
    // The centre is in local coordinates: a local box at (10, 20) of 100 by 40 is turned about
    // (60, 40).
    const QPointF centre(bounds.x() + bounds.width() * 0.5, bounds.y() + bounds.height() * 0.5);
    setAnnotationTransform(annotationId, TransformHelper::applyRotation(transform, degrees, centre));
}

QTransform CompositionModel::getAnnotationTransform(const QString& annotationId) const
{
    const AnnotationRecord* record = findRecord(annotationId);
    if (!record) {
        KLOG_WARN(kCategory, QStringLiteral("Annotation %1 not found, returning identity transform").arg(Logger::quoted(annotationId)));
        return QTransform();
    }
    return record->composition.transform;
}

bool CompositionModel::isAnnotationVisibleOnFrame(const QString& annotationId, int frameIndex) const
{
    const AnnotationRecord* record = findRecord(annotationId);
    return record && record->composition.isVisibleOnFrame(frameIndex);
}

// Lists every record in map order, including those without a row, so it can be longer than the
// list of rows.
QStringList CompositionModel::getAllAnnotationIds() const
{
    QStringList ids;
    ids.reserve(qsizetype(m_records.size()));
    for (const auto& entry : m_records)
        ids.append(entry.first);
    return ids;
}

// Unknown ids are passed over, and a record that the order leaves out stays in m_records without a
// row. With the records a, b and c, the order "b, x, a, b" gives the rows b and a, and c keeps its
// data with row -1.
void CompositionModel::setAnnotationOrder(const QStringList& order)
{
    // Each record stands in the order once, at its first place.
    QStringList rows;
    QSet<QString> placed;
    for (const QString& id : order) {
        if (findRecord(id) && !placed.contains(id)) {
            placed.insert(id);
            rows.append(id);
        }
    }
    if (rows == m_annotationOrder)
        return;
    beginResetModel();
    setRows(rows);
    endResetModel();
}

void CompositionModel::clear()
{
    if (m_annotationOrder.isEmpty())
        return;
    beginResetModel();
    // Has to come before the records are cleared, because it finds the annotations through them.
    releaseAnnotations();
    m_records.clear();
    m_handedOut.clear();
    // The row lists and the stale list still point at the records just destroyed. Setting an empty
    // order empties them before the reset ends and views ask again.
    setRows({});
    endResetModel();
    KLOG_DEBUG(kCategory, QStringLiteral("Cleared all annotations"));
    emit annotationsChanged();
}

QCborMap CompositionModel::toCbor() const
{
    return serializeAnnotationBundle(bundleEntries(), m_bundleFields);
}

// Only the stale rows are visited: the others' entries stand in the list already.
QList<std::shared_ptr<const EncodedBundleEntry>> CompositionModel::bundleEntries() const
{
    // Must run before the stale list is looked at, since it adds the records whose handed-out
    // composition was changed.
    dropChangedHandedOut();
    if (!m_staleRecords.isEmpty()) {
        // A record whose composition alone changed still has its annotation read, so only the
        // others are gathered here. Reading them first lets readAnnotations spread a large number
        // over several threads.
        QList<const AnnotationRecord*> unread;
        for (const AnnotationRecord* record : std::as_const(m_staleRecords)) {
            if (!record->encodedAnnotation)
                unread.append(record);
        }
        readAnnotations(unread);
        for (const AnnotationRecord* record : std::as_const(m_staleRecords))
            makeEntry(*record);
        // The exchange empties the stale list in the same step: from here each of these records
        // has an entry again and must not be listed.
        placeEntries(std::exchange(m_staleRecords, {}));
    }
    return m_rowEntries;
}

// Only looks and changes nothing: a handed-out composition that differs from its entry counts as
// outdated, although its record is not yet in the stale list.
bool CompositionModel::areEncodedEntriesCurrent() const
{
    return m_staleRecords.isEmpty()
        && std::none_of(m_handedOut.cbegin(), m_handedOut.cend(), [](const AnnotationRecord* record) {
               return record->encodedEntry && record->encodedEntry->composition() != record->composition;
           });
}

// Counts the elements without loading them, including those fromCbor would skip or merge. A
// missing or mistyped array gives 0.
qsizetype CompositionModel::storedAnnotationCount(const QCborMap& map)
{
    return map.value(QStringLiteral("annotations")).toArray().size();
}

// Builds everything in a local map and replaces the model's content only at the end, so the old
// content stands until then. Damaged parts do not stop the loading: they are counted in
// m_unreadRecordCount, and the return value is always true.
bool CompositionModel::fromCbor(const QCborMap& map)
{
    const qint64 version = CborSerializationUtils::readInteger(map.value(QStringLiteral("version")), 1);
    if (version >= 2) {
        const QString message =
            QStringLiteral("Loading newer composition format version %1, some features may not be supported").arg(version);
        KLOG_WARN(kCategory, message);
        emit versionWarning(message);
    }

    const QCborValue annotationsValue = map.value(QStringLiteral("annotations"));
    // A bundle without annotations is complete, but a value of another kind in their place counts
    // as one unread record.
    qsizetype unread = annotationsValue.isUndefined() || annotationsValue.isArray() ? 0 : 1;
    RecordMap records;
    const QCborArray annotations = annotationsValue.toArray();
    for (const QCborValue& element : annotations) {
        const QCborMap entry = element.toMap();
        const QCborValue idValue = entry.value(QStringLiteral("id"));
        const QString id = CborSerializationUtils::readText(idValue);
        if (id.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Skipping annotation with missing ID"));
            ++unread;
            continue;
        }

        AnnotationRecord record;
        record.rowFields = StoredFields::outside(entry, kEntryFields);
        const QCborValue compositionValue = entry.value(QStringLiteral("composition"));
        record.composition.fromCbor(compositionValue.toMap());
        const QCborValue annotationValue = entry.value(QStringLiteral("annotation"));
        const QCborMap annotationMap = annotationValue.toMap();
        const QCborValue typeValue = annotationMap.value(QStringLiteral("type"));
        const QString type = CborSerializationUtils::readText(typeValue);
        // A missing type or composition is accepted, while one of the wrong kind means that data
        // was lost in reading. The record is still loaded, with defaults for what could not be
        // read, and counted below.
        bool readWhole = idValue.isString() && annotationValue.isMap()
                         && (typeValue.isUndefined() || typeValue.isString())
                         && (compositionValue.isUndefined()
                             || (compositionValue.isMap()
                                 && StoredRecordCheck::isCompositionReadWhole(compositionValue.toMap())));
        Annotation* annotation = type.isEmpty() ? nullptr : AnnotationFactory::instance()->createAnnotation(type);
        if (annotation) {
            annotation->fromCbor(annotationMap);
            annotation->keepStoredFields(annotationMap);
            annotation->setParent(this);
            annotation->finalizeCreation();
            record.annotation = annotation;
            readWhole = readWhole && StoredRecordCheck::isAnnotationReadWhole(annotation, annotationMap);
        } else {
            if (!type.isEmpty())
                KLOG_WARN(kCategory, QStringLiteral("Unknown annotation type: %1").arg(Logger::quoted(type)));
            // The map is kept as it was read, and readAnnotation wraps it when saving, so an
            // annotation of an unknown type survives loading and saving.
            record.storedAnnotation = annotationMap;
        }

        // For a repeated id the last element wins. The earlier annotation already belongs to the
        // model, so it is deleted here, and the lost record is counted.
        const auto previous = records.find(id);
        if (previous != records.end()) {
            if (previous->second.annotation)
                previous->second.annotation->deleteLater();
            ++unread;
        }
        if (!readWhole) {
            KLOG_WARN(kCategory, QStringLiteral("Annotation %1 holds fields that could not be read")
                                     .arg(Logger::quoted(id)));
            ++unread;
        }
        records[id] = record;
        KLOG_DEBUG(kCategory, QStringLiteral("Loaded composition for annotation %1").arg(Logger::quoted(id)));
    }

    // Each record stands in the order once, at its first place; a record out of the order is not saved.
    QStringList order;
    QSet<QString> placed;
    const QCborArray orderArray = map.value(QStringLiteral("annotationOrder")).toArray();
    for (const QCborValue& element : orderArray) {
        const QString id = CborSerializationUtils::readText(element);
        if (records.count(id) > 0 && !placed.contains(id)) {
            placed.insert(id);
            order.append(id);
        }
    }
    // Records the order does not name count too. Of five sound elements, one without an id and two
    // sharing one leave three records and a count of 2; if the order names two of the three, the
    // count becomes 3.
    unread += qsizetype(records.size()) - order.size();
    m_unreadRecordCount = unread;
    // An empty bundle shows which fields are written here anyway. The remaining ones of the loaded
    // map are kept and passed on by toCbor.
    m_bundleFields = StoredFields::unknownIn(map, serializeAnnotationBundle(QCborArray(), QCborArray()));
    // The fields set aside belong to annotations of the previous content and must not be given to
    // one that happens to be added under the same id.
    m_removedRowFields.clear();

    beginResetModel();
    // Walks the old records, so it has to precede the move; setRows looks ids up in the new ones,
    // so it has to follow.
    releaseAnnotations();
    m_records = std::move(records);
    m_handedOut.clear();
    setRows(order);
    // Connected only now, because the handlers keep a record's address and the records have
    // reached their final place in m_records only with the move.
    for (auto& [id, record] : m_records) {
        if (record.annotation)
            connectAnnotation(id, &record);
    }
    endResetModel();
    emit annotationsChanged();
    return true;
}

const CompositionModel::AnnotationRecord* CompositionModel::findRecord(const QString& annotationId) const
{
    const auto found = m_records.find(annotationId);
    return found == m_records.end() ? nullptr : &found->second;
}

CompositionModel::AnnotationRecord* CompositionModel::findRecord(const QString& annotationId)
{
    const auto found = m_records.find(annotationId);
    return found == m_records.end() ? nullptr : &found->second;
}

// Encoding an annotation walks all its properties; a save of many annotations encodes only those
// that changed since the last one.
void CompositionModel::makeEntry(const AnnotationRecord& record) const
{
    // Needs a record with a row, since the id is taken from the row order. It touches no other
    // record and changes no list, which is what allows encodeEntries to run it on several threads.
    readAnnotation(record);
    record.encodedEntry = std::make_shared<const EncodedBundleEntry>(
        m_annotationOrder.at(record.row), record.encodedAnnotation, record.composition, record.rowFields);
}

void CompositionModel::placeEntries(const QList<const AnnotationRecord*>& records) const
{
    // Writing to the list may detach it from a copy a save still holds, so this runs on the
    // calling thread after the encoding and not inside it.
    for (const AnnotationRecord* record : records)
        m_rowEntries[record->row] = record->encodedEntry;
}

// The row keeps its last entry meanwhile: a save's list is written to only when a new entry is placed.
void CompositionModel::dropEntry(const AnnotationRecord& record) const
{
    // Without an entry the record is already in the stale list, or has no row. Returning here
    // keeps it from being listed twice.
    if (!record.encodedEntry)
        return;
    // Only the model's reference goes. A save that holds the list from bundleEntries keeps the old
    // entry, which is constant.
    record.encodedEntry.reset();
    if (record.row >= 0)
        m_staleRecords.append(&record);
}

void CompositionModel::dropChangedHandedOut() const
{
    // Compares with the composition stored in the entry itself, as nothing signals a write through
    // the handed-out pointer.
    for (const AnnotationRecord* record : m_handedOut) {
        if (record->encodedEntry && record->encodedEntry->composition() != record->composition)
            dropEntry(*record);
    }
}

void CompositionModel::readAnnotation(const AnnotationRecord& record)
{
    // What was read stays valid when only the composition changes, so a new layer or transform
    // makes a new entry without walking the annotation's properties again.
    if (record.encodedAnnotation)
        return;
    record.encodedAnnotation = record.annotation ? record.annotation->readStored()
                                                 : std::make_shared<const StoredAnnotation>(record.storedAnnotation);
}

void CompositionModel::readAnnotations(const QList<const AnnotationRecord*>& records)
{
    // blockingMap returns only when all are read, so the calling thread cannot alter an annotation
    // in the meantime. With 63 records the loop runs on this thread, with 64 the work is spread.
    if (records.size() >= kParallelEncodeCount)
        QtConcurrent::blockingMap(records, [](const AnnotationRecord* record) { readAnnotation(*record); });
    else
        for (const AnnotationRecord* record : records)
            readAnnotation(*record);
}

void CompositionModel::encodeEntries(const QList<const AnnotationRecord*>& stale) const
{
    const auto encode = [this](const AnnotationRecord* record) {
        makeEntry(*record);
        // The result is not used here: the call is made for the work it does inside the entry,
        // either with the encoder that was set or by building the map.
        if (m_entryEncoder)
            record->encodedEntry->encoding(m_entryEncoder);
        else
            record->encodedEntry->map();
    };
    if (stale.size() >= kParallelEncodeCount)
        QtConcurrent::blockingMap(stale, encode);
    else
        std::for_each(stale.cbegin(), stale.cend(), encode);
}

// Called for every notified change, so it only notes the time: the timer, when it fires early, waits on.
void CompositionModel::scheduleEncodeAhead()
{
    m_sinceChange.start();
    if (!m_encodeAheadTimer->isActive())
        m_encodeAheadTimer->start(kEncodeAheadDelayMs);
}

// A change since the last slice waits for the quiet again.
void CompositionModel::encodeAhead()
{
    // With changes at 0 and 200 ms, the timer started by the first fires at 300 ms, finds only 100
    // ms of quiet and waits another 200 ms. This avoids restarting the timer for every change.
    const qint64 quiet = m_sinceChange.isValid() ? m_sinceChange.elapsed() : kEncodeAheadDelayMs;
    if (quiet < kEncodeAheadDelayMs) {
        m_encodeAheadTimer->start(int(kEncodeAheadDelayMs - quiet));
        return;
    }
    dropChangedHandedOut();
    // The slice is cut from the end, so the rest of the list need not move. With 600 stale records
    // the turns take 256, 256 and 88.
    const qsizetype kept = std::max<qsizetype>(0, m_staleRecords.size() - kEncodeAheadSlice);
    const QList<const AnnotationRecord*> slice = m_staleRecords.mid(kept);
    // Taken off before the encoding, because a record with an entry must not remain in the stale
    // list.
    m_staleRecords.resize(kept);
    encodeEntries(slice);
    placeEntries(slice);
    // A delay of 0 goes back to the event loop between slices, so input is handled before the next
    // one. A change that arrives there makes the next turn wait for the quiet again.
    if (!m_staleRecords.isEmpty())
        m_encodeAheadTimer->start(0);
}

// Ties an annotation's signals to its record. The handlers keep the record's address, so
// disconnectAnnotation or releaseAnnotations has to run before the record goes.
void CompositionModel::connectAnnotation(const QString& annotationId, AnnotationRecord* record)
{
    scheduleEncodeAhead();
    Annotation* annotation = record->annotation;
    // geometryChanged, the notification a drag sends for every annotation it moves, comes here once.
    auto* watcher = new AnnotationChangeWatcher(annotation, QMetaMethod::fromSignal(&Annotation::geometryChanged),
                                                [this, record] { forgetEncodedEntry(record); }, this);
    // An annotation has at most one watcher. For one not yet watched the lookup gives null, and
    // deleting null does nothing.
    delete m_watcherOf.value(annotation);
    m_watcherOf.insert(annotation, watcher);
    connect(annotation, &Annotation::controlPointUpdated, this,
            [this, record] { emitRowChanged(*record, annotationRoles()); });
    // The watcher is told to leave this signal out, so the entry has to be forgotten here,
    // together with the row change.
    connect(annotation, &Annotation::geometryChanged, this, [this, record] {
        forgetEncodedEntry(record);
        emitRowChanged(*record, annotationRoles());
    });
    // With a shift of (100, 50) and a scale of 2, the local point (10, 10) becomes (20, 20) and
    // then (120, 70). In the other order the shift would be doubled as well, giving (220, 120).
    connect(annotation, &Annotation::scaleRequested, this, [this, annotationId, record](double sx, double sy) {
        // Scaling first makes it act in the annotation's local coordinates.
        record->composition.transform = QTransform::fromScale(sx, sy) * record->composition.transform;
        compositionChanged(annotationId, record);
    });
}

void CompositionModel::disconnectAnnotation(Annotation* annotation)
{
    annotation->disconnect(this);
    // The watcher has connections of its own that the line above does not cut. Left alive, it
    // would call forgetEncodedEntry with a record that may be gone.
    delete m_watcherOf.take(annotation);
}

void CompositionModel::forgetEncodedEntry(AnnotationRecord* record)
{
    // The annotation itself changed, so its read properties go along with the entry.
    // compositionChanged drops the entry alone.
    record->encodedAnnotation.reset();
    dropEntry(*record);
    scheduleEncodeAhead();
}

void CompositionModel::compositionChanged(const QString& annotationId, AnnotationRecord* record)
{
    // The entry goes before the signal, so a receiver that saves at once gets the new composition.
    dropEntry(*record);
    emit annotationCompositionChanged(annotationId);
}

// The record is new: it has no entry yet.
void CompositionModel::appendRow(const QString& annotationId, AnnotationRecord* record)
{
    // The number is taken before the lists grow. The id, record and entry lists must always have
    // the same length, as a row number indexes all three; the null entry is filled in by
    // placeEntries.
    record->row = m_annotationOrder.size();
    m_annotationOrder.append(annotationId);
    m_rowRecords.append(record);
    m_paintOrder.clear();
    m_rowEntries.append(nullptr);
    m_staleRecords.append(record);
}

// The removed row's record is left as it is: its removal follows.
void CompositionModel::removeRow(qsizetype row)
{
    m_annotationOrder.removeAt(row);
    m_rowRecords.removeAt(row);
    m_paintOrder.clear();
    m_rowEntries.removeAt(row);
    // Every later record moves up by one: after removing row 1 of four, the rows 2 and 3 become 1
    // and 2. Without this, entries would be placed and changes reported for the wrong rows.
    for (qsizetype later = row; later < m_rowRecords.size(); ++later)
        m_rowRecords.at(later)->row = later;
}

// Rebuilds all row lists from the given ids. Each id must have a record and appear once, because
// the lookup below is used unchecked; the callers filter for that or pass an empty list.
void CompositionModel::setRows(const QStringList& order)
{
    // All are marked as having no row first, so those the new order leaves out keep -1 instead of
    // an old number.
    for (auto& entry : m_records)
        entry.second.row = -1;
    m_annotationOrder = order;
    m_rowRecords.clear();
    m_paintOrder.clear();
    m_rowRecords.reserve(order.size());
    m_rowEntries.clear();
    m_rowEntries.reserve(order.size());
    m_staleRecords.clear();
    for (qsizetype row = 0; row < order.size(); ++row) {
        AnnotationRecord* record = findRecord(order.at(row));
        record->row = row;
        m_rowRecords.append(record);
        // Entries that are still current are taken along, so a mere reordering encodes nothing
        // again. Only records without one become stale.
        m_rowEntries.append(record->encodedEntry);
        if (!record->encodedEntry)
            m_staleRecords.append(record);
    }
}

const QList<int>& CompositionModel::annotationRoles()
{
    // One shared list, so the frequent change signals of a drag do not build a new one each time.
    static const QList<int> roles{AnnotationRole};
    return roles;
}

void CompositionModel::emitRowChanged(const AnnotationRecord& record, const QList<int>& roles)
{
    // A record outside the order has no index to report, though its annotation is still connected
    // and may change.
    if (record.row < 0)
        return;
    const QModelIndex changed = index(int(record.row));
    emit dataChanged(changed, changed, roles);
}

void CompositionModel::onCurrentFrameChanged()
{
    // Without rows there is no first or last index. Otherwise one signal covers all rows, limited
    // to the one role that depends on the frame.
    if (m_annotationOrder.isEmpty())
        return;
    emit dataChanged(index(0), index(rowCount() - 1), {VisibleOnFrameRole});
}

// Shrinks an annotation whose control points span more than a safe size once transformed. It
// changes the points themselves and leaves the transform alone.
void CompositionModel::scaleToSafeSize(const QString& annotationId, Annotation* annotation,
                                       const QTransform& transform)
{
    const GPUInfo* gpu = GPUInfo::instance();
    const QRectF mapped = transform.mapRect(controlPointBox(annotation));
    if (gpu->isSafeSize(mapped.width(), mapped.height()))
        return;
    KLOG_WARN(kCategory, QStringLiteral("addAnnotationWithId: Loaded annotation %1 exceeds safe size (%2x%3) - "
                                        "clamping to safe size")
                             .arg(Logger::quoted(annotationId), number(mapped.width()), number(mapped.height())));
    const QRectF clamped = gpu->clampToSafeSize(mapped);
    // One factor for both directions keeps the proportions. It comes from the longer side, so a
    // flat box does not divide by 0. If 20000 by 5000 is clamped to a width of 10000, the factor
    // is 0.5 and the point (400, 100) becomes (200, 50).
    const double factor =
        mapped.width() >= mapped.height() ? clamped.width() / mapped.width() : clamped.height() / mapped.height();
    // The points are fetched once before the loop, so each is scaled from its original position
    // while the annotation changes.
    const QList<ControlPoint> points = annotation->getControlPoints();
    for (const ControlPoint& point : points)
        annotation->updateControlPoint(point.id, point.position * factor);
}

int CompositionModel::currentFrame() const
{
    // Without a capture model there is a single frame, number 0.
    return m_captureModel ? m_captureModel->currentFrameIndex() : 0;
}

QString CompositionModel::createUniqueId() const
{
    QString id;
    do {
        // The id is checked against all records, including those without a row, since adding under
        // a taken id would overwrite its record.
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    } while (findRecord(id));
    return id;
}

// Both callers drop the records right afterwards. The annotations live on until the event loop
// deletes them, so their handlers and watchers must be gone by then, or a late signal would reach
// a destroyed record.
void CompositionModel::releaseAnnotations()
{
    for (const auto& entry : m_records) {
        if (Annotation* annotation = entry.second.annotation) {
            annotation->disconnect(this);
            annotation->deleteLater();
        }
    }
    qDeleteAll(m_watcherOf);
    // qDeleteAll deletes the watchers but leaves their pointers in the hash, where a later removal
    // or connection would find them.
    m_watcherOf.clear();
}
