#pragma once

#include "editortypes.h"

#include <QCborMap>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Document;
class FreehandAnnotation;
class QUndoCommand;
class QUndoStack;

// The undo history of one document. Every edit is pushed here as a command; undo and redo announce
// the annotations they made appear or disappear and hint the tool of the step, and the dirty flag
// follows the last saved state, which selection changes alone never leave.
class DocumentCommandStack : public QObject
{
    Q_OBJECT
    Q_PROPERTY(EditorTypes::ToolType currentToolType READ currentToolType WRITE setCurrentToolType
                   NOTIFY currentToolTypeChanged)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY dirtyChanged)
    QML_ELEMENT
    QML_UNCREATABLE("DocumentCommandStack is created by its Document")

public:
    DocumentCommandStack(Document* document, QObject* parent = nullptr);
    ~DocumentCommandStack() override;

    QUndoStack* undoStack() const { return m_undoStack; }
    bool isDirty() const { return m_isDirty; }
    // Counts pushed content changes; undo and redo leave it alone.
    int contentVersion() const { return m_contentVersion; }
    EditorTypes::ToolType currentToolType() const { return m_currentToolType; }
    quint64 dragSessionId() const { return m_dragSessionId; }

    // Takes ownership and runs the command's first redo.
    void pushCommand(QUndoCommand* command);
    void beginMacro(const QString& text);
    void endMacro();

    Q_INVOKABLE bool isContentEquivalent(int otherIndex) const;
    bool annotationPropertyWouldChange(const QString& annotationId, const QString& property,
                                       const QVariant& value) const;

    // Routed here by the document's own setters so that each change is an undo step.
    void setTitle(const QString& title);
    void setDimensions(const QSize& size);
    void setCurrentFrame(int frame);

    // Called by the commands.
    void setDocumentCurrentFrame(int frame);
    void notifyCurrentFrameChanged();
    void notifyAssetReleased(const QString& assetId);
    void notifyAnnotationGeometryChanged(const QString& annotationId);
    void notifyControlPointChanged(const QString& annotationId, const QString& controlPointId, const QPointF& position);
    void requestSelection(const QStringList& ids);

signals:
    void dirtyChanged(bool dirty);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    void undoTextChanged(const QString& undoText);
    void redoTextChanged(const QString& redoText);
    void undoIndexChanged(int newIndex);
    void currentFrameChanged(int frameIndex);
    void annotationAdded(const QString& annotationId);
    void annotationRemoved(const QString& annotationId);
    void annotationControlPointChanged(const QString& annotationId, const QString& controlPointId,
                                       const QPointF& position);
    void annotationGeometryChanged(const QString& annotationId);
    void addAnnotationStarted(const QString& annotationId);
    void addAnnotationEnded(const QString& annotationId);
    void addAnnotationCancelled(const QString& annotationId);
    void selectionChangeRequested(const QStringList& ids);
    void currentToolTypeChanged();
    void toolSwitchHint(EditorTypes::ToolType toolType);
    // An asset that a destroyed add or paste command carried; the document drops it when unused.
    void assetReleased(const QString& assetId);

public slots:
    void undo();
    void redo();
    void clear();
    // Records the current undo index as the saved state.
    void setClean();
    // Records the state that a finished save wrote.
    void setSavedState(int contentVersion, int undoIndex);
    void setCurrentToolType(EditorTypes::ToolType type);

    QString startAddAnnotation(const QString& type, const QVariantMap& properties,
                               const QStringList& oldSelectionIds);
    void updateActiveAnnotation(const QVariantMap& properties);
    void addStrokePointToActive(double x, double y);
    void setConstrainedStroke(double x1, double y1, double x2, double y2);
    void endAddAnnotation();
    void cancelAddAnnotation();
    void addAnnotation(const QString& type, const QVariantMap& properties, const QStringList& oldSelectionIds);
    void updateAnnotationProperty(const QString& annotationId, const QString& property, const QVariant& value);

    void changeSelection(const QStringList& oldIds, const QStringList& newIds);
    void removeAnnotations(const QStringList& annotationIds);
    void batchUpdateAnnotationProperty(const QStringList& annotationIds, const QString& property,
                                       const QVariant& value);
    void updateAnnotationControlPoint(const QString& annotationId, const QString& controlPointId,
                                      const QPointF& position);
    void updateAnnotationBounds(const QString& annotationId, const QRectF& bounds,
                                EditorTypes::ResizeSource source = EditorTypes::ResizeSource::None);
    void moveAnnotation(const QString& annotationId, const QPointF& delta);
    void batchMoveAnnotations(const QStringList& annotationIds, const QPointF& delta);
    void rotateAnnotation(const QString& annotationId, double angleDegrees, double snapIncrement = 0);
    void flipAnnotation(const QString& annotationId, bool horizontal);
    void bringToFront(const QString& annotationId);
    void sendToBack(const QString& annotationId);
    void rotateFrame(bool clockwise);
    void flipFrame(bool horizontal);
    void resetArtboard();
    void updateDocumentProperty(const QString& property, const QVariant& value);
    void updateArtboardDimensions(const QRect& oldDimensions, const QRect& newDimensions);
    void updateBackgroundBounds(const QRect& oldBounds, const QRect& newBounds);
    void repositionCrop(const QRect& oldCropLogical, const QRect& newCropLogical, const QRect& fixedBackground);
    void endDragSession();
    void nudgeFrame(int delta);
    QStringList addAnnotationsFromCbor(const QStringList& types, const QList<QCborMap>& annotationDataList,
                                       const QList<QCborMap>& compositionDataList,
                                       const QStringList& oldSelectionIds);

private:
    enum class Direction { Undo, Redo };

    // Pushes an artboard or document-property edit as part of the current drag session's step.
    void pushArtboardEdit(QUndoCommand* edit);
    void step(Direction direction);
    void onIndexChanged(int index);
    void reactToIndex(int index);
    void runDeferredIndexReaction();
    void recomputeDirty();
    void setDirty(bool dirty);
    bool onlySelectionsBetween(int first, int second) const;
    void followNewStep(int before, int after, EditorTypes::ToolType toolType);
    void recordToolType(int index, EditorTypes::ToolType type);
    void followDroppedSteps(int dropped);
    // Opens the creation step with its add command; empty, with no step open, when nothing was created.
    QString openCreation(const QString& type, const QVariantMap& properties);
    void undoClosedStepSilently();
    double strokeSizeLimit(const FreehandAnnotation* stroke) const;
    FreehandAnnotation* activeStroke(const QString& missingMessage) const;
    QString creationText(const QString& type) const;
    int currentFrameIndex() const;

    Document* m_document = nullptr;
    QUndoStack* m_undoStack = nullptr;
    QString m_activeAnnotationId;
    QStringList m_activeOldSelectionIds;
    quint64 m_dragSessionId = 1;
    EditorTypes::ToolType m_currentToolType = EditorTypes::ToolType::Select;
    QHash<int, EditorTypes::ToolType> m_toolTypeAtIndex;
    EditorTypes::ToolType m_macroToolType = EditorTypes::ToolType::Select;
    bool m_suppressToolSwitchHint = false;
    int m_savedIndex = 0;
    bool m_isDirty = false;
    QMetaObject::Connection m_indexChangedConnection;
    // A push or a closing macro holds back its index reaction until the saved index and the tool
    // types have followed the step it added or the steps the undo limit dropped.
    bool m_deferringIndexReaction = false;
    std::optional<int> m_deferredIndex;
    int m_contentVersion = 0;
    bool m_inUndoRedo = false;
    int m_macroDepth = 0;
};
