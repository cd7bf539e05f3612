/*
 * Turns edits of one document into undoable steps on a QUndoStack and tracks whether the document
 * differs from its saved state. Commands go through pushCommand(), which runs them and realigns
 * m_savedIndex and m_toolTypeAtIndex before the dirty flag is recomputed. Undo and redo go through
 * step(), which blocks pushes while a command runs and reports annotations that appear or vanish.
 * An interactive creation keeps a macro open from startAddAnnotation() until endAddAnnotation() or
 * cancelAddAnnotation(). Commands of one drag share m_dragSessionId until endDragSession() raises
 * it.
 */
#include "documentcommandstack.h"

#include "addannotationcommand.h"
#include "artboardfrom.h"
#include "artboardsessioncommand.h"
#include "annotation.h"
#include "annotationfactory.h"
#include "baseannotationcommand.h"
#include "capturemodel.h"
#include "changeframecommand.h"
#include "changelayercommand.h"
#include "commandids.h"
#include "commandphrases.h"
#include "compositionmodel.h"
#include "document.h"
#include "flipannotationcommand.h"
#include "flipframecommand.h"
#include "freehandannotation.h"
#include "gpuinfo.h"
#include "logger.h"
#include "moveannotationcommand.h"
#include "pasteannotationscommand.h"
#include "propertycommand.h"
#include "removeannotationscommand.h"
#include "repositioncropcommand.h"
#include "resetartboardcommand.h"
#include "rotateannotationcommand.h"
#include "rotateframecommand.h"
#include "selectioncommand.h"
#include "settingsmanager.h"
#include "transformhelper.h"
#include "updateannotationpropertycommand.h"
#include "updatedocumentpropertycommand.h"
#include "updateboundscommand.h"
#include "updatecontrolpointcommand.h"

#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QString kCategory = QStringLiteral("DocumentCommandStack");

// The ids that others lacks, in their original order. step() calls it both ways round: after
// against before gives the added ones, before against after the removed ones.
QStringList missingFrom(const QStringList& ids, const QStringList& others)
{
    QStringList missing;
    for (const QString& id : ids) {
        if (!others.contains(id))
            missing.append(id);
    }
    return missing;
}

// For log lines: position 10,20 with size 300 by 200 reads (10,20 300x200).
QString rectText(const QRect& rect)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

}

DocumentCommandStack::DocumentCommandStack(Document* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_undoStack(new QUndoStack(this))
{
    // QUndoStack takes a limit only while it is empty, so this must come before the first push. A
    // limit of 0 means no limit.
    const int limit = SettingsManager::instance()->undoStackLimit();
    m_undoStack->setUndoLimit(limit);
    KLOG_DEBUG(kCategory, QStringLiteral("Undo stack limit set to %1").arg(limit));

    // The connection is kept so that the destructor can cut this one reaction by itself.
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
    // The commands die with the undo stack while this object still lives, so their asset releases
    // are still sent; no index reaction may reach it half destroyed.
    disconnect(m_indexChangedConnection);
    KLOG_DEBUG(kCategory, QStringLiteral("Command stack destroyed"));
    // Left to ~QObject(), the child stack would die after the members of this class are gone.
    delete m_undoStack;
}

// Runs the command by pushing it, then brings the saved index, the recorded tools and the dirty
// flag in line. Ownership passes with the call: a refused command is deleted here, an accepted one
// belongs to the undo stack, which deletes it if it merges into the step before.
void DocumentCommandStack::pushCommand(QUndoCommand* command)
{
    if (!command) {
        KLOG_WARN(kCategory, QStringLiteral("Attempted to push NULL command"));
        return;
    }
    // The undo stack is in the middle of a step; a push from code that reacts to it would change
    // the command list under the running command.
    if (m_inUndoRedo) {
        KLOG_WARN(kCategory, QStringLiteral("Dropped re-entrant pushCommand during undo/redo: %1").arg(command->text()));
        delete command;
        return;
    }
    const bool isFrameChange = dynamic_cast<ChangeFrameCommand*>(command) != nullptr;
    CaptureModel* capture = m_document ? m_document->captureModel() : nullptr;
    // While the capture still has its finalization pending, frame changes are refused without a
    // log entry; other commands pass.
    if (isFrameChange && capture && capture->captureFinalizationPending()) {
        delete command;
        return;
    }

    // Asked before the push, because a merge deletes the command.
    const bool isSelection = dynamic_cast<SelectionCommand*>(command) != nullptr;
    const bool inMacro = m_macroDepth > 0;
    const int before = m_undoStack->index();
    {
        // push() emits indexChanged before the saved index is adjusted below. Example: with a
        // limit of 3 and the saved state at index 3, the next push drops one step and reports
        // index 3 again, which would pass for the saved state.
        const QScopedValueRollback deferring(m_deferringIndexReaction, true);
        m_undoStack->push(command);
    }
    const int after = m_undoStack->index();
    // Selections leave the version alone, so a version noted before them still matches in
    // setSavedState(). A command that merged raises it too, since the content changed.
    if (!isSelection)
        ++m_contentVersion;

    // The pushed command stands at the top unless it merged away or went into an open macro.
    const bool appended = !inMacro && after > 0 && m_undoStack->command(after - 1) == command;
    // The test above compares addresses only, as a merged command no longer exists. Inside a macro
    // the index stays put, and the outermost endMacro() does this bookkeeping instead.
    if (appended)
        followNewStep(before, after, m_currentToolType);
    // The saved index is in line by now, so the dirty flag can be worked out from it.
    runDeferredIndexReaction();
    if (m_document)
        m_document->updateModifiedTime();
}

// Since the edit is wrapped, the type checks in pushCommand() see an ArtboardSessionCommand and
// not the edit's own type.
void DocumentCommandStack::pushArtboardEdit(QUndoCommand* edit)
{
    pushCommand(new ArtboardSessionCommand(edit, m_dragSessionId));
}

// The tool is noted now because it may change before endMacro() records the step. Until the
// matching end, pushes go into the macro without moving the index, and the undo stack refuses undo
// and redo.
void DocumentCommandStack::beginMacro(const QString& text)
{
    m_macroToolType = m_currentToolType;
    m_undoStack->beginMacro(text);
    ++m_macroDepth;
    KLOG_DEBUG(kCategory, QStringLiteral("Beginning macro: %1").arg(text));
}

void DocumentCommandStack::endMacro()
{
    if (m_macroDepth == 0) {
        KLOG_WARN(kCategory, QStringLiteral("No open macro to end"));
        return;
    }
    const int before = m_undoStack->index();
    {
        // Closing the outermost macro moves the index and applies the undo limit just as a push
        // does, so the reaction has to wait here too.
        const QScopedValueRollback deferring(m_deferringIndexReaction, true);
        m_undoStack->endMacro();
    }
    --m_macroDepth;
    const int after = m_undoStack->index();
    // Only the outermost macro becomes a step in the list; a nested one stays a child of the macro
    // around it.
    if (m_macroDepth == 0)
        followNewStep(before, after, m_macroToolType);
    else
        recordToolType(after, m_macroToolType);
    runDeferredIndexReaction();
    KLOG_DEBUG(kCategory, QStringLiteral("Ending macro (active annotation: %1)").arg(m_activeAnnotationId));
}

// Brings the saved index and the recorded tools in line with a step that was just added. Dropped
// steps come first, because the comparison with after needs a saved index that has already moved
// down.
void DocumentCommandStack::followNewStep(int before, int after, EditorTypes::ToolType toolType)
{
    // An index that did not advance although a step was added means the undo limit dropped the
    // oldest steps.
    const int dropped = before + 1 - after;
    // Example with a limit of 50: a push at index 50 leaves the index at 50, so 50 + 1 - 50 = 1
    // step was dropped. A push at index 10 gives 11 and therefore 0.
    if (dropped > 0)
        followDroppedSteps(dropped);
    recordToolType(after, toolType);
    // Example: saved at 5, undone to 2, then a new step makes after 3. The old states 3 to 5 are
    // gone, so a saved index of 5 is given up, while one of 2 could still be reached by undo.
    if (m_savedIndex >= after) {
        // The saved state was on the redo side that the new step discarded.
        m_savedIndex = -1;
        m_undoStack->resetClean();
        recomputeDirty();
    }
}

// Remembers the tool for the step that ends at index. Entries above it belong to redo steps that
// the new step discarded, so they are erased first.
void DocumentCommandStack::recordToolType(int index, EditorTypes::ToolType type)
{
    for (auto it = m_toolTypeAtIndex.begin(); it != m_toolTypeAtIndex.end();) {
        if (it.key() > index)
            it = m_toolTypeAtIndex.erase(it);
        else
            ++it;
    }
    m_toolTypeAtIndex.insert(index, type);
}

void DocumentCommandStack::followDroppedSteps(int dropped)
{
    // The undo limit dropped the oldest steps and every index moved down with them. A saved state
    // that was among the dropped ones can no longer be reached.
    if (m_savedIndex >= 0)
        m_savedIndex = m_savedIndex >= dropped ? m_savedIndex - dropped : -1;
    QHash<int, EditorTypes::ToolType> shifted;
    for (auto it = m_toolTypeAtIndex.cbegin(); it != m_toolTypeAtIndex.cend(); ++it) {
        // Dropping 1 step moves the tool at index 4 to 3. The one at index 1 would land on 0, the
        // start of the history, for which step() hints Select without looking here, so it is left
        // out.
        if (it.key() - dropped > 0)
            shifted.insert(it.key() - dropped, it.value());
    }
    m_toolTypeAtIndex = shifted;
    recomputeDirty();
    if (m_isDirty)
        m_undoStack->resetClean();
    else
        m_undoStack->setClean();
}

void DocumentCommandStack::undo()
{
    // Also false while a macro is open, so a running creation cannot be undone halfway.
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

// Drops an open macro and a running creation along with the history, without sending the ended or
// cancelled signal for it.
void DocumentCommandStack::clear()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Clearing command history"));
    // The empty history is the saved state before its index reaction runs.
    m_savedIndex = 0;
    m_undoStack->clear();
    m_macroDepth = 0;
    m_activeAnnotationId.clear();
    m_toolTypeAtIndex.clear();
    setDirty(false);
    KLOG_DEBUG(kCategory, QStringLiteral("Command history cleared"));
}

// Takes the present index as the saved state. The dirty flag follows m_savedIndex alone; the clean
// mark of the undo stack is kept in step with it.
void DocumentCommandStack::setClean()
{
    m_savedIndex = m_undoStack->index();
    m_undoStack->setClean();
    recomputeDirty();
    KLOG_DEBUG(kCategory, QStringLiteral("Marked as clean"));
}

// Accepts a saved state by the content version and index it had. If a content command was pushed
// since, the versions differ and the index may stand for other content, so the document counts as
// unsaved. Example: saved at version 7 and index 4, then one selection gives index 5 but still
// version 7; the index 4 is accepted and the document is not dirty.
void DocumentCommandStack::setSavedState(int contentVersion, int undoIndex)
{
    if (undoIndex >= 0 && contentVersion == m_contentVersion)
        m_savedIndex = undoIndex > m_undoStack->count() ? -1 : undoIndex;
    else
        m_savedIndex = -1;
    // The mark is cleared first and set again only if the present state matches the saved one.
    m_undoStack->resetClean();
    recomputeDirty();
    if (!m_isDirty)
        m_undoStack->setClean();
}

void DocumentCommandStack::setCurrentToolType(EditorTypes::ToolType type)
{
    if (type == m_currentToolType)
        return;
    m_currentToolType = type;
    emit currentToolTypeChanged();
}

// True when going from the present index to the other one passes selections only, so both stand
// for the same content. Other indices outside 0 to count() give false.
bool DocumentCommandStack::isContentEquivalent(int otherIndex) const
{
    const int current = m_undoStack->index();
    if (otherIndex == current)
        return true;
    if (otherIndex < 0 || otherIndex > m_undoStack->count())
        return false;
    return onlySelectionsBetween(otherIndex, current);
}

// Command i leads from index i to i + 1, so the indices 2 and 4, in either order, check the
// commands 2 and 3; equal indices give true. Only top-level commands are looked at, so a macro
// counts as content even when it holds nothing but selections.
bool DocumentCommandStack::onlySelectionsBetween(int first, int second) const
{
    for (int i = std::min(first, second); i < std::max(first, second); ++i) {
        if (!dynamic_cast<const SelectionCommand*>(m_undoStack->command(i)))
            return false;
    }
    return true;
}

// Moves by one step and finds the annotations that came or went by comparing the ids before and
// after, whatever kind of command ran.
void DocumentCommandStack::step(Direction direction)
{
    const bool undoing = direction == Direction::Undo;
    const QString via = undoing ? QStringLiteral("undo") : QStringLiteral("redo");
    KLOG_DEBUG(kCategory, undoing ? QStringLiteral("Undoing: %1").arg(m_undoStack->undoText())
                                  : QStringLiteral("Redoing: %1").arg(m_undoStack->redoText()));

    const QStringList before = m_document ? m_document->getAllAnnotationIds() : QStringList();
    // Set around the move alone, so pushCommand() drops pushes made in reaction to it. The
    // annotation signals and the tool hint follow once it is cleared, and their receivers may push
    // again.
    m_inUndoRedo = true;
    if (undoing)
        m_undoStack->undo();
    else
        m_undoStack->redo();
    m_inUndoRedo = false;
    const QStringList after = m_document ? m_document->getAllAnnotationIds() : QStringList();

    for (const QString& id : missingFrom(after, before)) {
        KLOG_DEBUG(kCategory, QStringLiteral("Emitting annotationAdded signal for %1 (restored via %2)").arg(Logger::quoted(id), via));
        emit annotationAdded(id);
    }
    for (const QString& id : missingFrom(before, after)) {
        KLOG_DEBUG(kCategory, QStringLiteral("Emitting annotationRemoved signal for %1 (removed via %2)").arg(Logger::quoted(id), via));
        emit annotationRemoved(id);
    }

    if (m_suppressToolSwitchHint)
        return;
    // The hint is the tool recorded for the step that now ends the undo side. Index 0 has no such
    // step, hence Select; an index without a record sends nothing.
    const int index = m_undoStack->index();
    if (index == 0)
        emit toolSwitchHint(EditorTypes::ToolType::Select);
    else if (m_toolTypeAtIndex.contains(index))
        emit toolSwitchHint(m_toolTypeAtIndex.value(index));
}

// While pushCommand() or endMacro() defers the reaction, only the latest index is kept.
void DocumentCommandStack::onIndexChanged(int index)
{
    if (m_deferringIndexReaction)
        m_deferredIndex = index;
    else
        reactToIndex(index);
}

void DocumentCommandStack::reactToIndex(int index)
{
    recomputeDirty();
    // QUndoStack does not merge a new command into the step that ends at its clean index. Marking
    // it here keeps the saved state reachable as an index of its own.
    if (!m_isDirty)
        m_undoStack->setClean();
    emit undoIndexChanged(index);
}

void DocumentCommandStack::runDeferredIndexReaction()
{
    // The stored index is taken out before the reaction runs, so a push made by a receiver of its
    // signals cannot run it a second time.
    if (const std::optional<int> index = std::exchange(m_deferredIndex, std::nullopt))
        reactToIndex(*index);
}

// A saved index of -1 means that no index holds the saved state, so the document stays dirty
// wherever undo and redo lead. Otherwise it is clean at the saved index and wherever selections
// alone lie between.
void DocumentCommandStack::recomputeDirty()
{
    bool dirty = true;
    if (m_savedIndex >= 0) {
        const int current = m_undoStack->index();
        dirty = current != m_savedIndex && !onlySelectionsBetween(current, m_savedIndex);
    }
    setDirty(dirty);
}

void DocumentCommandStack::setDirty(bool dirty)
{
    if (dirty == m_isDirty)
        return;
    m_isDirty = dirty;
    emit dirtyChanged(dirty);
    KLOG_DEBUG(kCategory, QStringLiteral("Dirty state changed: %1").arg(dirty ? "true" : "false"));
}

QString DocumentCommandStack::creationText(const QString& type) const
{
    return tr("Create %1").arg(CommandPhrases::annotationType(type));
}

// Begins an interactive creation whose macro stays open, so later property updates join the same
// step. One creation runs at a time, and a previous one is cancelled first. Returns an empty id
// and leaves nothing active if no annotation could be made.
QString DocumentCommandStack::startAddAnnotation(const QString& type, const QVariantMap& properties,
                                                 const QStringList& oldSelectionIds)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Starting %1 annotation creation").arg(type));
    if (!m_activeAnnotationId.isEmpty()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Auto-cancelling previous annotation %1").arg(m_activeAnnotationId));
        cancelAddAnnotation();
    }
    // Set after the cancel above and kept for endAddAnnotation(), which pushes the selection
    // change.
    m_activeOldSelectionIds = oldSelectionIds;
    const QString id = openCreation(type, properties);
    if (id.isEmpty())
        return QString();
    m_activeAnnotationId = id;
    KLOG_DEBUG(kCategory, QStringLiteral("Started creating %1 annotation with ID %2").arg(type, id));
    emit addAnnotationStarted(id);
    return id;
}

// On success the macro is still open and the caller has to close it; with an empty id nothing is
// left open.
QString DocumentCommandStack::openCreation(const QString& type, const QVariantMap& properties)
{
    if (!AnnotationFactory::instance()->registeredTypes().contains(type)) {
        // No creation step opens, so nothing is left waiting for an end or a cancel.
        KLOG_WARN(kCategory, QStringLiteral("Cannot create annotation of unknown type: %1").arg(type));
        return QString();
    }
    beginMacro(creationText(type));
    auto* command = new AddAnnotationCommand(m_document, this, type, properties);
    pushCommand(command);
    const QString id = command->annotationId();
    if (id.isEmpty()) {
        // The document refused the annotation: close the empty step and take it back.
        endMacro();
        undoClosedStepSilently();
    }
    return id;
}

// Takes back the step that was just closed without hinting at a tool. step() still reports the
// annotations that vanish with it.
void DocumentCommandStack::undoClosedStepSilently()
{
    m_suppressToolSwitchHint = true;
    if (m_undoStack->canUndo())
        undo();
    m_suppressToolSwitchHint = false;
}

void DocumentCommandStack::updateActiveAnnotation(const QVariantMap& properties)
{
    if (m_activeAnnotationId.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No active annotation to update"));
        return;
    }
    // Each entry that changes something becomes its own command inside the open macro, so the
    // creation still undoes as one step.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        updateAnnotationProperty(m_activeAnnotationId, it.key(), it.value());
}

// Null, with a warning, if no annotation is active or the active one is not a freehand stroke. A
// missing document ends the same way, as qobject_cast passes null through.
FreehandAnnotation* DocumentCommandStack::activeStroke(const QString& missingMessage) const
{
    if (m_activeAnnotationId.isEmpty()) {
        KLOG_WARN(kCategory, missingMessage);
        return nullptr;
    }
    auto* stroke = qobject_cast<FreehandAnnotation*>(m_document ? m_document->getAnnotation(m_activeAnnotationId)
                                                                : nullptr);
    if (!stroke)
        KLOG_WARN(kCategory, QStringLiteral("Active annotation is not a FreehandAnnotation"));
    return stroke;
}

// The longest side a stroke may have, in logical units: 80 percent of the largest texture divided
// by the pixel ratio, less half the stroke size and a fixed 42 on both sides. Example: texture
// 8192, ratio 2 and size 10 give 3276.8 - 2 * (5 + 42) = 3182.8. A very large size can make it
// zero or negative, in which case the callers do not limit anything.
double DocumentCommandStack::strokeSizeLimit(const FreehandAnnotation* stroke) const
{
    const double dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 2.0;
    const double maxTexture = GPUInfo::instance()->maxTextureSize();
    const double size = stroke->getFreehandOptions().size;
    return maxTexture * 0.8 / dpr - 2 * (size * 0.5 + 42);
}

// Writes the point straight into the annotation without a command of its own. The first point is
// taken as it comes, since there are no bounds to measure from yet.
void DocumentCommandStack::addStrokePointToActive(double x, double y)
{
    FreehandAnnotation* stroke = activeStroke(QStringLiteral("No active annotation to add stroke point to"));
    if (!stroke)
        return;
    const double limit = strokeSizeLimit(stroke);
    if (stroke->pointCount() > 0 && limit > 0) {
        // The stroke's extent stays within what one texture can hold.
        const QRectF bounds = stroke->computeBounds();
        // Neither edge may end up further than limit from the opposite one. Example: bounds from
        // 100 to 300 with a limit of 250 allow x from 50 to 350, so 400 becomes 350 and the stroke
        // is 250 wide.
        x = std::max(std::min(x, bounds.left() + limit), bounds.right() - limit);
        y = std::max(std::min(y, bounds.top() + limit), bounds.bottom() - limit);
    }
    stroke->addPoint(x, y, 0.5);
}

void DocumentCommandStack::setConstrainedStroke(double x1, double y1, double x2, double y2)
{
    FreehandAnnotation* stroke = activeStroke(QStringLiteral("No active annotation for constrained stroke"));
    if (!stroke)
        return;
    const double half = strokeSizeLimit(stroke) * 0.5;
    // Keeping both ends within half the limit of the origin keeps their distance on each axis
    // within the limit: with a limit of 1000, -700 and 800 become -500 and 500. The test also
    // protects std::clamp, whose lower bound must not exceed the upper one.
    if (half > 0) {
        x1 = std::clamp(x1, -half, half);
        y1 = std::clamp(y1, -half, half);
        x2 = std::clamp(x2, -half, half);
        y2 = std::clamp(y2, -half, half);
    }
    stroke->setStrokeEndpoints(x1, y1, x2, y2);
}

void DocumentCommandStack::endAddAnnotation()
{
    if (m_activeAnnotationId.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No active annotation to end"));
        return;
    }
    // A copy, because the member is cleared before the signal that carries the id.
    const QString id = m_activeAnnotationId;
    KLOG_DEBUG(kCategory, QStringLiteral("Ending annotation creation for %1").arg(Logger::quoted(id)));
    if (auto* annotation = qobject_cast<Annotation*>(m_document->compositionModel()->getAnnotationObject(id)))
        annotation->finalizeCreation();
    // Pushed before the macro closes, so undoing the creation also brings back the former
    // selection.
    pushCommand(new SelectionCommand(this, m_activeOldSelectionIds, {id}));
    endMacro();
    m_activeAnnotationId.clear();
    m_activeOldSelectionIds.clear();
    // Sent once the step is closed and the state is cleared, so a receiver can begin the next
    // creation.
    emit addAnnotationEnded(id);
}

void DocumentCommandStack::cancelAddAnnotation()
{
    if (m_activeAnnotationId.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No active annotation to cancel"));
        return;
    }
    const QString id = m_activeAnnotationId;
    KLOG_DEBUG(kCategory, QStringLiteral("Cancelling annotation %1").arg(Logger::quoted(id)));
    // QUndoStack cannot undo while a macro is open, so the step is closed first and then taken
    // back as a whole.
    endMacro();
    m_activeAnnotationId.clear();
    undoClosedStepSilently();
    KLOG_DEBUG(kCategory, QStringLiteral("Cancelled creating annotation %1").arg(Logger::quoted(id)));
    emit addAnnotationCancelled(id);
}

// Creates an annotation in one go: the macro from openCreation() is closed here, and the
// annotation does not become the active one. addAnnotationEnded is sent without an
// addAnnotationStarted before it.
void DocumentCommandStack::addAnnotation(const QString& type, const QVariantMap& properties,
                                         const QStringList& oldSelectionIds)
{
    const QString id = openCreation(type, properties);
    if (id.isEmpty())
        return;
    pushCommand(new SelectionCommand(this, oldSelectionIds, {id}));
    endMacro();
    emit addAnnotationEnded(id);
}

// Tells whether setting the value would make a difference. An unknown annotation or a property
// without a valid value answers false, so no step is made for it.
bool DocumentCommandStack::annotationPropertyWouldChange(const QString& annotationId, const QString& property,
                                                         const QVariant& value) const
{
    Annotation* annotation = m_document ? m_document->getAnnotation(annotationId) : nullptr;
    if (!annotation)
        return false;
    const QVariant current = m_document->getAnnotationProperty(annotationId, property);
    if (!current.isValid())
        return false;
    QVariant converted = m_document->convertValueToPropertyType(annotation, property, value);
    // Both sides must have one type before they are compared; a 3.0 meant for an integer property
    // that holds 3 is then no change.
    converted.convert(current.metaType());
    return converted != current;
}

void DocumentCommandStack::updateAnnotationProperty(const QString& annotationId, const QString& property,
                                                    const QVariant& value)
{
    // A push would discard the redo side and raise the content version, so an update without
    // effect must not get that far.
    if (!annotationPropertyWouldChange(annotationId, property, value))
        return;
    if (annotationId == m_activeAnnotationId)
        KLOG_DEBUG(kCategory, QStringLiteral("Updating property %1 for annotation %2 (in macro)").arg(property, annotationId));
    pushCommand(new UpdateAnnotationPropertyCommand(m_document, this, {annotationId}, property, value, m_dragSessionId));
}

void DocumentCommandStack::changeSelection(const QStringList& oldIds, const QStringList& newIds)
{
    pushCommand(new SelectionCommand(this, oldIds, newIds));
}

void DocumentCommandStack::removeAnnotations(const QStringList& annotationIds)
{
    if (annotationIds.isEmpty())
        return;
    pushCommand(new RemoveAnnotationsCommand(m_document, this, annotationIds));
}

void DocumentCommandStack::batchUpdateAnnotationProperty(const QStringList& annotationIds, const QString& property,
                                                         const QVariant& value)
{
    if (annotationIds.size() == 1) {
        updateAnnotationProperty(annotationIds.first(), property, value);
        return;
    }
    if (annotationIds.isEmpty()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Batch update called with empty annotation list"));
        return;
    }
    // One annotation that would change is enough; the command then gets the full list, so a single
    // step covers them all.
    const bool anyChange = std::any_of(annotationIds.cbegin(), annotationIds.cend(), [&](const QString& id) {
        return annotationPropertyWouldChange(id, property, value);
    });
    if (!anyChange)
        return;
    pushCommand(new UpdateAnnotationPropertyCommand(m_document, this, annotationIds, property, value, m_dragSessionId));
    KLOG_DEBUG(kCategory, QStringLiteral("Batch updating %1 for %2 annotations").arg(property).arg(annotationIds.size()));
}

void DocumentCommandStack::updateAnnotationControlPoint(const QString& annotationId, const QString& controlPointId,
                                                        const QPointF& position)
{
    pushCommand(new UpdateControlPointCommand(m_document, this, annotationId, controlPointId, position));
}

void DocumentCommandStack::updateAnnotationBounds(const QString& annotationId, const QRectF& bounds,
                                                  EditorTypes::ResizeSource source)
{
    pushCommand(new UpdateBoundsCommand(m_document, this, annotationId, bounds, source, m_dragSessionId));
}

void DocumentCommandStack::moveAnnotation(const QString& annotationId, const QPointF& delta)
{
    pushCommand(new MoveAnnotationCommand(m_document, this, {annotationId}, delta, m_dragSessionId));
}

void DocumentCommandStack::batchMoveAnnotations(const QStringList& annotationIds, const QPointF& delta)
{
    // A single id takes the path of moveAnnotation(), and an empty list pushes nothing, so no step
    // without effect is left behind.
    if (annotationIds.size() == 1) {
        moveAnnotation(annotationIds.first(), delta);
        return;
    }
    if (annotationIds.isEmpty()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Batch move called with empty annotation list"));
        return;
    }
    pushCommand(new MoveAnnotationCommand(m_document, this, annotationIds, delta, m_dragSessionId));
    KLOG_DEBUG(kCategory, QStringLiteral("Batch moving %1 annotations").arg(annotationIds.size()));
}

void DocumentCommandStack::rotateAnnotation(const QString& annotationId, double angleDegrees, double snapIncrement)
{
    const double current =
        m_document ? TransformHelper::extractRotation(m_document->getAnnotationTransform(annotationId)) : 0.0;
    // The command gets an absolute angle, and snapping applies to the sum, not to the increment:
    // 40 plus 10 with a snap of 15 is 50, which rounds to 45. A snap of 0 or less leaves the angle
    // free.
    double target = current + angleDegrees;
    if (snapIncrement > 0)
        target = std::round(target / snapIncrement) * snapIncrement;
    pushCommand(new RotateAnnotationCommand(m_document, this, annotationId, target, m_dragSessionId));
}

void DocumentCommandStack::flipAnnotation(const QString& annotationId, bool horizontal)
{
    pushCommand(new FlipAnnotationCommand(m_document, this, annotationId, horizontal));
}

void DocumentCommandStack::bringToFront(const QString& annotationId)
{
    CompositionModel* model = m_document ? m_document->compositionModel() : nullptr;
    if (!model)
        return;
    // Starts at 0, so the new layer is at least 1 even if the existing ones are negative; layers
    // -3 and 2 give 3. The annotation's own layer counts as well.
    int highest = 0;
    for (const QString& id : model->getAllAnnotationIds()) {
        if (const AnnotationComposition* composition = model->composition(id))
            highest = std::max(highest, composition->layer);
    }
    pushCommand(new ChangeLayerCommand(m_document, this, annotationId, highest + 1));
}

void DocumentCommandStack::sendToBack(const QString& annotationId)
{
    CompositionModel* model = m_document ? m_document->compositionModel() : nullptr;
    if (!model)
        return;
    int lowest = std::numeric_limits<int>::max();
    for (const QString& id : model->getAllAnnotationIds()) {
        if (const AnnotationComposition* composition = model->composition(id))
            lowest = std::min(lowest, composition->layer);
    }
    // The untouched maximum means that no layer was found, which gives 0. Otherwise the annotation
    // goes one below the lowest, so layers may become negative: 0 and 4 give -1.
    const int layer = lowest == std::numeric_limits<int>::max() ? 0 : lowest - 1;
    pushCommand(new ChangeLayerCommand(m_document, this, annotationId, layer));
}

void DocumentCommandStack::rotateFrame(bool clockwise)
{
    pushCommand(new RotateFrameCommand(m_document, this, clockwise));
    KLOG_DEBUG(kCategory, QStringLiteral("Rotate frame %1").arg(clockwise ? "CW" : "CCW"));
}

void DocumentCommandStack::flipFrame(bool horizontal)
{
    pushCommand(new FlipFrameCommand(m_document, this, horizontal));
    KLOG_DEBUG(kCategory, QStringLiteral("Flip frame %1").arg(horizontal ? "horizontal" : "vertical"));
}

void DocumentCommandStack::resetArtboard()
{
    CaptureModel* capture = m_document ? m_document->captureModel() : nullptr;
    // An invalid mask gives no bounds to reset to, so no step is pushed.
    if (!capture || !capture->selectionMask().isValid())
        return;
    pushCommand(new ResetArtboardCommand(m_document, this));
    KLOG_DEBUG(kCategory, QStringLiteral("Reset artboard to original capture bounds"));
}

void DocumentCommandStack::updateDocumentProperty(const QString& property, const QVariant& value)
{
    pushArtboardEdit(new UpdateDocumentPropertyCommand(m_document, this, property, value, m_dragSessionId));
}

void DocumentCommandStack::updateArtboardDimensions(const QRect& oldDimensions, const QRect& newDimensions)
{
    Document* document = m_document;
    // The function outlives this call inside the command, so it holds its own copy of the document
    // pointer and looks up the capture each time it runs.
    const auto select = [document](const QRect& rect) {
        if (document && document->captureModel())
            document->captureModel()->updateCurrentSelection(rect.x(), rect.y(), rect.width(), rect.height());
    };
    pushArtboardEdit(new PropertyCommand<QRect>(tr("Resize Artboard"), select, oldDimensions, newDimensions,
                                                CommandIds::ArtboardDimensions, m_dragSessionId));
    KLOG_DEBUG(kCategory, QStringLiteral("Updated artboard dimensions from %1 to %2")
                              .arg(rectText(oldDimensions), rectText(newDimensions)));
}

void DocumentCommandStack::updateBackgroundBounds(const QRect& oldBounds, const QRect& newBounds)
{
    Document* document = m_document;
    const auto apply = [document](const QRect& rect) {
        if (!document)
            return;
        // The remaining artboard values are read when the command runs, not when it is made. The
        // padding is updated after the artboard, from the same rectangle.
        document->setArtboardRect(artboardFrom(document, rect));
        document->updatePaddingFromArtboard(rect);
    };
    pushArtboardEdit(new PropertyCommand<QRect>(tr("Resize Background"), apply, oldBounds, newBounds,
                                                CommandIds::BackgroundBounds, m_dragSessionId));
    KLOG_DEBUG(kCategory,
               QStringLiteral("Updated background bounds from %1 to %2").arg(rectText(oldBounds), rectText(newBounds)));
}

void DocumentCommandStack::repositionCrop(const QRect& oldCropLogical, const QRect& newCropLogical,
                                          const QRect& fixedBackground)
{
    pushArtboardEdit(new RepositionCropCommand(m_document, this, oldCropLogical, newCropLogical, fixedBackground,
                                               m_dragSessionId));
    KLOG_DEBUG(kCategory, QStringLiteral("Repositioned crop from (%1,%2) to (%3,%4) within fixed background")
                              .arg(oldCropLogical.x())
                              .arg(oldCropLogical.y())
                              .arg(newCropLogical.x())
                              .arg(newCropLogical.y()));
}

// Commands carry the id that was current when they were made, and those with different ids do not
// count as one drag. Call it when a gesture ends, or the next one shares its id.
void DocumentCommandStack::endDragSession()
{
    ++m_dragSessionId;
    KLOG_DEBUG(kCategory, QStringLiteral("Drag session ended, new session: %1").arg(m_dragSessionId));
}

int DocumentCommandStack::currentFrameIndex() const
{
    CaptureModel* capture = m_document ? m_document->captureModel() : nullptr;
    return capture ? capture->currentFrameIndex() : 0;
}

void DocumentCommandStack::nudgeFrame(int delta)
{
    CaptureModel* capture = m_document ? m_document->captureModel() : nullptr;
    const int current = currentFrameIndex();
    const int last = capture ? capture->frameCount() - 1 : -1;
    // The inner limit is the last frame, the outer one 0: with 10 frames, 8 plus 5 stops at 9.
    // Without a capture last is -1 and the target becomes 0, which equals the fallback of
    // currentFrameIndex(), so nothing happens.
    const int target = std::max(std::min(current + delta, last), 0);
    if (target == current)
        return;
    // Each nudge is a step of its own, never part of a timeline drag.
    endDragSession();
    setCurrentFrame(target);
}

QStringList DocumentCommandStack::addAnnotationsFromCbor(const QStringList& types,
                                                         const QList<QCborMap>& annotationDataList,
                                                         const QList<QCborMap>& compositionDataList,
                                                         const QStringList& oldSelectionIds)
{
    // The three lists are read in parallel by position, so unequal lengths are refused before
    // anything is pushed.
    if (types.isEmpty() || types.size() != annotationDataList.size()
        || types.size() != compositionDataList.size()) {
        KLOG_WARN(kCategory, QStringLiteral("addAnnotationsFromCbor: mismatched input sizes or empty data"));
        return {};
    }
    QList<PasteAnnotationsCommand::AnnotationData> entries;
    for (qsizetype i = 0; i < types.size(); ++i)
        entries.append({types.at(i), annotationDataList.at(i), compositionDataList.at(i)});

    // The macro joins the paste and the selection of the pasted annotations, so one undo takes
    // back both.
    beginMacro(tr("Paste %n Annotation(s)", "", int(entries.size())));
    auto* command = new PasteAnnotationsCommand(m_document, this, entries);
    pushCommand(command);
    const QStringList ids = command->pastedIds();
    pushCommand(new SelectionCommand(this, oldSelectionIds, ids));
    endMacro();
    KLOG_DEBUG(kCategory, QStringLiteral("Pasted %1 annotations via addAnnotationsFromCbor").arg(ids.size()));
    return ids;
}

void DocumentCommandStack::setTitle(const QString& title)
{
    // An unchanged title must not create a step, since a push discards the redo side. The check
    // also ensures that the functions below capture a document that is not null.
    if (!m_document || title == m_document->title())
        return;
    Document* document = m_document;
    pushCommand(new PropertyCommand<QString>(
        tr("Change Title"), [document] { return document->title(); },
        [document](const QString& value) { document->applyTitle(value); }, title, CommandIds::Title));
    KLOG_DEBUG(kCategory, QStringLiteral("Title command pushed: %1").arg(Logger::quoted(title)));
}

void DocumentCommandStack::setDimensions(const QSize& size)
{
    if (!m_document || size == m_document->dimensions())
        return;
    Document* document = m_document;
    // The command gets a function that reads the present size instead of an old value, and writes
    // through applyDimensions().
    pushCommand(new PropertyCommand<QSize>(
        tr("Change Dimensions"), [document] { return document->dimensions(); },
        [document](const QSize& value) { document->applyDimensions(value); }, size, CommandIds::Dimensions));
    KLOG_DEBUG(kCategory, QStringLiteral("Dimensions command pushed: %1x%2").arg(size.width()).arg(size.height()));
}

// Pushes a step only for a different frame. The range is not checked here; nudgeFrame() limits its
// target before calling.
void DocumentCommandStack::setCurrentFrame(int frame)
{
    const int current = currentFrameIndex();
    if (frame == current)
        return;
    pushCommand(new ChangeFrameCommand(this, current, frame, m_dragSessionId));
    KLOG_DEBUG(kCategory, QStringLiteral("Frame command pushed: %1").arg(frame));
}

// Writes the frame straight to the capture, without a step; setCurrentFrame() is the undoable way.
void DocumentCommandStack::setDocumentCurrentFrame(int frame)
{
    if (CaptureModel* capture = m_document ? m_document->captureModel() : nullptr)
        capture->setCurrentFrame(frame);
}

// Reads the index back from the capture, so receivers get the frame that is really set and not the
// one that was asked for.
void DocumentCommandStack::notifyCurrentFrameChanged()
{
    emit currentFrameChanged(currentFrameIndex());
}

void DocumentCommandStack::notifyAssetReleased(const QString& assetId)
{
    emit assetReleased(assetId);
}

void DocumentCommandStack::notifyAnnotationGeometryChanged(const QString& annotationId)
{
    emit annotationGeometryChanged(annotationId);
}

void DocumentCommandStack::notifyControlPointChanged(const QString& annotationId, const QString& controlPointId,
                                                     const QPointF& position)
{
    emit annotationControlPointChanged(annotationId, controlPointId, position);
}

void DocumentCommandStack::requestSelection(const QStringList& ids)
{
    emit selectionChangeRequested(ids);
}
