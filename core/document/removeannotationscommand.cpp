/*
 * Removes a group of annotations in one undoable step. redo() captures the state of each
 * annotation and the order of all of them before it removes any; undo() restores the annotations
 * from those states and then puts the order back. Nothing is captured at construction, so undo()
 * depends on an earlier redo().
 */
#include "removeannotationscommand.h"

#include "baseannotationcommand.h"
#include "document.h"
#include "documentcommandstack.h"
#include "logger.h"

#include <QObject>

// A single id gets the singular text; any other count, zero included, is written into the plural
// one.
RemoveAnnotationsCommand::RemoveAnnotationsCommand(Document* document, DocumentCommandStack* stack,
                                                   const QStringList& annotationIds, QUndoCommand* parent)
    : DocumentCommand(annotationIds.size() == 1 ? QObject::tr("Remove Annotation")
                                                : QObject::tr("Remove %1 Annotations").arg(annotationIds.size()),
                      document, stack, 0, parent)
    , m_annotationIds(annotationIds)
{
}

RemoveAnnotationsCommand::~RemoveAnnotationsCommand() = default;

// Fills in only what is still lacking, so the first valid state of an annotation and the first
// order that is not empty last through later undo and redo rounds.
void RemoveAnnotationsCommand::captureState()
{
    const QString category = QStringLiteral("RemoveAnnotationsCommand");
    if (!m_document) {
        KLOG_WARN(category, QStringLiteral("Cannot capture state - no document"));
        return;
    }
    KLOG_DEBUG(category, QStringLiteral("Capturing state for %1 annotations").arg(m_annotationIds.size()));
    for (const QString& id : std::as_const(m_annotationIds)) {
        // With ids a and b where only a was captured, the next redo() skips a and tries b again.
        if (m_states.value(id).isValid)
            continue;
        const StateSerializer::AnnotationState state = BaseAnnotationCommand::captureAnnotationState(m_document, id);
        if (state.isValid) {
            m_states.insert(id, state);
            KLOG_DEBUG(category, QStringLiteral("Captured state for %1 (type=%2)").arg(Logger::quoted(id), state.type));
        } else {
            KLOG_WARN(category, QStringLiteral("Failed to capture state for %1").arg(Logger::quoted(id)));
        }
    }
    // Read while the annotations are still in the document, so the order includes the places they
    // go back to.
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
        // An id without a valid state is passed over with a warning, and the rest are still
        // restored.
        if (state.isValid) {
            KLOG_DEBUG(category, QStringLiteral("Restoring annotation %1 of type %2").arg(Logger::quoted(id), state.type));
            BaseAnnotationCommand::restoreAnnotationState(m_document, m_stack, id, state);
        } else {
            KLOG_WARN(category, QStringLiteral("Cannot restore annotation %1 - no state captured").arg(Logger::quoted(id)));
        }
    }
    // Comes after the loop, as the saved order names annotations that are back only then. An empty
    // one is not applied.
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
    // Has to precede the loop below: once an annotation is removed, there is no state left to
    // capture.
    captureState();
    for (const QString& id : std::as_const(m_annotationIds)) {
        KLOG_DEBUG(category, QStringLiteral("Removing annotation %1").arg(Logger::quoted(id)));
        m_document->removeAnnotation(id);
    }
    KLOG_DEBUG(category, QStringLiteral("Removal complete"));
}
