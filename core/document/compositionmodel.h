#pragma once

#include "annotationcomposition.h"
#include "encodedbundleentry.h"

#include <QAbstractListModel>
#include <QCborMap>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <unordered_map>

class Annotation;
class AnnotationChangeWatcher;
class BundlePieceCache;
class CaptureModel;
class QTimer;

// The annotations of one document, one row each, with how each is composed onto the capture.
// Owns the annotation objects. Row order is the order of addition; stacking follows the layer.
class CompositionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CompositionModel is created and managed by Document")
    Q_MOC_INCLUDE("annotation.h")

public:
    enum CompositionRoles {
        AnnotationRole = Qt::UserRole + 1,
        AnnotationIdRole,
        VisibleOnFrameRole,
        OpacityRole,
        LayerRole,
        TransformRole,
        FlipXRole,
        FlipYRole,
    };
    Q_ENUM(CompositionRoles)

    explicit CompositionModel(CaptureModel* captureModel, QObject* parent = nullptr);
    ~CompositionModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE bool hasAnnotation(const QString& annotationId) const;
    Q_INVOKABLE bool getFlipX(const QString& annotationId) const;
    Q_INVOKABLE bool getFlipY(const QString& annotationId) const;
    Q_INVOKABLE QRectF getLocalBounds(const QString& annotationId) const;
    Q_INVOKABLE QRectF getGlobalBounds(const QString& annotationId) const;
    Q_INVOKABLE QPointF toCanvasCoordinates(const QString& annotationId, const QPointF& localPoint) const;
    Q_INVOKABLE QPointF toLocalCoordinates(const QString& annotationId, const QPointF& canvasPoint) const;
    Q_INVOKABLE QStringList getAnnotationIdsForFrame(int frameIndex) const;
    Q_INVOKABLE QObject* getAnnotationObject(const QString& annotationId) const;
    // {"vertical": [x...], "horizontal": [y...]}: the rounded edges of the annotations shown on the frame.
    Q_INVOKABLE QVariantMap getAnnotationEdges(int frameIndex) const;
    // 1, 2, 3... for the counters in row order; 0 for anything else.
    Q_INVOKABLE int getCounterDisplayNumber(const QString& annotationId) const;
    // The given ids in row order, bottom first; ids that are not rows follow in the order given.
    Q_INVOKABLE QStringList inRowOrder(const QStringList& annotationIds) const;

    // The hit tests of the canvas, over the rows shown on the current frame. Paint order from the front:
    // redactions, drawn beneath every other annotation, come last; otherwise higher layers, then later rows.
    //
    // The frontmost annotation under a canvas point at a zoom, "" for none. Zoomed out, the hit areas
    // widen more than in proportion; a selected annotation with handles widens less, so that its handles
    // keep their presses.
    Q_INVOKABLE QString annotationAt(const QPointF& canvasPoint, double zoom, const QStringList& selectedIds) const;
    // The control point of a selected annotation (with its control points shown: while selected, or while
    // edited for those shown in editing) under a canvas point, within 8 viewport pixels on each axis, edges
    // included; a curve point beats a nearer anchor, the later row the earlier. {annotationId,
    // controlPointId, position, resetAction}, or empty, also for a multi-selection.
    Q_INVOKABLE QVariantMap controlPointAt(const QPointF& canvasPoint, double zoom, const QStringList& selectedIds,
                                           const QString& editingId) const;
    // Every annotation with an extent whose shape the canvas rect touches, highest layer first.
    Q_INVOKABLE QStringList annotationsTouching(const QRectF& canvasRect) const;
    // The axis-aligned canvas box around the turned local bounds of the annotations; empty for none.
    Q_INVOKABLE QRectF boundsOf(const QStringList& annotationIds) const;

    // Takes ownership; an empty id (null annotation) means nothing was added.
    QString addAnnotation(Annotation* annotation, const AnnotationComposition& composition);
    // The restore path: false, with the caller still owning the object, for an empty or taken id.
    // An annotation too large for the GPU is scaled down about its local origin first.
    bool addAnnotationWithId(const QString& annotationId, Annotation* annotation,
                             const AnnotationComposition& composition);
    void removeAnnotation(const QString& annotationId);

    Annotation* getAnnotation(const QString& annotationId) const;
    // Every id the model holds, rows or not: the layer of an annotation added on top.
    int annotationCount() const { return int(m_records.size()); }
    // Points into the record: stays valid while the record exists, through later adds of other
    // annotations, and ends with the record's removal, a load or a clear. A change made through it is
    // notified to no one: every later save compares the composition with the one its entry holds.
    AnnotationComposition* getComposition(const QString& annotationId);
    // The same to read only, with no comparison to follow.
    const AnnotationComposition* composition(const QString& annotationId) const;

    void setAnnotationLayer(const QString& annotationId, int layer);
    void setAnnotationTransform(const QString& annotationId, const QTransform& transform);
    void setAnnotationFlip(const QString& annotationId, bool flipX, bool flipY);
    // Refused when the moved annotation would exceed the GPU safe size.
    void moveAnnotation(const QString& annotationId, const QPointF& delta);
    // To an absolute angle about the centre of the local bounds.
    void rotateAnnotation(const QString& annotationId, double degrees);
    QTransform getAnnotationTransform(const QString& annotationId) const;

    bool isAnnotationVisibleOnFrame(const QString& annotationId, int frameIndex) const;
    QStringList getAllAnnotationIds() const;
    QStringList getAnnotationOrder() const { return m_annotationOrder; }
    // Ids without a record are dropped; records left out stop being rows but stay known.
    void setAnnotationOrder(const QStringList& order);
    void clear();

    // The annotation bundle of the rows.
    QCborMap toCbor() const;
    // The bundle's entries in row order, each with the bytes a save encoded from it while it stays current.
    // An entry out of date costs this thread a copy of its parts; its map is made where it is first read.
    // The list is shared with the model: its cost is that of the entries made anew, whatever the rows.
    QList<std::shared_ptr<const EncodedBundleEntry>> bundleEntries() const;
    // Where the saves of these entries keep their deflated runs from one save to the next.
    std::shared_ptr<BundlePieceCache> bundlePieceCache() const { return m_bundlePieces; }
    // Replaces the whole content with a bundle's; always true.
    bool fromCbor(const QCborMap& map);
    // The fields of the last bundle read that this version does not know: every save writes them back.
    const StoredFields& bundleFields() const { return m_bundleFields; }
    // How many records the last fromCbor did not take as they were stored: left out, shadowed by another of
    // their id, out of the order, or with fields it could not read. A save would drop or change them.
    qsizetype unreadRecordCount() const { return m_unreadRecordCount; }
    // The most annotations a document opens with. The editor builds every one of them when it shows the
    // document, at about 10 ms each on a busy machine. The limit is far above what people draw on one
    // capture (the save benchmark writes and reads back 5,000), so that a document someone made is not
    // refused; past it a crafted file is refused at once.
    static constexpr qsizetype MaxAnnotations = 5000;
    // How many annotation records a stored bundle holds.
    static qsizetype storedAnnotationCount(const QCborMap& map);
    // Whether every row's bundle entry is encoded as it stands. Entries are encoded ahead, on this
    // thread's event loop once the model has been left alone for a moment, so a save finds them current.
    bool areEncodedEntriesCurrent() const;
    // The encoder of the saves: entries encoded ahead are encoded to bytes with it too.
    void setEntryEncoder(EncodedBundleEntry::Encoder encoder) { m_entryEncoder = encoder; }

signals:
    void annotationAdded(const QString& annotationId, Annotation* annotation);
    void annotationRemoved(const QString& annotationId);
    void annotationCompositionChanged(const QString& annotationId);
    void annotationsChanged();
    void versionWarning(const QString& message);
    void annotationsForFrameChanged();

private slots:
    // One slice of the entries encoded ahead; the next slice follows on the next turn of the event loop.
    void encodeAhead();

private:
    struct AnnotationRecord
    {
        QPointer<Annotation> annotation;
        AnnotationComposition composition;
        // The annotation's map as read from a bundle, written back while no object stands for it:
        // an annotation of a type this version does not know survives a load and a save unchanged.
        QCborMap storedAnnotation;
        // The fields of the record's stored entry that this version does not know, written back with it.
        StoredFields rowFields;
        // The record's bundle entry as last made, kept from one save to the next until the annotation
        // notifies a change of any of its properties or the composition changes; empty from then until
        // an entry is made again. A row's empty entry stands in m_staleRecords.
        mutable std::shared_ptr<const EncodedBundleEntry> encodedEntry;
        // The annotation's stored form as last read, kept until it notifies a change: an entry whose
        // composition alone changed (a drag of many) is made again without reading the annotation.
        mutable std::shared_ptr<const StoredAnnotation> encodedAnnotation;
        // The record's row, -1 while it has none.
        qsizetype row = -1;
        // Whether getComposition() handed out the composition, which may then change unnotified.
        bool handedOut = false;
    };
    struct IdHash
    {
        size_t operator()(const QString& id) const { return qHash(id); }
    };
    // Node-based, so a record's address holds while other records come and go.
    using RecordMap = std::unordered_map<QString, AnnotationRecord, IdHash>;
    // The role lists of the row notifications, shared rather than built for each.
    static const QList<int>& annotationRoles();
    // The rows in paint order from the front, sorted again only after a change of the rows or a layer.
    const QList<const AnnotationRecord*>& paintOrder() const;
    // The shown rows with an annotation object, in paint order from the front.
    QList<const AnnotationRecord*> shownInPaintOrder() const;

    const AnnotationRecord* findRecord(const QString& annotationId) const;
    static void readAnnotation(const AnnotationRecord& record);
    // Makes the entry of a row's record from its annotation's stored form and its composition.
    void makeEntry(const AnnotationRecord& record) const;
    // Reads the stored forms of the records' annotations, in parallel on the pool when there are many,
    // while this thread waits: an annotation's getters only read it, and nothing else touches it then.
    static void readAnnotations(const QList<const AnnotationRecord*>& records);
    // The same for the whole entries of rows, their maps made too, and their bytes with an encoder.
    void encodeEntries(const QList<const AnnotationRecord*>& stale) const;
    // The new entries of the records stand in their rows from now on.
    void placeEntries(const QList<const AnnotationRecord*>& records) const;
    // From a change of the record's annotation or composition until its entry is made again.
    void dropEntry(const AnnotationRecord& record) const;
    // Drops the entries of the handed-out compositions that changed since.
    void dropChangedHandedOut() const;
    void scheduleEncodeAhead();
    AnnotationRecord* findRecord(const QString& annotationId);
    // The connections hold the record itself, so a notification costs no lookup by id.
    void connectAnnotation(const QString& annotationId, AnnotationRecord* record);
    void disconnectAnnotation(Annotation* annotation);
    // Called on every property notification of the annotation.
    void forgetEncodedEntry(AnnotationRecord* record);
    // Called on every change of the record's composition through this model.
    void compositionChanged(const QString& annotationId, AnnotationRecord* record);
    void emitRowChanged(const AnnotationRecord& record, const QList<int>& roles);
    void appendRow(const QString& annotationId, AnnotationRecord* record);
    void removeRow(qsizetype row);
    void setRows(const QStringList& order);
    void onCurrentFrameChanged();
    void scaleToSafeSize(const QString& annotationId, Annotation* annotation, const QTransform& transform);
    int currentFrame() const;
    QString createUniqueId() const;
    void releaseAnnotations();

    QPointer<CaptureModel> m_captureModel;
    RecordMap m_records;
    QStringList m_annotationOrder;
    // The record of each row, in step with m_annotationOrder.
    QList<AnnotationRecord*> m_rowRecords;
    // The entry of each row, in step with m_annotationOrder, as bundleEntries() hands it out; a stale
    // record's row holds its last entry, or none, until its entry is made again.
    mutable QList<std::shared_ptr<const EncodedBundleEntry>> m_rowEntries;
    // The records of rows without an entry, each once.
    mutable QList<const AnnotationRecord*> m_staleRecords;
    // The records whose compositions getComposition() handed out.
    QList<const AnnotationRecord*> m_handedOut;
    // Empty while it needs sorting again.
    mutable QList<const AnnotationRecord*> m_paintOrder;
    // The watcher relaying each connected annotation's property notifications.
    QHash<const QObject*, AnnotationChangeWatcher*> m_watcherOf;
    QTimer* m_encodeAheadTimer = nullptr;
    QElapsedTimer m_sinceChange;
    EncodedBundleEntry::Encoder m_entryEncoder = nullptr;
    const std::shared_ptr<BundlePieceCache> m_bundlePieces;
    qsizetype m_unreadRecordCount = 0;
    StoredFields m_bundleFields;
    // The fields that removed rows were read with and this version does not know, given back when a row of
    // the same id comes back (an undone removal).
    QHash<QString, StoredFields> m_removedRowFields;
};
