#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class Document;
class QUndoCommand;
class QUndoStack;

// The undo history of one document and its dirty state against the last saved undo index.
class DocumentCommandStack : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY dirtyChanged)

public:
    DocumentCommandStack(Document* document, QObject* parent = nullptr);
    ~DocumentCommandStack() override;

    QUndoStack* undoStack() const { return m_undoStack; }
    bool isDirty() const { return m_isDirty; }
    // Counts pushed content changes; undo and redo leave it alone.
    int contentVersion() const { return m_contentVersion; }

    // Takes ownership and runs the command's first redo.
    void pushCommand(QUndoCommand* command);

    void setTitle(const QString& title);
    void setDimensions(const QSize& dimensions);
    void setCurrentFrame(int frame);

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
    void annotationGeometryChanged(const QString& annotationId);

public slots:
    void undo();
    void redo();
    void clear();
    // Records the current undo index as the saved state.
    void setClean();

private:
    enum class Direction { Undo, Redo };

    void step(Direction direction);
    void onIndexChanged(int index);
    void recomputeDirty();
    void setDirty(bool dirty);

    Document* m_document = nullptr;
    QUndoStack* m_undoStack = nullptr;
    int m_savedIndex = 0;
    bool m_isDirty = false;
    QMetaObject::Connection m_indexChangedConnection;
    int m_contentVersion = 0;
    bool m_inUndoRedo = false;
};
