#pragma once

#include "artboardrect.h"
#include "backgroundfill.h"

#include <QRect>
#include <QString>
#include <QUndoCommand>
#include <QVariant>

class Document;
class DocumentCommandStack;

// The undo commands of state that belongs to the whole document: a property named at run time, the
// frame's rotation and flip, the crop and the artboard reset (the artboard and background bounds are
// PropertyCommand<QRect>). Every merging command checks that the other command is of its own kind
// before it reads it.

// The document's artboard value with the geometry of the rectangle and the rest as it stands.
ArtboardRect artboardFrom(const Document* document, const QRect& rect);

class UpdateDocumentPropertyCommand : public QUndoCommand
{
public:
    UpdateDocumentPropertyCommand(Document* document, DocumentCommandStack* stack, const QString& propertyName,
                                  const QVariant& value, quint64 dragSessionId, QUndoCommand* parent = nullptr);
    ~UpdateDocumentPropertyCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    // Writes the value through the document's property, building structured values from plain maps.
    void applyValue(const QVariant& value);

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_propertyName;
    QVariant m_oldValue;
    QVariant m_newValue;
    bool m_oldValueRead = false;
    quint64 m_dragSessionId;
};

class RotateFrameCommand : public QUndoCommand
{
public:
    RotateFrameCommand(Document* document, DocumentCommandStack* stack, bool clockwise,
                       QUndoCommand* parent = nullptr);
    ~RotateFrameCommand() override;

    void undo() override;
    void redo() override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    bool m_clockwise;
    int m_oldRotation;
    int m_newRotation;
};

class FlipFrameCommand : public QUndoCommand
{
public:
    FlipFrameCommand(Document* document, DocumentCommandStack* stack, bool horizontal,
                     QUndoCommand* parent = nullptr);
    ~FlipFrameCommand() override;

    void undo() override;
    void redo() override;

private:
    void toggle();

    Document* m_document;
    DocumentCommandStack* m_stack;
    bool m_horizontal;
};

class RepositionCropCommand : public QUndoCommand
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
    Document* m_document;
    DocumentCommandStack* m_stack;
    QRect m_oldCrop;
    QRect m_newCrop;
    QRect m_background;
    quint64 m_dragSessionId;
};

class ResetArtboardCommand : public QUndoCommand
{
public:
    ResetArtboardCommand(Document* document, DocumentCommandStack* stack, QUndoCommand* parent = nullptr);
    ~ResetArtboardCommand() override;

    void undo() override;
    void redo() override;

    void applyState(const QRect& selection, int paddingTop, int paddingRight, int paddingBottom, int paddingLeft,
                    const BackgroundFill& fill, const ArtboardRect& artboard);

private:
    struct State
    {
        QRect selection;
        int paddingTop = 75;
        int paddingRight = 75;
        int paddingBottom = 75;
        int paddingLeft = 75;
        BackgroundFill fill;
        ArtboardRect artboard;
    };

    void applyState(const State& state);

    Document* m_document;
    DocumentCommandStack* m_stack;
    State m_before;
    State m_after;
};
