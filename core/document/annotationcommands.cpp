/*
 * Makes edits of a document's annotations undoable. A QUndoStack calls redo() when a command is
 * pushed, so the first redo performs the edit; many commands record the old state just before it,
 * while the batch move and the rotation record it on construction. Commands of one gesture share
 * an id and are folded by mergeWith(), which keeps the oldest recorded state and takes over the
 * newer target. Adding, pasting and removing keep identifiers and serialized states, so a restored
 * annotation answers to the identifier that other commands in the history hold.
 */
#include "annotationcommands.h"

#include "annotation.h"
#include "annotationcomposition.h"
#include "annotationfactory.h"
#include "commandids.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentcommandstack.h"
#include "gpuinfo.h"
#include "logger.h"

#include <QCborValue>
#include <QHash>
#include <QObject>
#include <QUuid>

#include <cmath>

namespace {

// An id within [first, first + count) chosen by the hash of a name, so that changes of different
// names never merge and the same name always lands on the same id.
int hashedId(const QString& name, int first, int count)
{
    // The modulo folds the hash into the range: with first 1000, count 100 and a hash of 1234 the
    // id is 1034. The fixed seed 0 makes the result independent of any per-process hash seed. Two
    // names can still meet on one id, which is why the mergeWith() methods compare the names too.
    return int(qHash(QStringView(name), size_t(0)) % size_t(count)) + first;
}

// Gives the asset identifier in an annotation's data, or an empty string when the key is missing
// or holds something other than a string.
QString releasedAssetId(const QCborMap& annotationData)
{
    const QCborValue assetId = annotationData.value(QStringLiteral("assetId"));
    return assetId.isString() ? assetId.toString() : QString();
}

}

BaseAnnotationCommand::BaseAnnotationCommand(const QString& text, Document* document, DocumentCommandStack* stack,
                                             const QString& annotationId, QUndoCommand* parent)
    : QUndoCommand(text, parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
{
}

BaseAnnotationCommand::~BaseAnnotationCommand() = default;

// Static, so that commands covering several annotations, which do not derive from this class, can
// use it too.
StateSerializer::AnnotationState BaseAnnotationCommand::captureAnnotationState(Document* document,
                                                                               const QString& annotationId)
{
    return StateSerializer::captureAnnotation(document, annotationId);
}

bool BaseAnnotationCommand::restoreAnnotationState(Document* document, DocumentCommandStack*,
                                                   const QString& annotationId,
                                                   const StateSerializer::AnnotationState& state)
{
    return StateSerializer::restoreAnnotation(document, annotationId, state);
}

// Records the state once: a valid snapshot is never replaced. That suits a linear history, where
// edits made after this command are undone before it, so each undo meets the annotation in the
// same state.
void BaseAnnotationCommand::captureState()
{
    if (m_state.isValid || m_annotationId.isEmpty() || !m_document)
        return;
    m_state = captureAnnotationState(m_document, m_annotationId);
}

// Does nothing without a valid snapshot, so a caller that needs the annotation back must check
// m_state.isValid and have another way, as AddAnnotationCommand::redo() does.
void BaseAnnotationCommand::restoreState()
{
    if (m_state.isValid && !m_annotationId.isEmpty() && m_document)
        StateSerializer::restoreAnnotation(m_document, m_annotationId, m_state);
}

// The base gets an empty identifier, which redo() reads as not added yet.
AddAnnotationCommand::AddAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& type,
                                           const QVariantMap& properties, QUndoCommand* parent)
    : BaseAnnotationCommand(QObject::tr("Add %1 Annotation").arg(type), document, stack, QString(), parent)
    , m_type(type)
    , m_properties(properties)
{
}

// Tells the stack that this command no longer needs its asset. Only a property that really holds a
// QString counts; a variant merely convertible to one is ignored.
AddAnnotationCommand::~AddAnnotationCommand()
{
    const QVariant assetId = m_properties.value(QStringLiteral("assetId"));
    if (m_stack && assetId.typeId() == QMetaType::QString && !assetId.toString().isEmpty())
        m_stack->notifyAssetReleased(assetId.toString());
}

void AddAnnotationCommand::undo()
{
    if (m_annotationId.isEmpty() || !m_document)
        return;
    // Must come before the removal, as afterwards there is nothing left to capture.
    captureState();
    m_document->removeAnnotation(m_annotationId);
}

void AddAnnotationCommand::redo()
{
    if (!m_document)
        return;
    if (m_annotationId.isEmpty()) {
        // The identifier is assigned here, once; the later branches reuse it, so commands further
        // up the history still find their annotation.
        m_annotationId = m_document->addAnnotation(m_type, m_properties);
    } else if (m_state.isValid) {
        restoreState();
    } else {
        // Without a snapshot the creation properties stand in, converted one by one to CBOR;
        // changes made since creation and the composition are not part of them.
        QCborMap data;
        for (auto it = m_properties.cbegin(); it != m_properties.cend(); ++it)
            data.insert(it.key(), QCborValue::fromVariant(it.value()));
        m_document->restoreAnnotation(m_annotationId, m_type, data, QCborMap());
    }
}

PasteAnnotationsCommand::PasteAnnotationsCommand(Document* document, DocumentCommandStack* stack,
                                                 const QList<AnnotationData>& annotations, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Paste %n Annotation(s)", "", int(annotations.size())), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotations(annotations)
{
    // The asset identifiers are gathered up front so that the destructor can release them even if
    // the paste never ran.
    for (const AnnotationData& entry : annotations) {
        const QString assetId = releasedAssetId(entry.annotationData);
        if (!assetId.isEmpty())
            m_assetIds.append(assetId);
    }
}

PasteAnnotationsCommand::~PasteAnnotationsCommand()
{
    if (!m_stack)
        return;
    for (const QString& assetId : std::as_const(m_assetIds))
        m_stack->notifyAssetReleased(assetId);
}

void PasteAnnotationsCommand::undo()
{
    if (!m_document || m_pastedIds.isEmpty())
        return;
    // The states are taken on the first undo only and in the order of m_pastedIds, because redo()
    // pairs the two lists by index.
    if (!m_statesCaptured) {
        m_states.clear();
        for (const QString& id : std::as_const(m_pastedIds))
            m_states.append(BaseAnnotationCommand::captureAnnotationState(m_document, id));
        m_statesCaptured = true;
    }
    if (CompositionModel* model = m_document->compositionModel()) {
        for (const QString& id : std::as_const(m_pastedIds))
            model->removeAnnotation(id);
    }
    KLOG_DEBUG(QStringLiteral("PasteAnnotationsCommand"),
               QStringLiteral("Undid paste of %1 annotation(s)").arg(m_pastedIds.size()));
}

void PasteAnnotationsCommand::redo()
{
    if (!m_document)
        return;
    if (!m_document->compositionModel()) {
        KLOG_ERROR(QStringLiteral("PasteAnnotationsCommand"), QStringLiteral("No composition model available"));
        return;
    }
    // No identifiers means nothing has been created yet, or that no entry could be pasted, in
    // which case a redo tries again.
    if (m_pastedIds.isEmpty()) {
        pasteAll();
    } else {
        // Later redos restore the annotations under their first identifiers instead of creating
        // new ones, since later commands refer to them by identifier.
        for (qsizetype i = 0; i < m_states.size() && i < m_pastedIds.size(); ++i) {
            if (m_states.at(i).isValid)
                BaseAnnotationCommand::restoreAnnotationState(m_document, m_stack, m_pastedIds.at(i), m_states.at(i));
        }
    }
    KLOG_DEBUG(QStringLiteral("PasteAnnotationsCommand"),
               QStringLiteral("Pasted %1 annotation(s)").arg(m_pastedIds.size()));
}

// Creates an annotation per entry and lists the identifiers of those the model accepted. An entry
// that fails is logged and skipped, so m_pastedIds can be shorter than m_annotations and its
// indexes need not match.
void PasteAnnotationsCommand::pasteAll()
{
    const QString category = QStringLiteral("PasteAnnotationsCommand");
    CompositionModel* model = m_document->compositionModel();
    for (const AnnotationData& entry : std::as_const(m_annotations)) {
        if (entry.type.isEmpty()) {
            KLOG_WARN(category, QStringLiteral("Annotation data missing type, skipping"));
            continue;
        }
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Annotation* annotation = AnnotationFactory::instance()->createAnnotation(entry.type);
        if (!annotation) {
            KLOG_ERROR(category, QStringLiteral("Failed to create annotation of type: %1").arg(entry.type));
            continue;
        }
        annotation->fromCbor(entry.annotationData);
        AnnotationComposition composition;
        // The stored layer is read with the rest and then overwritten. In a document with 3
        // annotations the first copy gets layer 3 and, once that is added, the next gets 4.
        composition.fromCbor(entry.compositionData);
        // Pasted annotations stack in front of what the document already holds.
        composition.layer = model->annotationCount();
        // Until the model accepts the annotation it belongs to this function, so a refusal must
        // delete it.
        if (!model->addAnnotationWithId(id, annotation, composition)) {
            KLOG_ERROR(category, QStringLiteral("Failed to add annotation %1").arg(id));
            delete annotation;
            continue;
        }
        m_pastedIds.append(id);
        KLOG_DEBUG(category, QStringLiteral("Pasted annotation %1 of type %2").arg(id, entry.type));
    }
}

RemoveAnnotationsCommand::RemoveAnnotationsCommand(Document* document, DocumentCommandStack* stack,
                                                   const QStringList& annotationIds, QUndoCommand* parent)
    : QUndoCommand(annotationIds.size() == 1
                       ? QObject::tr("Remove Annotation")
                       : QObject::tr("Remove %1 Annotations").arg(annotationIds.size()),
                   parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationIds(annotationIds)
{
}

RemoveAnnotationsCommand::~RemoveAnnotationsCommand() = default;

// Fills m_states for identifiers that have no valid state yet and saves the annotation order. Both
// are kept across repeated redos, and both must be taken while the annotations are still in the
// document.
void RemoveAnnotationsCommand::captureState()
{
    const QString category = QStringLiteral("RemoveAnnotationsCommand");
    if (!m_document) {
        KLOG_WARN(category, QStringLiteral("Cannot capture state - no document"));
        return;
    }
    KLOG_DEBUG(category, QStringLiteral("Capturing state for %1 annotations").arg(m_annotationIds.size()));
    for (const QString& id : std::as_const(m_annotationIds)) {
        if (m_states.value(id).isValid)
            continue;
        const StateSerializer::AnnotationState state = BaseAnnotationCommand::captureAnnotationState(m_document, id);
        if (state.isValid) {
            m_states.insert(id, state);
            KLOG_DEBUG(category, QStringLiteral("Captured state for %1 (type=%2)").arg(id, state.type));
        } else {
            KLOG_WARN(category, QStringLiteral("Failed to capture state for %1").arg(id));
        }
    }
    // The order is that of the whole document, not only of the annotations to remove, so that undo
    // can put them back between their neighbours.
    if (m_savedOrder.isEmpty())
        m_savedOrder = m_document->getAnnotationOrder();
    KLOG_DEBUG(category, QStringLiteral("State capture complete. Captured %1 annotations").arg(m_states.size()));
}

void RemoveAnnotationsCommand::undo()
{
    const QString category = QStringLiteral("RemoveAnnotationsCommand");
    if (!m_document) {
        KLOG_WARN(category, QStringLiteral("Cannot undo - no document"));
        return;
    }
    KLOG_DEBUG(category, QStringLiteral("Undoing removal of %1 annotations").arg(m_annotationIds.size()));
    for (const QString& id : std::as_const(m_annotationIds)) {
        const StateSerializer::AnnotationState state = m_states.value(id);
        if (state.isValid) {
            KLOG_DEBUG(category, QStringLiteral("Restoring annotation %1 of type %2").arg(id, state.type));
            BaseAnnotationCommand::restoreAnnotationState(m_document, m_stack, id, state);
        } else {
            KLOG_WARN(category, QStringLiteral("Cannot restore annotation %1 - no state captured").arg(id));
        }
    }
    // Comes after the loop because the saved order names the restored annotations. With a, b, c
    // stored and b removed, restoring alone need not put b back between a and c.
    if (!m_savedOrder.isEmpty())
        m_document->setAnnotationOrder(m_savedOrder);
}

void RemoveAnnotationsCommand::redo()
{
    const QString category = QStringLiteral("RemoveAnnotationsCommand");
    if (!m_document) {
        KLOG_WARN(category, QStringLiteral("Cannot redo - no document"));
        return;
    }
    KLOG_DEBUG(category, QStringLiteral("Removing %1 annotations").arg(m_annotationIds.size()));
    // Has to run before the loop below; on later redos the earlier snapshots stand.
    captureState();
    for (const QString& id : std::as_const(m_annotationIds)) {
        KLOG_DEBUG(category, QStringLiteral("Removing annotation %1").arg(id));
        m_document->removeAnnotation(id);
    }
    KLOG_DEBUG(category, QStringLiteral("Removal complete"));
}

UpdateAnnotationPropertyCommand::UpdateAnnotationPropertyCommand(Document* document, DocumentCommandStack* stack,
                                                                 const QString& annotationId,
                                                                 const QString& propertyName, const QVariant& value,
                                                                 quint64 dragSessionId, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Change Annotation %1").arg(propertyName), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_propertyName(propertyName)
    , m_newValue(value)
    , m_dragSessionId(dragSessionId)
{
}

UpdateAnnotationPropertyCommand::~UpdateAnnotationPropertyCommand() = default;

void UpdateAnnotationPropertyCommand::undo()
{
    if (m_document && m_oldValueCaptured)
        m_document->setAnnotationProperty(m_annotationId, m_propertyName, m_oldValue);
}

void UpdateAnnotationPropertyCommand::redo()
{
    if (!m_document)
        return;
    // The flag, not the value, tells whether the old value is known, because an invalid QVariant
    // is also a possible answer of the document.
    if (!m_oldValueCaptured) {
        m_oldValue = m_document->getAnnotationProperty(m_annotationId, m_propertyName);
        m_oldValueCaptured = true;
    }
    m_document->setAnnotationProperty(m_annotationId, m_propertyName, m_newValue);
}

int UpdateAnnotationPropertyCommand::id() const
{
    // Commands on one property get one id, which lets the undo stack offer them to mergeWith().
    return hashedId(m_propertyName, CommandIds::AnnotationPropertyFirst, CommandIds::AnnotationPropertyCount);
}

bool UpdateAnnotationPropertyCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const UpdateAnnotationPropertyCommand*>(other);
    // The name is checked although the id comes from it, since different names can share a hashed
    // id. The drag session separates two gestures on the same property into two undo steps.
    if (!command || command->m_annotationId != m_annotationId || command->m_propertyName != m_propertyName
        || command->m_dragSessionId != m_dragSessionId)
        return false;
    // The old value stays: changes from 1 to 2 and from 2 to 3 become one step whose undo writes
    // 1. The newer command has already run its redo, so the document needs no further change.
    m_newValue = command->m_newValue;
    return true;
}

BatchUpdatePropertyCommand::BatchUpdatePropertyCommand(Document* document, DocumentCommandStack* stack,
                                                       const QStringList& annotationIds, const QString& propertyName,
                                                       const QVariant& value, quint64 dragSessionId,
                                                       QUndoCommand* parent)
    : QUndoCommand(annotationIds.size() == 1
                       ? QObject::tr("Change %1").arg(propertyName)
                       : QObject::tr("Change %1 (%2 annotations)").arg(propertyName).arg(annotationIds.size()),
                   parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationIds(annotationIds)
    , m_propertyName(propertyName)
    , m_newValue(value)
    , m_dragSessionId(dragSessionId)
{
}

BatchUpdatePropertyCommand::~BatchUpdatePropertyCommand() = default;

void BatchUpdatePropertyCommand::undo()
{
    if (!m_document || !m_oldValuesCaptured)
        return;
    // Writes back each annotation's own old value, as the values may have differed before the
    // batch gave them a common one.
    for (auto it = m_oldValues.cbegin(); it != m_oldValues.cend(); ++it)
        m_document->setAnnotationProperty(it.key(), m_propertyName, it.value());
    KLOG_DEBUG(QStringLiteral("BatchUpdatePropertyCommand"),
               QStringLiteral("Undo: Restored %1 for %2 annotations").arg(m_propertyName).arg(m_oldValues.size()));
}

void BatchUpdatePropertyCommand::redo()
{
    if (!m_document)
        return;
    const QString category = QStringLiteral("BatchUpdatePropertyCommand");
    if (!m_oldValuesCaptured) {
        for (const QString& id : std::as_const(m_annotationIds)) {
            const QVariant value = m_document->getAnnotationProperty(id, m_propertyName);
            // An invalid value is taken to mean that the annotation lacks the property; it stays
            // out of m_oldValues, which makes both redo and undo pass over it.
            if (value.isValid())
                m_oldValues.insert(id, value);
        }
        m_oldValuesCaptured = true;
        KLOG_DEBUG(category, QStringLiteral("Stored old values for %1 annotations").arg(m_oldValues.size()));
    }
    for (const QString& id : std::as_const(m_annotationIds)) {
        if (m_oldValues.contains(id))
            m_document->setAnnotationProperty(id, m_propertyName, m_newValue);
    }
    KLOG_DEBUG(category, QStringLiteral("Redo: Set %1 to %2 for %3 annotations")
                             .arg(m_propertyName, m_newValue.toString())
                             .arg(m_oldValues.size()));
}

int BatchUpdatePropertyCommand::id() const
{
    return hashedId(m_propertyName, CommandIds::BatchPropertyFirst, CommandIds::BatchPropertyCount);
}

bool BatchUpdatePropertyCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const BatchUpdatePropertyCommand*>(other);
    // The identifier lists are compared as lists, so the same annotations in another order do not
    // merge. After a match the old values of this command still cover the whole batch.
    if (!command || command->m_annotationIds != m_annotationIds || command->m_propertyName != m_propertyName
        || command->m_dragSessionId != m_dragSessionId)
        return false;
    m_newValue = command->m_newValue;
    KLOG_DEBUG(QStringLiteral("BatchUpdatePropertyCommand"),
               QStringLiteral("Merged batch update for %1, new value: %2").arg(m_propertyName, m_newValue.toString()));
    return true;
}

UpdateControlPointCommand::UpdateControlPointCommand(Document* document, DocumentCommandStack* stack,
                                                     const QString& annotationId, const QString& controlPointId,
                                                     const QPointF& position, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Move Control Point"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_controlPointId(controlPointId)
    , m_newPosition(position)
{
}

UpdateControlPointCommand::~UpdateControlPointCommand() = default;

void UpdateControlPointCommand::undo()
{
    if (m_document && m_oldPositionCaptured)
        apply(m_oldPosition);
}

void UpdateControlPointCommand::redo()
{
    if (!m_document)
        return;
    // The position must be read before the first apply() overwrites it; later redos keep the first
    // reading.
    if (!m_oldPositionCaptured) {
        m_oldPosition = m_document->getAnnotationControlPointPosition(m_annotationId, m_controlPointId);
        m_oldPositionCaptured = true;
    }
    apply(m_newPosition);
}

// Shared by undo and redo so that the document is updated first and the stack is then told the
// same position. Both callers have checked m_document, which is not checked here.
void UpdateControlPointCommand::apply(const QPointF& position)
{
    m_document->updateAnnotationControlPoint(m_annotationId, m_controlPointId, position);
    if (m_stack)
        m_stack->notifyControlPointChanged(m_annotationId, m_controlPointId, position);
}

int UpdateControlPointCommand::id() const
{
    return hashedId(m_controlPointId, CommandIds::ControlPointFirst, CommandIds::ControlPointCount);
}

bool UpdateControlPointCommand::mergeWith(const QUndoCommand* other)
{
    // A handle drag merges by annotation and handle alone, across drag sessions.
    const auto* command = dynamic_cast<const UpdateControlPointCommand*>(other);
    if (!command || command->m_annotationId != m_annotationId || command->m_controlPointId != m_controlPointId)
        return false;
    // Only the end position moves on; undo goes back to where the handle was before the first of
    // the merged commands.
    m_newPosition = command->m_newPosition;
    return true;
}

namespace {

// Bounds with a negative width or height are measured by magnitude. A size the GPU can take
// returns unchanged, sign included: (10, 20, -300, 100) then stays as it is. When too large, a
// rectangle with the same x and y and positive sides goes to the clamping.
QRectF clampedBounds(const QRectF& bounds)
{
    const double width = std::abs(bounds.width());
    const double height = std::abs(bounds.height());
    const GPUInfo* gpu = GPUInfo::instance();
    if (gpu->isSafeSize(width, height))
        return bounds;
    KLOG_WARN(QStringLiteral("UpdateBoundsCommand"),
              QStringLiteral("Clamping oversized annotation bounds from %1x%2 to safe size")
                  .arg(QString::number(width, 'g', 6), QString::number(height, 'g', 6)));
    return gpu->clampToSafeSize(QRectF(bounds.x(), bounds.y(), width, height));
}

}

// The bounds are clamped here, so m_newBounds holds an acceptable size before redo() runs and
// mergeWith() can copy it from another command as it is.
UpdateBoundsCommand::UpdateBoundsCommand(Document* document, DocumentCommandStack* stack,
                                         const QString& annotationId, const QRectF& bounds,
                                         EditorTypes::ResizeSource source, quint64 dragSessionId,
                                         QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Resize Annotation"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_newBounds(clampedBounds(bounds))
    , m_source(source)
    , m_dragSessionId(dragSessionId)
{
}

UpdateBoundsCommand::~UpdateBoundsCommand() = default;

void UpdateBoundsCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    // The recorded bounds go back with no resize source, unlike in redo(), which passes on the
    // source given to the command.
    m_document->updateAnnotationBounds(m_annotationId, m_oldBounds, EditorTypes::ResizeSource::None);
    // Written after the bounds so that the recorded flag stands whatever the bounds update does to
    // it.
    if (m_hasOldWidthCommitted)
        m_document->setAnnotationProperty(m_annotationId, QStringLiteral("widthCommitted"), m_oldWidthCommitted);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

void UpdateBoundsCommand::redo()
{
    if (!m_document)
        return;
    if (!m_captured) {
        m_oldBounds = m_document->getAnnotationBounds(m_annotationId);
        const QVariant widthCommitted = m_document->getAnnotationProperty(m_annotationId,
                                                                          QStringLiteral("widthCommitted"));
        // Annotations without a boolean widthCommitted property leave the marker false, and undo
        // then does not touch that property.
        if (widthCommitted.isValid() && widthCommitted.typeId() == QMetaType::Bool) {
            m_oldWidthCommitted = widthCommitted.toBool();
            m_hasOldWidthCommitted = true;
        }
        m_captured = true;
    }
    m_document->updateAnnotationBounds(m_annotationId, m_newBounds, m_source);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

int UpdateBoundsCommand::id() const
{
    return CommandIds::UpdateBounds;
}

bool UpdateBoundsCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const UpdateBoundsCommand*>(other);
    if (!command || command->m_annotationId != m_annotationId || command->m_dragSessionId != m_dragSessionId)
        return false;
    // The source and the recorded old state of the first command remain; only the target bounds
    // are replaced.
    m_newBounds = command->m_newBounds;
    return true;
}

FlipAnnotationCommand::FlipAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                             const QString& annotationId, bool horizontal, QUndoCommand* parent)
    : QUndoCommand(horizontal ? QObject::tr("Flip Horizontal") : QObject::tr("Flip Vertical"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_horizontal(horizontal)
{
}

FlipAnnotationCommand::~FlipAnnotationCommand() = default;

void FlipAnnotationCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    // The transform is set last, so the recorded one stands whatever setting the flip does to it.
    m_document->setAnnotationFlip(m_annotationId, m_oldFlipX, m_oldFlipY);
    m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

void FlipAnnotationCommand::redo()
{
    if (!m_document)
        return;
    // Both flip flags and the transform are recorded, since undo sets absolute values instead of
    // toggling back.
    if (!m_captured) {
        m_document->getAnnotationFlip(m_annotationId, m_oldFlipX, m_oldFlipY);
        m_oldTransform = m_document->getAnnotationTransform(m_annotationId);
        m_captured = true;
    }
    // Toggling is repeatable here because undo has put the recorded flip back first: a flag that
    // was false turns true on every redo.
    m_document->toggleAnnotationFlip(m_annotationId, m_horizontal);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

ChangeLayerCommand::ChangeLayerCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                                       int layer, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Change Layer Order"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_newLayer(layer)
{
}

ChangeLayerCommand::~ChangeLayerCommand() = default;

void ChangeLayerCommand::undo()
{
    // Layers are set on the composition model directly, so a document without one makes the
    // command do nothing.
    CompositionModel* model = m_document ? m_document->compositionModel() : nullptr;
    if (!model || !m_captured)
        return;
    model->setAnnotationLayer(m_annotationId, m_oldLayer);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

void ChangeLayerCommand::redo()
{
    CompositionModel* model = m_document ? m_document->compositionModel() : nullptr;
    if (!model)
        return;
    if (!m_captured) {
        if (const AnnotationComposition* composition = model->getComposition(m_annotationId))
            m_oldLayer = composition->layer;
        m_captured = true;
    }
    model->setAnnotationLayer(m_annotationId, m_newLayer);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

MoveAnnotationCommand::MoveAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                             const QString& annotationId, const QPointF& delta,
                                             quint64 dragSessionId, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Move Annotation"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_delta(delta)
    , m_dragSessionId(dragSessionId)
{
}

MoveAnnotationCommand::~MoveAnnotationCommand() = default;

void MoveAnnotationCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

void MoveAnnotationCommand::redo()
{
    if (!m_document)
        return;
    // The first run asks the document for the move and keeps the transform it returns; later redos
    // set that transform directly, so they end in the same place without moving again.
    if (!m_captured) {
        m_oldTransform = m_document->getAnnotationTransform(m_annotationId);
        m_newTransform = m_document->moveAnnotation(m_annotationId, m_delta);
        m_captured = true;
    } else {
        m_document->setAnnotationTransform(m_annotationId, m_newTransform);
    }
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

int MoveAnnotationCommand::id() const
{
    return CommandIds::MoveAnnotation;
}

bool MoveAnnotationCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const MoveAnnotationCommand*>(other);
    if (!command || command->m_annotationId != m_annotationId || command->m_dragSessionId != m_dragSessionId)
        return false;
    // Steps add up: (5, 0) and then (3, 2) make (8, 2). By now the newer command has already moved
    // the annotation, so it is set back to the recorded transform before the whole distance is
    // applied once.
    m_delta += command->m_delta;
    if (m_document && m_captured) {
        // One move from where the gesture began, so refused steps do not drift the result.
        m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
        m_newTransform = m_document->moveAnnotation(m_annotationId, m_delta);
    }
    return true;
}

BatchMoveAnnotationCommand::BatchMoveAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                                       const QStringList& annotationIds, const QPointF& delta,
                                                       quint64 dragSessionId, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Move Annotations"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationIds(annotationIds)
    , m_delta(delta)
    , m_dragSessionId(dragSessionId)
{
    // The old transforms are taken at construction, not in redo(), so the command has to be
    // created before the document changes and pushed while the transforms still hold.
    if (!m_document)
        return;
    for (const QString& id : annotationIds)
        m_oldTransforms.insert(id, m_document->getAnnotationTransform(id));
}

BatchMoveAnnotationCommand::~BatchMoveAnnotationCommand() = default;

void BatchMoveAnnotationCommand::undo()
{
    if (!m_document)
        return;
    for (const QString& id : std::as_const(m_annotationIds)) {
        m_document->setAnnotationTransform(id, m_oldTransforms.value(id));
        if (m_stack)
            m_stack->notifyAnnotationGeometryChanged(id);
    }
}

void BatchMoveAnnotationCommand::redo()
{
    if (!m_document)
        return;
    for (const QString& id : std::as_const(m_annotationIds)) {
        // The delta is applied relative to the current position, which is the recorded one both
        // after construction and after an undo.
        m_document->moveAnnotation(id, m_delta);
        if (m_stack)
            m_stack->notifyAnnotationGeometryChanged(id);
    }
}

int BatchMoveAnnotationCommand::id() const
{
    return CommandIds::BatchMove;
}

bool BatchMoveAnnotationCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const BatchMoveAnnotationCommand*>(other);
    if (!command || command->m_annotationIds != m_annotationIds || command->m_dragSessionId != m_dragSessionId)
        return false;
    m_delta += command->m_delta;
    if (m_document) {
        // Each annotation starts over from its recorded transform and makes the summed move in one
        // go; without the reset the distance already covered would count twice.
        for (const QString& id : std::as_const(m_annotationIds)) {
            m_document->setAnnotationTransform(id, m_oldTransforms.value(id));
            m_document->moveAnnotation(id, m_delta);
        }
    }
    return true;
}

RotateAnnotationCommand::RotateAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                                 const QString& annotationId, double angle, quint64 dragSessionId,
                                                 QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Rotate Annotation"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_angle(angle)
    , m_dragSessionId(dragSessionId)
{
    // Recorded at construction, as in the batch move, so undo needs no captured flag.
    if (m_document)
        m_oldTransform = m_document->getAnnotationTransform(annotationId);
}

RotateAnnotationCommand::~RotateAnnotationCommand() = default;

void RotateAnnotationCommand::undo()
{
    if (!m_document)
        return;
    m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

void RotateAnnotationCommand::redo()
{
    if (!m_document)
        return;
    m_newTransform = m_document->rotateAnnotation(m_annotationId, m_angle);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

int RotateAnnotationCommand::id() const
{
    return CommandIds::RotateAnnotation;
}

bool RotateAnnotationCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const RotateAnnotationCommand*>(other);
    if (!command || command->m_annotationId != m_annotationId || command->m_dragSessionId != m_dragSessionId)
        return false;
    // The newer angle replaces the older one, unlike the deltas of a move, which add up: 10
    // followed by 25 leaves 25, not 35. The old transform stays, so one undo reverts the whole
    // rotation.
    m_angle = command->m_angle;
    if (m_document)
        m_newTransform = m_document->rotateAnnotation(m_annotationId, m_angle);
    return true;
}
