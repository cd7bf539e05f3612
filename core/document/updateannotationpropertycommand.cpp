/*
 * Sets one property to the same value on several annotations as a single undoable step. The first
 * redo() records the old values before it writes, and undo() puts them back one by one. Steps of
 * one drag over the same ids and property merge into the first, which keeps its old values and
 * takes the newest value.
 */
#include "updateannotationpropertycommand.h"

#include "commandids.h"
#include "commandphrases.h"
#include "document.h"
#include "documentcommandstack.h"
#include "logger.h"

#include <QObject>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("UpdateAnnotationPropertyCommand");

QString commandText(const QStringList& annotationIds, const QString& propertyName)
{
    // An empty list takes the counted form below, as any size other than one does.
    if (annotationIds.size() == 1)
        return QObject::tr("Change %1").arg(CommandPhrases::property(propertyName));
    return QObject::tr("Change %1 (%2 annotations)").arg(CommandPhrases::property(propertyName)).arg(annotationIds.size());
}

}

UpdateAnnotationPropertyCommand::UpdateAnnotationPropertyCommand(Document* document, DocumentCommandStack* stack,
                                                                 const QStringList& annotationIds,
                                                                 const QString& propertyName, const QVariant& value,
                                                                 quint64 dragSessionId, QUndoCommand* parent)
    : DocumentCommand(commandText(annotationIds, propertyName), document, stack, dragSessionId, parent)
    , m_annotationIds(annotationIds)
    , m_propertyName(propertyName)
    , m_newValue(value)
{
}

UpdateAnnotationPropertyCommand::~UpdateAnnotationPropertyCommand() = default;

void UpdateAnnotationPropertyCommand::undo()
{
    // Before the first redo() there are no recorded values, so there is nothing to put back.
    if (!m_document || !m_oldValuesCaptured)
        return;
    for (auto it = m_oldValues.cbegin(); it != m_oldValues.cend(); ++it)
        m_document->setAnnotationProperty(it.key(), m_propertyName, it.value());
    KLOG_DEBUG(kCategory,
               QStringLiteral("Undo: Restored %1 for %2 annotations").arg(m_propertyName).arg(m_oldValues.size()));
}

void UpdateAnnotationPropertyCommand::redo()
{
    if (!m_document)
        return;
    // Recorded once. A later redo() reuses these values, so undo keeps leading to the state before
    // the first run.
    if (!m_oldValuesCaptured) {
        for (const QString& id : std::as_const(m_annotationIds)) {
            const QVariant value = m_document->getAnnotationProperty(id, m_propertyName);
            // An id that gives no valid value is left out, and the loop below then skips it, so
            // redo() writes nothing that undo() could not restore.
            if (value.isValid())
                m_oldValues.insert(id, value);
        }
        // A flag of its own is needed because m_oldValues may rightly be empty after the capture.
        m_oldValuesCaptured = true;
    }
    for (const QString& id : std::as_const(m_annotationIds)) {
        if (m_oldValues.contains(id))
            m_document->setAnnotationProperty(id, m_propertyName, m_newValue);
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Redo: Set %1 to %2 for %3 annotations")
                              .arg(m_propertyName, m_newValue.toString())
                              .arg(m_oldValues.size()));
}

int UpdateAnnotationPropertyCommand::id() const
{
    // QUndoStack offers merges just between commands of equal id, so the id is derived from the
    // property name; mergeWith() still compares the names themselves.
    return CommandIds::hashedId(m_propertyName, CommandIds::AnnotationPropertyFirst, CommandIds::AnnotationPropertyCount);
}

bool UpdateAnnotationPropertyCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = sameDragSession<UpdateAnnotationPropertyCommand>(other);
    if (!command || command->m_annotationIds != m_annotationIds || command->m_propertyName != m_propertyName)
        return false;
    // The document is not written here: QUndoStack runs the pushed command's redo() before it
    // tries the merge.
    m_newValue = command->m_newValue;
    // A merged step that ends where it began (typing undone by a cancel) leaves the stack.
    const bool unchanged = std::all_of(m_oldValues.cbegin(), m_oldValues.cend(),
                                       [this](const QVariant& old) { return old == m_newValue; });
    // Going from 2 to 5 and back to 2 makes the step obsolete, and QUndoStack then drops it. With
    // old values 2 and 4 and a new value of 2 it stays, since the second annotation did change.
    // The emptiness test is needed because all_of is true for an empty range.
    setObsolete(!m_oldValues.isEmpty() && unchanged);
    return true;
}
