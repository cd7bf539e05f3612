/*
 * Adds one annotation to a document as an undoable step and keeps the identifier it was given, so
 * that undo, redo and later commands keep speaking of the same annotation. The first redo creates
 * it, undo records its state before removing it, and later redos restore that state.
 */
#include "addannotationcommand.h"

#include "commandphrases.h"
#include "document.h"
#include "documentcommandstack.h"

#include <QCborValue>
#include <QObject>

AddAnnotationCommand::AddAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& type,
                                           const QVariantMap& properties, QUndoCommand* parent)
    : BaseAnnotationCommand(QObject::tr("Add %1").arg(CommandPhrases::annotationType(type)), document, stack, QString(), parent)
    , m_type(type)
    , m_properties(properties)
{
}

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
    captureState();
    m_document->removeAnnotation(m_annotationId);
}

void AddAnnotationCommand::redo()
{
    if (!m_document)
        return;
    if (m_annotationId.isEmpty()) {
        m_annotationId = m_document->addAnnotation(m_type, m_properties);
    } else if (m_state.isValid) {
        restoreState();
    } else {
        // With an identifier but no valid snapshot, the annotation is rebuilt from the creation
        // properties under its old identifier, with an empty composition.
        QCborMap data;
        for (auto it = m_properties.cbegin(); it != m_properties.cend(); ++it)
            data.insert(it.key(), QCborValue::fromVariant(it.value()));
        m_document->restoreAnnotation(m_annotationId, m_type, data, QCborMap());
    }
}
