/*
 * Resizes one annotation as a step that can be undone. The requested bounds are limited to what
 * the GPU check accepts when the command is built; the first redo reads the old bounds and the
 * widthCommitted flag from the document before it writes the new bounds, and undo puts both back.
 * After each write the stack, if there is one, is told that the geometry changed.
 */
#include "updateboundscommand.h"

#include "commandids.h"
#include "document.h"
#include "documentcommandstack.h"
#include "gpuinfo.h"
#include "logger.h"

#include <QObject>

#include <cmath>

namespace {

// The test uses absolute sizes because a QRectF may have a negative width or height. Bounds that
// pass come back unchanged, sign included.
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

UpdateBoundsCommand::UpdateBoundsCommand(Document* document, DocumentCommandStack* stack,
                                         const QString& annotationId, const QRectF& bounds,
                                         EditorTypes::ResizeSource source, quint64 dragSessionId,
                                         QUndoCommand* parent)
    : DocumentCommand(QObject::tr("Resize Annotation"), document, stack, dragSessionId, parent)
    , m_annotationId(annotationId)
    , m_newBounds(clampedBounds(bounds))
    , m_source(source)
{
}

UpdateBoundsCommand::~UpdateBoundsCommand() = default;

void UpdateBoundsCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    m_document->updateAnnotationBounds(m_annotationId, m_oldBounds, EditorTypes::ResizeSource::None);
    // Restored after the bounds, so the old flag stands whatever the bounds update did to it.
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
        // Without a bool here nothing is recorded, and undo will not create the property.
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

// The older command takes over the newer end state and keeps its own old bounds: widths 100 to 110
// and 110 to 120 become 100 to 120.
bool UpdateBoundsCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = sameDragSession<UpdateBoundsCommand>(other);
    if (!command || command->m_annotationId != m_annotationId)
        return false;
    m_newBounds = command->m_newBounds;
    return true;
}
