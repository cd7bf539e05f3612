#include "documentcommandstack.h"

#include "capturemodel.h"
#include "document.h"
#include "logger.h"
#include "pasteannotationscommand.h"
#include "selectioncommand.h"
#include "settingsmanager.h"

#include <QUndoStack>

#include <functional>

namespace {

const QString kCategory = QStringLiteral("DocumentCommandStack");

// A document value change that applies its new value on redo and its old one on undo.
class DocumentValueCommand : public QUndoCommand
{
public:
    DocumentValueCommand(const QString& text, std::function<void()> apply, std::function<void()> revert)
        : QUndoCommand(text)
        , m_apply(std::move(apply))
        , m_revert(std::move(revert))
    {
    }

    void redo() override { m_apply(); }
    void undo() override { m_revert(); }

private:
    std::function<void()> m_apply;
    std::function<void()> m_revert;
};

QStringList missingFrom(const QStringList& ids, const QStringList& others)
{
    QStringList missing;
    for (const QString& id : ids) {
        if (!others.contains(id))
            missing.append(id);
    }
    return missing;
}

}

DocumentCommandStack::DocumentCommandStack(Document* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_undoStack(new QUndoStack(this))
{
    const int limit = SettingsManager::instance()->undoStackLimit();
    m_undoStack->setUndoLimit(limit);
    KLOG_DEBUG(kCategory, QStringLiteral("Undo stack limit set to %1").arg(limit));

    m_indexChangedConnection =
        connect(m_undoStack, &QUndoStack::indexChanged, this, &DocumentCommandStack::onIndexChanged);
    connect(m_undoStack, &QUndoStack::canUndoChanged, this, &DocumentCommandStack::canUndoChanged);
    connect(m_undoStack, &QUndoStack::canRedoChanged, this, &DocumentCommandStack::canRedoChanged);
    connect(m_undoStack, &QUndoStack::undoTextChanged, this, &DocumentCommandStack::undoTextChanged);
    connect(m_undoStack, &QUndoStack::redoTextChanged, this, &DocumentCommandStack::redoTextChanged);
    m_undoStack->setClean();
    KLOG_DEBUG(kCategory, QStringLiteral("Command stack initialized"));
}

DocumentCommandStack::~DocumentCommandStack()
{
    // The commands die with the undo stack; no index reaction may reach this half-destroyed object.
    disconnect(m_indexChangedConnection);
    KLOG_DEBUG(kCategory, QStringLiteral("Command stack destroyed"));
    delete m_undoStack;
}

void DocumentCommandStack::pushCommand(QUndoCommand* command)
{
    if (!command) {
        KLOG_WARN(kCategory, QStringLiteral("Attempted to push NULL command"));
        return;
    }
    if (m_inUndoRedo) {
        KLOG_WARN(kCategory, QStringLiteral("Dropped re-entrant pushCommand during undo/redo: %1").arg(command->text()));
        delete command;
        return;
    }

    const int before = m_undoStack->index();
    m_undoStack->push(command);
    ++m_contentVersion;
    if (m_undoStack->index() > before)
        forgetDiscardedSavedState(before);
    if (m_document)
        m_document->updateModifiedTime();
}

void DocumentCommandStack::forgetDiscardedSavedState(int indexBefore)
{
    if (m_savedIndex <= indexBefore)
        return;
    m_savedIndex = -1;
    recomputeDirty();
}

QStringList DocumentCommandStack::addAnnotationsFromCbor(const QList<QString>& types,
                                                         const QList<QCborMap>& annotations,
                                                         const QList<QCborMap>& compositions,
                                                         const QList<QString>& previousSelection)
{
    if (types.isEmpty() || types.size() != annotations.size() || types.size() != compositions.size()) {
        KLOG_WARN(kCategory, QStringLiteral("addAnnotationsFromCbor: mismatched input sizes or empty data"));
        return {};
    }
    const int before = m_undoStack->index();
    m_undoStack->beginMacro(QStringLiteral("Paste %1 Annotation(s)").arg(types.size()));
    auto* paste = new PasteAnnotationsCommand(m_document, types, annotations, compositions);
    pushCommand(paste);
    const QStringList pasted = paste->pastedIds();
    pushCommand(new SelectionCommand(this, previousSelection, pasted));
    m_undoStack->endMacro();
    forgetDiscardedSavedState(before);
    KLOG_DEBUG(kCategory, QStringLiteral("Pasted %1 annotations via addAnnotationsFromCbor").arg(pasted.size()));
    return pasted;
}

void DocumentCommandStack::setTitle(const QString& title)
{
    const QString old = m_document->title();
    pushCommand(new DocumentValueCommand(
        QStringLiteral("Change Title"), [this, title] { m_document->applyTitle(title); },
        [this, old] { m_document->applyTitle(old); }));
    KLOG_DEBUG(kCategory, QStringLiteral("Title command pushed: %1").arg(title));
}

void DocumentCommandStack::setDimensions(const QSize& dimensions)
{
    const QSize old = m_document->dimensions();
    pushCommand(new DocumentValueCommand(
        QStringLiteral("Change Dimensions"), [this, dimensions] { m_document->applyDimensions(dimensions); },
        [this, old] { m_document->applyDimensions(old); }));
    KLOG_DEBUG(kCategory,
               QStringLiteral("Dimensions command pushed: %1x%2").arg(dimensions.width()).arg(dimensions.height()));
}

void DocumentCommandStack::setCurrentFrame(int frame)
{
    CaptureModel* capture = m_document->captureModel();
    if (!capture)
        return;
    const int old = capture->currentFrameIndex();
    const auto showFrame = [this, capture](int index) {
        capture->setCurrentFrame(index);
        emit currentFrameChanged(capture->currentFrameIndex());
    };
    pushCommand(new DocumentValueCommand(
        QStringLiteral("Change Frame"), [showFrame, frame] { showFrame(frame); }, [showFrame, old] { showFrame(old); }));
    KLOG_DEBUG(kCategory, QStringLiteral("Frame command pushed: %1").arg(frame));
}

void DocumentCommandStack::undo()
{
    if (!m_undoStack->canUndo()) {
        KLOG_INFO(kCategory, QStringLiteral("Undo called but canUndo() returned false"));
        return;
    }
    step(Direction::Undo);
}

void DocumentCommandStack::redo()
{
    if (!m_undoStack->canRedo())
        return;
    step(Direction::Redo);
}

void DocumentCommandStack::clear()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Clearing command history"));
    m_undoStack->clear();
    m_savedIndex = 0;
    setDirty(false);
    KLOG_DEBUG(kCategory, QStringLiteral("Command history cleared"));
}

bool DocumentCommandStack::isContentEquivalent(int undoIndex) const
{
    return undoIndex == m_undoStack->index();
}

void DocumentCommandStack::setSavedState(int contentVersion, int undoIndex)
{
    m_savedIndex = contentVersion == m_contentVersion ? undoIndex : -1;
    recomputeDirty();
}

void DocumentCommandStack::setClean()
{
    m_savedIndex = m_undoStack->index();
    m_undoStack->setClean();
    recomputeDirty();
    KLOG_DEBUG(kCategory, QStringLiteral("Marked as clean"));
}

void DocumentCommandStack::step(Direction direction)
{
    const bool undoing = direction == Direction::Undo;
    const QString via = undoing ? QStringLiteral("undo") : QStringLiteral("redo");
    KLOG_DEBUG(kCategory, undoing ? QStringLiteral("Undoing: %1").arg(m_undoStack->undoText())
                                  : QStringLiteral("Redoing: %1").arg(m_undoStack->redoText()));

    const QStringList before = m_document ? m_document->getAllAnnotationIds() : QStringList();
    m_inUndoRedo = true;
    if (undoing)
        m_undoStack->undo();
    else
        m_undoStack->redo();
    m_inUndoRedo = false;
    const QStringList after = m_document ? m_document->getAllAnnotationIds() : QStringList();

    for (const QString& id : missingFrom(after, before)) {
        KLOG_DEBUG(kCategory, QStringLiteral("Emitting annotationAdded signal for %1 (restored via %2)").arg(id, via));
        emit annotationAdded(id);
    }
    for (const QString& id : missingFrom(before, after)) {
        KLOG_DEBUG(kCategory, QStringLiteral("Emitting annotationRemoved signal for %1 (removed via %2)").arg(id, via));
        emit annotationRemoved(id);
    }
}

void DocumentCommandStack::onIndexChanged(int index)
{
    recomputeDirty();
    if (!m_isDirty)
        m_undoStack->setClean();
    emit undoIndexChanged(index);
}

void DocumentCommandStack::recomputeDirty()
{
    setDirty(m_savedIndex < 0 || m_savedIndex != m_undoStack->index());
}

void DocumentCommandStack::setDirty(bool dirty)
{
    if (dirty == m_isDirty)
        return;
    m_isDirty = dirty;
    emit dirtyChanged(dirty);
    KLOG_DEBUG(kCategory, QStringLiteral("Dirty state changed: %1").arg(dirty ? "true" : "false"));
}
