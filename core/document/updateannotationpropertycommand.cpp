#include "updateannotationpropertycommand.h"

#include "commandids.h"
#include "document.h"
#include "documentcommandstack.h"

#include <QObject>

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
    if (!m_oldValueCaptured) {
        m_oldValue = m_document->getAnnotationProperty(m_annotationId, m_propertyName);
        m_oldValueCaptured = true;
    }
    m_document->setAnnotationProperty(m_annotationId, m_propertyName, m_newValue);
}

int UpdateAnnotationPropertyCommand::id() const
{
    return CommandIds::hashedId(m_propertyName, CommandIds::AnnotationPropertyFirst, CommandIds::AnnotationPropertyCount);
}

bool UpdateAnnotationPropertyCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const UpdateAnnotationPropertyCommand*>(other);
    if (!command || command->m_annotationId != m_annotationId || command->m_propertyName != m_propertyName
        || command->m_dragSessionId != m_dragSessionId)
        return false;
    m_newValue = command->m_newValue;
    return true;
}
