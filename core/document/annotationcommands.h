/*
 * Adds, pastes, removes and alters annotations as undoable steps that hold ids and plain values
 * rather than annotation objects. Add, paste and remove carry captured annotation states, while
 * the other commands carry the old value or transform beside what the edit asks for. QUndoStack
 * runs redo() as soon as a command is pushed, so whatever undo() needs must be recorded before the
 * first change reaches the document. Commands that override id() and mergeWith() can be folded
 * into the step before them; the rest keep the default id of -1 and stay separate steps.
 */
#pragma once

#include "editortypes.h"
#include "stateserializer.h"

#include <QCborMap>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <QUndoCommand>
#include <QVariant>
#include <QVariantMap>

class Document;
class DocumentCommandStack;

// The undo commands of annotation edits. They change the document only through its annotation
// operations and its composition model; a removed annotation survives only as a captured state.
// Every merging command checks that the other command is of its own kind before it reads it.

// Holds one annotation's id and the snapshot that brings it back under that id.
class BaseAnnotationCommand : public QUndoCommand
{
public:
    // With a parent, the command belongs to it and is deleted with it. The QUndoCommand versions
    // of redo() and undo() run the children, forwards and backwards, so an override that doesn't
    // call them leaves its own children unrun.
    BaseAnnotationCommand(const QString& text, Document* document, DocumentCommandStack* stack,
                          const QString& annotationId, QUndoCommand* parent = nullptr);
    ~BaseAnnotationCommand() override;

    QString annotationId() const { return m_annotationId; }

    // Static, so a command that holds several states, as paste and remove do, can use this pair
    // without deriving from this class.
    static StateSerializer::AnnotationState captureAnnotationState(Document* document, const QString& annotationId);
    // The result is the only sign of failure that this signature gives, so a caller that goes on
    // to use the annotation should look at it first.
    static bool restoreAnnotationState(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                                       const StateSerializer::AnnotationState& state);

protected:
    // Takes the snapshot once; a failed capture is tried again on the next call.
    void captureState();
    // Works from m_state, so a capture has to have succeeded before this call.
    void restoreState();

    // A plain pointer that gets no notice of the document's end, so the document must outlive the
    // command.
    Document* m_document;
    // Turns null by itself when the stack is destroyed, so test it before each use.
    QPointer<DocumentCommandStack> m_stack;
    // Must stay the same through undo and redo: other commands in the history name their
    // annotation by this string, and would miss one that came back under a new id.
    QString m_annotationId;
    StateSerializer::AnnotationState m_state;
};

// Type and properties describe the annotation to create; the inherited snapshot describes it as it
// was later captured, which can include edits the properties don't know of.
class AddAnnotationCommand : public BaseAnnotationCommand
{
public:
    AddAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& type,
                         const QVariantMap& properties, QUndoCommand* parent = nullptr);
    ~AddAnnotationCommand() override;

    void undo() override;
    void redo() override;

private:
    QString m_type;
    QVariantMap m_properties;
};

class PasteAnnotationsCommand : public QUndoCommand
{
public:
    // Holds serialized data, not references to the copied annotations, so the paste can still run
    // after those have been changed or deleted.
    struct AnnotationData
    {
        QString type;
        QCborMap annotationData;
        QCborMap compositionData;
    };

    PasteAnnotationsCommand(Document* document, DocumentCommandStack* stack, const QList<AnnotationData>& annotations,
                            QUndoCommand* parent = nullptr);
    ~PasteAnnotationsCommand() override;

    void undo() override;
    void redo() override;

    // Returns a copy, so a list fetched earlier doesn't follow later changes to the command.
    QStringList pastedIds() const { return m_pastedIds; }

private:
    void pasteAll();

    Document* m_document;
    QPointer<DocumentCommandStack> m_stack;
    QList<AnnotationData> m_annotations;
    QStringList m_pastedIds;
    QList<StateSerializer::AnnotationState> m_states;
    // An empty state list could also mean that nothing was pasted, so the list alone can't show
    // whether the capture has happened.
    bool m_statesCaptured = false;
    QStringList m_assetIds;
};

class RemoveAnnotationsCommand : public QUndoCommand
{
public:
    RemoveAnnotationsCommand(Document* document, DocumentCommandStack* stack, const QStringList& annotationIds,
                             QUndoCommand* parent = nullptr);
    ~RemoveAnnotationsCommand() override;

    void undo() override;
    void redo() override;

private:
    void captureState();

    Document* m_document;
    DocumentCommandStack* m_stack;
    QStringList m_annotationIds;
    // QMap iterates by sorted key, not by insertion, so any order that matters on undo has to come
    // from the string lists beside it.
    QMap<QString, StateSerializer::AnnotationState> m_states;
    QStringList m_savedOrder;
};

class UpdateAnnotationPropertyCommand : public QUndoCommand
{
public:
    UpdateAnnotationPropertyCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                                    const QString& propertyName, const QVariant& value, quint64 dragSessionId,
                                    QUndoCommand* parent = nullptr);
    ~UpdateAnnotationPropertyCommand() override;

    void undo() override;
    void redo() override;
    // QUndoStack offers a merge only when both commands return the same id and it isn't -1. It
    // also refuses to merge into the command at its clean state.
    int id() const override;
    // The receiver is the older command and stays on the stack; the other has already run its
    // redo() and is deleted when this returns true. The older old value must therefore survive:
    // merging 1 to 2 with 2 to 3 has to give 1 to 3, or undo would stop at 2.
    bool mergeWith(const QUndoCommand* other) override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    QString m_propertyName;
    QVariant m_oldValue;
    QVariant m_newValue;
    quint64 m_dragSessionId;
    // An invalid QVariant may be the true old value of an unset property, so the capture needs its
    // own flag.
    bool m_oldValueCaptured = false;
};

class BatchUpdatePropertyCommand : public QUndoCommand
{
public:
    BatchUpdatePropertyCommand(Document* document, DocumentCommandStack* stack, const QStringList& annotationIds,
                               const QString& propertyName, const QVariant& value, quint64 dragSessionId,
                               QUndoCommand* parent = nullptr);
    ~BatchUpdatePropertyCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QStringList m_annotationIds;
    QString m_propertyName;
    // One new value serves the whole batch, but the old ones can differ. If two annotations at 0.2
    // and 0.8 are both set to 0.5, undo needs both earlier numbers.
    QVariantMap m_oldValues;
    QVariant m_newValue;
    quint64 m_dragSessionId;
    bool m_oldValuesCaptured = false;
};

// Carries no drag session id, unlike the other merging commands, so a merge can compare only the
// annotation and control point ids and the positions.
class UpdateControlPointCommand : public QUndoCommand
{
public:
    UpdateControlPointCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                              const QString& controlPointId, const QPointF& position, QUndoCommand* parent = nullptr);
    ~UpdateControlPointCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void apply(const QPointF& position);

    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    QString m_controlPointId;
    QPointF m_oldPosition;
    QPointF m_newPosition;
    bool m_oldPositionCaptured = false;
};

class UpdateBoundsCommand : public QUndoCommand
{
public:
    UpdateBoundsCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                        const QRectF& bounds, EditorTypes::ResizeSource source, quint64 dragSessionId,
                        QUndoCommand* parent = nullptr);
    ~UpdateBoundsCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    QRectF m_oldBounds;
    QRectF m_newBounds;
    EditorTypes::ResizeSource m_source;
    quint64 m_dragSessionId;
    bool m_captured = false;
    bool m_oldWidthCommitted = false;
    // Together with m_oldWidthCommitted this gives three cases: old flag unknown, known false and
    // known true. Without it, an unknown flag would look like a known false.
    bool m_hasOldWidthCommitted = false;
};

// Keeps both flip flags and the transform although one axis is flipped, so undo can put back exact
// values instead of computing a second flip.
class FlipAnnotationCommand : public QUndoCommand
{
public:
    FlipAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                          bool horizontal, QUndoCommand* parent = nullptr);
    ~FlipAnnotationCommand() override;

    void undo() override;
    void redo() override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    bool m_horizontal;
    bool m_oldFlipX = false;
    bool m_oldFlipY = false;
    QTransform m_oldTransform;
    bool m_captured = false;
};

class ChangeLayerCommand : public QUndoCommand
{
public:
    ChangeLayerCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId, int layer,
                       QUndoCommand* parent = nullptr);
    ~ChangeLayerCommand() override;

    void undo() override;
    void redo() override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    int m_newLayer;
    int m_oldLayer = 0;
    // Layer 0 is a valid old layer as well as the initial value, so only this flag tells a
    // captured 0 from none.
    bool m_captured = false;
};

class MoveAnnotationCommand : public QUndoCommand
{
public:
    MoveAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                          const QPointF& delta, quint64 dragSessionId, QUndoCommand* parent = nullptr);
    ~MoveAnnotationCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    QPointF m_delta;
    QTransform m_oldTransform;
    QTransform m_newTransform;
    // A default QTransform is the identity, which an unmoved annotation may really have, so the
    // transform can't show whether it was captured.
    bool m_captured = false;
    quint64 m_dragSessionId;
};

class BatchMoveAnnotationCommand : public QUndoCommand
{
public:
    BatchMoveAnnotationCommand(Document* document, DocumentCommandStack* stack, const QStringList& annotationIds,
                               const QPointF& delta, quint64 dragSessionId, QUndoCommand* parent = nullptr);
    ~BatchMoveAnnotationCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QStringList m_annotationIds;
    QPointF m_delta;
    // Only the old transforms and one shared delta are kept, so the moved state must be computed.
    // With pure translations, an old x of 10 and a delta of 5 give 15. Looking up a missing id
    // with value() yields the identity, not an error.
    QMap<QString, QTransform> m_oldTransforms;
    quint64 m_dragSessionId;
};

class RotateAnnotationCommand : public QUndoCommand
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
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    double m_angle;
    QTransform m_oldTransform;
    // The full result is kept beside the angle, so redo can set it directly without building up
    // rounding errors.
    QTransform m_newTransform;
    quint64 m_dragSessionId;
};
