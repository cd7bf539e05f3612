/*
 * Sets an annotation's layer in the composition model and puts the earlier one back on undo. The
 * earlier layer is read from the model at the first redo, not at construction, so undo does
 * nothing until a redo has got that far.
 */
#include "changelayercommand.h"

#include "annotationcomposition.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentcommandstack.h"

#include <QObject>

ChangeLayerCommand::ChangeLayerCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                                       int layer, QUndoCommand* parent)
    : DocumentCommand(QObject::tr("Change Layer Order"), document, stack, 0, parent)
    , m_annotationId(annotationId)
    , m_newLayer(layer)
{
}

ChangeLayerCommand::~ChangeLayerCommand() = default;

void ChangeLayerCommand::undo()
{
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
    // Later redos skip this, so undo keeps returning to the layer from before the first run: 2 to
    // 5, undone and redone, still goes back to 2.
    if (!m_captured) {
        if (const AnnotationComposition* composition = model->composition(m_annotationId))
            m_oldLayer = composition->layer;
        m_captured = true;
    }
    model->setAnnotationLayer(m_annotationId, m_newLayer);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}
