/*
 * Turns edits of document-wide state into setter calls on the Document, one round for redo() and
 * one for undo(). The old state is passed in, read in the constructor or read at the first redo();
 * a flip needs none, being its own inverse. The crop and artboard commands write several related
 * values under one ArtboardSyncGuard, starting with the capture selection. Merging keeps the first
 * command's old value and takes the later one's new value, so a drag undoes in one step. With a
 * null document, undo() and redo() do nothing.
 */
#include "documentcommands.h"

#include "artboardsyncguard.h"
#include "capturemodel.h"
#include "commandids.h"
#include "document.h"
#include "shadow.h"
#include "toggleoption.h"

#include <QHash>
#include <QMetaProperty>
#include <QObject>

// Needs a non-null document. The result is a copy, so nothing changes until the caller hands it to
// setArtboardRect().
ArtboardRect artboardFrom(const Document* document, const QRect& rect)
{
    ArtboardRect artboard = document->artboardRect();
    artboard.x = rect.x();
    artboard.y = rect.y();
    artboard.width = rect.width();
    artboard.height = rect.height();
    return artboard;
}

namespace {

void selectCapture(CaptureModel* capture, const QRect& rect)
{
    capture->updateCurrentSelection(rect.x(), rect.y(), rect.width(), rect.height());
}


// Asks whether a conversion between the two types exists, not whether this particular value
// converts well. An invalid QVariant, as a missing map key gives, answers false.
template<typename T>
bool convertsTo(const QVariant& value)
{
    return QMetaType::canConvert(value.metaType(), QMetaType::fromType<T>());
}

// Missing keys take these fixed defaults, not the document's present values: a map with just a
// width of 800 gives x 0, y 0 and height 0, unlocked. Callers that want to keep the rest must send
// it along.
ArtboardRect artboardFromMap(const QVariantMap& map)
{
    ArtboardRect artboard;
    artboard.x = map.value(QStringLiteral("x"), 0).toInt();
    artboard.y = map.value(QStringLiteral("y"), 0).toInt();
    artboard.width = map.value(QStringLiteral("width"), 0).toInt();
    artboard.height = map.value(QStringLiteral("height"), 0).toInt();
    artboard.locked = map.value(QStringLiteral("locked"), false).toBool();
    artboard.maxValue = map.value(QStringLiteral("maxValue"), 8192).toInt();
    return artboard;
}

Shadow shadowFromMap(const QVariantMap& map)
{
    Shadow shadow;
    shadow.opacity = map.value(QStringLiteral("opacity"), 35).toInt();
    shadow.angle = map.value(QStringLiteral("angle"), 90.0).toDouble();
    shadow.blur = map.value(QStringLiteral("blur"), 90.0).toDouble();
    shadow.distance = map.value(QStringLiteral("distance"), 15.0).toDouble();
    // Just a missing color becomes black; text that is present but cannot be parsed gives an
    // invalid QColor.
    const QVariant color = map.value(QStringLiteral("color"));
    shadow.color = color.isValid() ? QColor::fromString(color.toString()) : QColor(Qt::black);
    return shadow;
}

ToggleOption toggleFromMap(const QVariantMap& map, const ToggleOption& current)
{
    ToggleOption option;
    const QVariant indices = map.value(QStringLiteral("indices"));
    if (convertsTo<QVariantList>(indices))
        option.indices = indices.toList();
    const QVariant options = map.value(QStringLiteral("options"));
    if (convertsTo<QVariantList>(options)) {
        for (const QVariant& element : options.toList()) {
            const QVariantMap item = element.toMap();
            option.options.append(OptionItem{item.value(QStringLiteral("label")).toString(),
                                             item.value(QStringLiteral("icon")).toString(),
                                             item.value(QStringLiteral("group")).toString()});
        }
    }
    // A map that carries indices alone changes the choice and keeps the present items. It also
    // means that an empty list cannot clear the items.
    if (option.options.isEmpty())
        option.options = current.options;
    return option;
}

// Yields a QVariant for a property of type T from either a ready T or a plain map. A value that is
// neither turns into an empty map, so fromMap then fills in its defaults.
template<typename T, typename FromMap>
QVariant structuredValue(const QVariant& value, FromMap fromMap)
{
    if (convertsTo<T>(value))
        return QVariant::fromValue(value.value<T>());
    return QVariant::fromValue(fromMap(value.toMap()));
}

}

UpdateDocumentPropertyCommand::UpdateDocumentPropertyCommand(Document* document, DocumentCommandStack* stack,
                                                             const QString& propertyName, const QVariant& value,
                                                             quint64 dragSessionId, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Change Document %1").arg(propertyName), parent)
    , m_document(document)
    , m_stack(stack)
    , m_propertyName(propertyName)
    , m_newValue(value)
    , m_dragSessionId(dragSessionId)
{
}

UpdateDocumentPropertyCommand::~UpdateDocumentPropertyCommand() = default;

void UpdateDocumentPropertyCommand::undo()
{
    // Before the first redo() there is no old value, and writing the empty m_oldValue would
    // overwrite the property.
    if (m_oldValueRead)
        applyValue(m_oldValue);
}

void UpdateDocumentPropertyCommand::redo()
{
    // Read once, at the first redo(); a later redo() must not replace it. For a name the document
    // does not have, the value read is invalid, and writing that back in undo() removes the
    // dynamic property again.
    if (!m_oldValueRead && m_document) {
        m_oldValue = m_document->property(m_propertyName.toUtf8().constData());
        m_oldValueRead = true;
    }
    applyValue(m_newValue);
}

// Folds a hash of the name into the id range reserved for document properties: with a count of
// 100, a hash of 1234 would give the first id plus 34. The fixed seed keeps the id the same for
// equal names. Two names can share an id, which is why mergeWith() compares the names too.
int UpdateDocumentPropertyCommand::id() const
{
    return int(qHash(QStringView(m_propertyName), size_t(0)) % size_t(CommandIds::DocumentPropertyCount))
           + CommandIds::DocumentPropertyFirst;
}

bool UpdateDocumentPropertyCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const UpdateDocumentPropertyCommand*>(other);
    if (!command || command->m_propertyName != m_propertyName || command->m_dragSessionId != m_dragSessionId)
        return false;
    // Just the new value moves over: 10 to 20 followed by 20 to 35 becomes 10 to 35, and undo()
    // returns to 10.
    m_newValue = command->m_newValue;
    return true;
}

// Picks the conversion by the declared type name of the property, so a structured property can be
// set from a map as well as from its own type.
void UpdateDocumentPropertyCommand::applyValue(const QVariant& value)
{
    if (!m_document)
        return;
    const QByteArray name = m_propertyName.toUtf8();
    const QMetaObject* meta = m_document->metaObject();
    const int index = meta->indexOfProperty(name.constData());
    const QMetaProperty property = index >= 0 ? meta->property(index) : QMetaProperty();
    const QByteArray typeName = index >= 0 ? QByteArray(property.typeName()) : QByteArray();

    QVariant built;
    if (typeName == "ToggleOption") {
        if (convertsTo<ToggleOption>(value)) {
            built = QVariant::fromValue(value.value<ToggleOption>());
        } else {
            // The present value supplies the items when the map brings none.
            const QVariant current = property.read(m_document);
            const ToggleOption currentOption = convertsTo<ToggleOption>(current) ? current.value<ToggleOption>()
                                                                                 : ToggleOption();
            built = QVariant::fromValue(toggleFromMap(value.toMap(), currentOption));
        }
    } else if (typeName == "ArtboardRect") {
        built = structuredValue<ArtboardRect>(value, artboardFromMap);
    } else if (typeName == "Shadow") {
        built = structuredValue<Shadow>(value, shadowFromMap);
    } else if (typeName == "BackgroundFill") {
        built = structuredValue<BackgroundFill>(value, BackgroundFill::fromVariantMap);
    } else {
        // Plain values, and names the document does not declare (kept as dynamic properties).
        m_document->setProperty(name.constData(), value);
        return;
    }
    // Reached just from the structured branches, whose type name is known only when the property
    // was found, so property is valid here.
    property.write(m_document, built);
}

// The old rotation is read here, so the command should be pushed before anything else turns the
// frame. Adding 270 is a turn of 90 back without going negative: 0 counter-clockwise gives 270,
// and 270 clockwise gives 360 % 360 = 0. m_oldRotation must stay declared before m_newRotation,
// which is computed from it.
RotateFrameCommand::RotateFrameCommand(Document* document, DocumentCommandStack* stack, bool clockwise,
                                       QUndoCommand* parent)
    : QUndoCommand(clockwise ? QObject::tr("Rotate Clockwise") : QObject::tr("Rotate Counter-Clockwise"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_clockwise(clockwise)
    , m_oldRotation(document ? document->frameRotation() : 0)
    , m_newRotation((m_oldRotation + (clockwise ? 90 : 270)) % 360)
{
}

RotateFrameCommand::~RotateFrameCommand() = default;

void RotateFrameCommand::undo()
{
    if (m_document)
        m_document->setFrameRotation(m_oldRotation);
}

void RotateFrameCommand::redo()
{
    if (m_document)
        m_document->setFrameRotation(m_newRotation);
}

FlipFrameCommand::FlipFrameCommand(Document* document, DocumentCommandStack* stack, bool horizontal,
                                   QUndoCommand* parent)
    : QUndoCommand(horizontal ? QObject::tr("Flip Image Horizontal") : QObject::tr("Flip Image Vertical"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_horizontal(horizontal)
{
}

FlipFrameCommand::~FlipFrameCommand() = default;

void FlipFrameCommand::undo()
{
    toggle();
}

void FlipFrameCommand::redo()
{
    toggle();
}

// Inverts the flag as it stands now instead of storing a target, so the same call serves undo()
// and redo() as long as they alternate.
void FlipFrameCommand::toggle()
{
    if (!m_document)
        return;
    if (m_horizontal)
        m_document->setFrameFlipX(!m_document->frameFlipX());
    else
        m_document->setFrameFlipY(!m_document->frameFlipY());
}

RepositionCropCommand::RepositionCropCommand(Document* document, DocumentCommandStack* stack, const QRect& oldCrop,
                                             const QRect& newCrop, const QRect& background, quint64 dragSessionId,
                                             QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Reposition Crop"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_oldCrop(oldCrop)
    , m_newCrop(newCrop)
    , m_background(background)
    , m_dragSessionId(dragSessionId)
{
}

RepositionCropCommand::~RepositionCropCommand() = default;

void RepositionCropCommand::undo()
{
    applyCropWithFixedBackground(m_oldCrop);
}

void RepositionCropCommand::redo()
{
    applyCropWithFixedBackground(m_newCrop);
}

int RepositionCropCommand::id() const
{
    return CommandIds::RepositionCrop;
}

bool RepositionCropCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const RepositionCropCommand*>(other);
    if (!command || command->m_dragSessionId != m_dragSessionId)
        return false;
    // The old crop and the background remain those of the first command in the drag.
    m_newCrop = command->m_newCrop;
    return true;
}

// Order matters: the selection moves first, the artboard is then set back to the fixed background,
// and the padding is updated last, when both are in place. The guard lives until the method
// returns and so covers all three writes.
void RepositionCropCommand::applyCropWithFixedBackground(const QRect& crop)
{
    if (!m_document || !m_document->captureModel())
        return;
    const ArtboardSyncGuard guard(m_document);
    selectCapture(m_document->captureModel(), crop);
    m_document->setArtboardRect(artboardFrom(m_document, m_background));
    m_document->updatePaddingFromArtboard(m_background);
}

// Takes both states at construction, so the command must be built while the state to return to
// still stands.
ResetArtboardCommand::ResetArtboardCommand(Document* document, DocumentCommandStack* stack, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Reset Artboard"), parent)
    , m_document(document)
    , m_stack(stack)
{
    CaptureModel* capture = document ? document->captureModel() : nullptr;
    if (!capture)
        return;
    m_before = State{capture->currentSelection(), document->paddingTop(),     document->paddingRight(),
                     document->paddingBottom(),   document->paddingLeft(),    document->backgroundFill(),
                     document->artboardRect()};
    // Padding and fill are not set here, so the reset uses the defaults of State, 75 on each side.
    // The artboard takes the bounds of the selection mask but keeps its other values.
    m_after.selection = capture->selectionMask();
    m_after.artboard = artboardFrom(document, m_after.selection);
}

ResetArtboardCommand::~ResetArtboardCommand() = default;

void ResetArtboardCommand::undo()
{
    applyState(m_before);
}

void ResetArtboardCommand::redo()
{
    applyState(m_after);
}

void ResetArtboardCommand::applyState(const State& state)
{
    applyState(state.selection, state.paddingTop, state.paddingRight, state.paddingBottom, state.paddingLeft,
               state.fill, state.artboard);
}

// Writes a whole state under one guard. The artboard goes last, so whatever the earlier setters do
// to it, the stored value stands at the end.
void ResetArtboardCommand::applyState(const QRect& selection, int paddingTop, int paddingRight, int paddingBottom,
                                      int paddingLeft, const BackgroundFill& fill, const ArtboardRect& artboard)
{
    if (!m_document || !m_document->captureModel())
        return;
    const ArtboardSyncGuard guard(m_document);
    selectCapture(m_document->captureModel(), selection);
    m_document->setPaddingTop(paddingTop);
    m_document->setPaddingRight(paddingRight);
    m_document->setPaddingBottom(paddingBottom);
    m_document->setPaddingLeft(paddingLeft);
    m_document->setBackgroundFill(fill);
    m_document->setArtboardRect(artboard);
}
