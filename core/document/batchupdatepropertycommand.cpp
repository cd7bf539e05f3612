/*
 * Sets one property to the same value on several annotations as a single undo step. The first redo
 * records the old values, and that record then decides which annotations later redos and undo
 * touch. Merging within one drag session takes over the newer value and keeps the oldest record,
 * so one undo goes back to before the drag.
 */
#include "batchupdatepropertycommand.h"

#include "commandids.h"
#include "document.h"
#include "documentcommandstack.h"
#include "logger.h"

#include <QObject>

// One id gives the text "Change name", three ids give "Change name (3 annotations)". No old value
// is read here; that waits for the first redo.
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
    // Until a redo has run there is nothing recorded to go back to.
    if (!m_document || !m_oldValuesCaptured)
        return;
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
    // Read once, just before the first write. A redo after an undo uses the same record, so the
    // values cannot be overwritten with later ones.
    if (!m_oldValuesCaptured) {
        for (const QString& id : std::as_const(m_annotationIds)) {
            const QVariant value = m_document->getAnnotationProperty(id, m_propertyName);
            // An annotation that returns no valid value for the property is left out of the
            // record, and through it out of every write by redo and undo.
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
    // The property name picks the id within a limited range, so two names can share one. Equal ids
    // are what QUndoStack needs before it offers a merge; mergeWith then compares the names
    // themselves.
    return CommandIds::hashedId(m_propertyName, CommandIds::BatchPropertyFirst, CommandIds::BatchPropertyCount);
}

bool BatchUpdatePropertyCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const BatchUpdatePropertyCommand*>(other);
    if (!command || command->m_annotationIds != m_annotationIds || command->m_propertyName != m_propertyName
        || command->m_dragSessionId != m_dragSessionId)
        return false;
    // Nothing is written to the document, since QUndoStack has already run the newer command's
    // redo. After values 2, 3 and 4 in one session, redo sets 4 and undo returns to the value from
    // before 2.
    m_newValue = command->m_newValue;
    KLOG_DEBUG(QStringLiteral("BatchUpdatePropertyCommand"),
               QStringLiteral("Merged batch update for %1, new value: %2").arg(m_propertyName, m_newValue.toString()));
    return true;
}
