/*
 * Declares the undo step for turning one annotation: it keeps the transform from before the step
 * for undo, and the angle, which later steps of the same drag overwrite, for redo.
 */
#pragma once

#include "documentcommand.h"

#include <QTransform>

class RotateAnnotationCommand : public DocumentCommand
{
public:
    RotateAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                            double angle, quint64 dragSessionId, QUndoCommand* parent = nullptr);
    ~RotateAnnotationCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    QString m_annotationId;
    double m_angle;
    QTransform m_oldTransform;
    QTransform m_newTransform;
};
