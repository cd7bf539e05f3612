#pragma once

#include "documentcommand.h"

#include <QRect>

// A move of the crop within a background that stays where it is; the steps of one drag merge.
class RepositionCropCommand : public DocumentCommand
{
public:
    RepositionCropCommand(Document* document, DocumentCommandStack* stack, const QRect& oldCrop,
                          const QRect& newCrop, const QRect& background, quint64 dragSessionId,
                          QUndoCommand* parent = nullptr);
    ~RepositionCropCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    // Moves the crop while the background stays where it is.
    void applyCropWithFixedBackground(const QRect& crop);

private:
    QRect m_oldCrop;
    QRect m_newCrop;
    QRect m_background;
};
