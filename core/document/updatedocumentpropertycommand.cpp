/*
 * Changes a document property, chosen by name at run time, as an undoable step. Redo saves the
 * current value once, and both directions write through applyValue, which looks up the declared
 * type of the property. For four structured types it accepts either a finished value or a plain
 * map to build one from; everything else goes straight to setProperty.
 */
#include "updatedocumentpropertycommand.h"

#include "artboardrect.h"
#include "backgroundfill.h"
#include "commandids.h"
#include "commandphrases.h"
#include "document.h"
#include "shadow.h"
#include "toggleoption.h"

#include <QMetaProperty>
#include <QObject>

namespace {


// Asks whether the types can convert, not whether this particular value converts well. An invalid
// variant has no type and gives false.
template<typename T>
bool convertsTo(const QVariant& value)
{
    return QMetaType::canConvert(value.metaType(), QMetaType::fromType<T>());
}

// Builds a whole artboard without looking at the current one, so a partial map resets the rest: a
// map with just width 800 gives x, y and height 0, unlocked, maxValue 8192.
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
    const QVariant color = map.value(QStringLiteral("color"));
    // Only a missing colour becomes black; text that cannot be parsed yields an invalid QColor.
    shadow.color = color.isValid() ? QColor::fromString(color.toString()) : QColor(Qt::black);
    return shadow;
}

// A map may change the selection alone: with only indices in it, the choices of the current option
// are kept. Indices have no such fallback and stay at their default when missing.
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
    if (option.options.isEmpty())
        option.options = current.options;
    return option;
}

// The direct conversion comes first because undo passes back the value read from the property,
// which already has type T. A value that is neither T nor a map becomes an empty map, and so the
// defaults of fromMap.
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
    : DocumentCommand(QObject::tr("Change %1").arg(CommandPhrases::property(propertyName)), document, stack, dragSessionId, parent)
    , m_propertyName(propertyName)
    , m_newValue(value)
{
}

UpdateDocumentPropertyCommand::~UpdateDocumentPropertyCommand() = default;

void UpdateDocumentPropertyCommand::undo()
{
    if (m_oldValueRead)
        applyValue(m_oldValue);
}

void UpdateDocumentPropertyCommand::redo()
{
    // For a name that is not declared and not yet set this reads an invalid variant; writing that
    // back on undo makes Qt remove the dynamic property again.
    if (!m_oldValueRead && m_document) {
        m_oldValue = m_document->property(m_propertyName.toUtf8().constData());
        m_oldValueRead = true;
    }
    applyValue(m_newValue);
}

int UpdateDocumentPropertyCommand::id() const
{
    return CommandIds::hashedId(m_propertyName, CommandIds::DocumentPropertyFirst, CommandIds::DocumentPropertyCount);
}

// Keeps m_oldValue from the first step, so one undo goes back to the value before the drag.
bool UpdateDocumentPropertyCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = sameDragSession<UpdateDocumentPropertyCommand>(other);
    if (!command || command->m_propertyName != m_propertyName)
        return false;
    m_newValue = command->m_newValue;
    return true;
}

void UpdateDocumentPropertyCommand::applyValue(const QVariant& value)
{
    if (!m_document)
        return;
    const QByteArray name = m_propertyName.toUtf8();
    const QMetaObject* meta = m_document->metaObject();
    // An undeclared name gives -1 and an empty type name, which matches none of the structured
    // types below and ends in setProperty.
    const int index = meta->indexOfProperty(name.constData());
    const QMetaProperty property = index >= 0 ? meta->property(index) : QMetaProperty();
    const QByteArray typeName = index >= 0 ? QByteArray(property.typeName()) : QByteArray();

    QVariant built;
    if (typeName == "ToggleOption") {
        if (convertsTo<ToggleOption>(value)) {
            built = QVariant::fromValue(value.value<ToggleOption>());
        } else {
            // Read before writing, since toggleFromMap needs the present choices when the map
            // brings none.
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
    // Reached only from the structured branches, where the type name was found and the property is
    // therefore a declared one.
    property.write(m_document, built);
}
