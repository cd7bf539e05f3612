/*
 * Converts tool option values between script form and the flat texts and rows that hold them.
 * rowValue unwraps a script value and picks an encoder by kind, which builds JSON with a fixed key
 * order and fills gaps with defaults; toggleIndices reads a toggle text back. hashInput condenses
 * an option's definition to a text in which the order of the choices does not matter, and textHash
 * turns a text into a short base 36 string. The code keeps no state between calls, and equal
 * definitions give equal texts only while key order, separators and number format stay the same.
 */
#include "tooloptioncodec.h"

#include "logger.h"

#include <QColor>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// The tool manager's, whose rows these are.
const QString kCategory = QStringLiteral("AnnotationToolManager");

// Script undefined and null both count as missing, while 0 and false count as set.
bool isSet(const QVariant& value)
{
    return value.isValid() && !value.isNull();
}

// Script objects and arrays as maps and lists.
QVariant plain(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
}

// The text JSON.stringify gives a plain value: numbers in their shortest form, strings escaped.
QString jsonText(const QJsonValue& value)
{
    // QJsonDocument holds only an array or an object at the top, so the value is wrapped in an
    // array and the two brackets are cut off again.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Parses as JSON.parse does: any JSON value at the top, not only an object or array.
std::optional<QJsonValue> parsedJson(const QString& text, QString* error = nullptr)
{
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &parseError);
    // The added brackets would let "1,2" parse as two elements, so the count is checked too. Empty
    // text gives none and is rejected as well.
    if (parseError.error != QJsonParseError::NoError || document.array().size() != 1) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                   : QStringLiteral("more than one value");
        return std::nullopt;
    }
    return document.array().first();
}

// A field of a map or a value type's property, null when it has none.
QVariant fieldOf(const QVariant& value, const char* name)
{
    if (!isSet(value))
        return {};
    if (value.metaType().id() == QMetaType::QVariantMap)
        return value.toMap().value(QLatin1String(name));
    const QMetaObject* meta = value.metaType().metaObject();
    // readOnGadget needs the address of the value itself. A QObject pointer also has a
    // meta-object, but its variant holds only the pointer, so anything but a gadget is turned
    // away.
    if (!meta || !(value.metaType().flags() & QMetaType::IsGadget))
        return {};
    const int index = meta->indexOfProperty(name);
    return index < 0 ? QVariant() : meta->property(index).readOnGadget(value.constData());
}

// The fallback also replaces a field that exists but is null; a field holding 0 or false is kept.
QVariant fieldOr(const QVariant& value, const char* name, const QVariant& fallback)
{
    const QVariant field = fieldOf(value, name);
    return isSet(field) ? field : fallback;
}

// A colour as QML writes it: #rrggbb when opaque, #aarrggbb otherwise; other values as their text.
QString colorText(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QColor) {
        const QColor color = value.value<QColor>();
        return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
    }
    return value.toString();
}

std::optional<QVariantList> listOf(const QVariant& value)
{
    // A string is refused by type, whatever conversions QVariant offers. Returning nullopt rather
    // than an empty list lets toggleText tell "not a list" from "nothing selected".
    if (!isSet(value) || value.metaType().id() == QMetaType::QString || !value.canConvert<QSequentialIterable>())
        return std::nullopt;
    QVariantList list;
    for (const QVariant& item : value.value<QSequentialIterable>())
        list.append(item);
    return list;
}

QString listText(const QVariantList& list)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(list)).toJson(QJsonDocument::Compact));
}

using Fields = QList<std::pair<QString, QString>>;

// The second text of each pair must already be JSON, since it is inserted unquoted; only the name
// is escaped here. Joining by hand keeps the given order, whereas QJsonObject would sort its keys.
QString objectText(const Fields& fields)
{
    QStringList parts;
    for (const auto& [name, text] : fields)
        parts.append(jsonText(name) + u':' + text);
    return u'{' + parts.join(u',') + u'}';
}

QString valueText(const QVariant& value)
{
    return jsonText(QJsonValue::fromVariant(value));
}

// Takes a JSON text, a list, or an object with an indices list, and reduces it to the text of an
// index array. A ToggleOption with indices 0 and 2 becomes [0,2]; a value of another shape becomes
// [].
QString toggleText(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QString) {
        QString error;
        const std::optional<QJsonValue> parsed = parsedJson(value.toString(), &error);
        if (!parsed) {
            KLOG_ERROR(kCategory, QStringLiteral("convertValueForUI toggleGroup: failed to parse JSON string: %1").arg(error));
            return QStringLiteral("[]");
        }
        // A valid array text is returned unchanged, spacing included; valid JSON of another type,
        // such as 5, counts as no selection.
        return parsed->isArray() ? value.toString() : QStringLiteral("[]");
    }
    if (const std::optional<QVariantList> list = listOf(value))
        return listText(*list);
    if (const std::optional<QVariantList> indices = listOf(fieldOf(value, "indices")))
        return listText(*indices);
    return QStringLiteral("[]");
}

QString artboardRectText(const QVariant& value)
{
    // Missing fields get defaults one by one, so a value with only a width of 300 still yields x
    // and y of 0, locked false and maxValue 8192.
    return objectText({{QStringLiteral("x"), valueText(fieldOr(value, "x", 0))},
                       {QStringLiteral("y"), valueText(fieldOr(value, "y", 0))},
                       {QStringLiteral("width"), valueText(fieldOr(value, "width", 0))},
                       {QStringLiteral("height"), valueText(fieldOr(value, "height", 0))},
                       {QStringLiteral("locked"), valueText(fieldOr(value, "locked", false))},
                       {QStringLiteral("maxValue"), valueText(fieldOr(value, "maxValue", 8192))}});
}

QString shadowText(const QVariant& value)
{
    // The colour goes through colorText before it is quoted, so a QColor and its text form give
    // the same result.
    return objectText({{QStringLiteral("opacity"), valueText(fieldOr(value, "opacity", 20))},
                       {QStringLiteral("angle"), valueText(fieldOr(value, "angle", 90))},
                       {QStringLiteral("blur"), valueText(fieldOr(value, "blur", 20))},
                       {QStringLiteral("distance"), valueText(fieldOr(value, "distance", 4))},
                       {QStringLiteral("color"), jsonText(colorText(fieldOr(value, "color", QStringLiteral("#000000"))))}});
}

QString backgroundFillText(const QVariant& value)
{
    Fields fields{{QStringLiteral("type"), valueText(fieldOr(value, "type", -1))},
                  {QStringLiteral("solidColor"),
                   jsonText(colorText(fieldOr(value, "solidColor", QStringLiteral("#ffffff"))))}};
    // A missing gradient leaves the key out, while an empty list is written as [].
    if (const std::optional<QVariantList> gradient = listOf(fieldOf(value, "gradientColors"))) {
        QVariantList colors;
        for (const QVariant& color : *gradient)
            colors.append(colorText(color));
        fields.append({QStringLiteral("gradientColors"), listText(colors)});
    }
    // These fields have no default and are left out when missing, so a reader can tell an absent
    // value from 0.
    for (const char* name : {"noiseScale", "noiseIntensity", "presetIndex", "imageMode"}) {
        const QVariant field = fieldOf(value, name);
        if (isSet(field))
            fields.append({QString::fromLatin1(name), valueText(field)});
    }
    const QString assetId = fieldOr(value, "imageAssetId", QString()).toString();
    if (!assetId.isEmpty())
        fields.append({QStringLiteral("imageAssetId"), jsonText(assetId)});
    return objectText(fields);
}

// A text that already parses is a row's own text and is kept.
QString jsonOr(const QVariant& value, QString (*encode)(const QVariant&))
{
    // A string that does not parse goes to the encoder, which finds no fields in it and returns
    // the defaults alone.
    return value.metaType().id() == QMetaType::QString && parsedJson(value.toString()) ? value.toString()
                                                                                       : encode(value);
}

QVariant row(const QString& field, const QVariant& value)
{
    return QVariantMap{{QStringLiteral("fieldName"), field}, {QStringLiteral("displayValue"), value}};
}

// The sorted texts JSON.stringify gives an option list, as Array.prototype.sort orders them: by their
// texts, in UTF-16 code units.
QString sortedListText(QVariantList values)
{
    // Numbers are ordered by their text, so 2 and 10 come out as [10,2]. Only the comparison uses
    // texts; the values keep their types in the result.
    std::stable_sort(values.begin(), values.end(), [](const QVariant& a, const QVariant& b) {
        return (a.metaType().id() == QMetaType::QString ? a.toString() : valueText(a))
            < (b.metaType().id() == QMetaType::QString ? b.toString() : valueText(b));
    });
    return listText(values);
}

// Gives the part of a definition that hashInput includes for its kind. Enums count by value alone,
// so a changed label leaves the text as it was, while toggle groups count by label and group. An
// empty option list or another kind gives an empty text.
QString optionsPart(const QVariantMap& definition)
{
    const QString kind = definition.value(QStringLiteral("type")).toString();
    const QVariantList options = listOf(definition.value(QStringLiteral("options"))).value_or(QVariantList());
    if (kind == QLatin1String("enum")) {
        QVariantList values;
        for (const QVariant& option : options)
            values.append(option.toMap().value(QStringLiteral("value")));
        return values.isEmpty() ? QString() : sortedListText(values);
    }
    if (kind == QLatin1String("toggleGroup")) {
        QVariantList labels;
        for (const QVariant& option : options) {
            const QVariantMap map = option.toMap();
            labels.append(map.value(QStringLiteral("label")).toString() + u':'
                          + map.value(QStringLiteral("group")).toString());
        }
        return labels.isEmpty() ? QString() : sortedListText(labels);
    }
    if (kind == QLatin1String("number")) {
        const QVariant min = definition.value(QStringLiteral("min"));
        const QVariant max = definition.value(QStringLiteral("max"));
        // A missing limit is written as an empty JSON string, so it differs from a limit of 0.
        return objectText({{QStringLiteral("min"), isSet(min) ? valueText(min) : QStringLiteral("\"\"")},
                           {QStringLiteral("max"), isSet(max) ? valueText(max) : QStringLiteral("\"\"")}});
    }
    return {};
}

}

ToolOptionCodec::ToolOptionCodec(QObject* parent)
    : QObject(parent)
{
}

// The kind decides both the field name and the encoding. Numbers, booleans and strings pass
// through as they are, while compound kinds become JSON in stringValue. An unknown kind gives a
// script null instead of a row.
QVariant ToolOptionCodec::rowValue(const QString& kind, const QVariant& scriptValue)
{
    const QVariant value = plain(scriptValue);
    if (kind == QLatin1String("number") || kind == QLatin1String("enum"))
        return row(QStringLiteral("numberValue"), value);
    // A missing colour still produces a row, with an empty text.
    if (kind == QLatin1String("color"))
        return row(QStringLiteral("colorValue"), isSet(value) ? colorText(value) : QString());
    if (kind == QLatin1String("bool"))
        return row(QStringLiteral("boolValue"), value);
    if (kind == QLatin1String("string"))
        return row(QStringLiteral("stringValue"), value);
    // Never an empty list over a value that is only missing.
    if (kind == QLatin1String("toggleGroup"))
        return isSet(value) ? row(QStringLiteral("stringValue"), toggleText(value)) : QVariant::fromValue(nullptr);
    if (kind == QLatin1String("artboardRect"))
        return row(QStringLiteral("stringValue"), jsonOr(value, artboardRectText));
    if (kind == QLatin1String("shadow"))
        return row(QStringLiteral("stringValue"), jsonOr(value, shadowText));
    if (kind == QLatin1String("backgroundFill"))
        return row(QStringLiteral("stringValue"), jsonOr(value, backgroundFillText));
    return QVariant::fromValue(nullptr);
}

// Reads back what toggleText writes. Empty text, broken JSON and JSON that is not an array all
// give an empty list, and nothing is logged.
QVariantList ToolOptionCodec::toggleIndices(const QString& text)
{
    const std::optional<QJsonValue> parsed = text.isEmpty() ? std::nullopt : parsedJson(text);
    return parsed && parsed->isArray() ? parsed->toArray().toVariantList() : QVariantList();
}

// A number option "fontSize" from 8 to 200 in the group "text" gives
// fontSize:number:{"min":8,"max":200}:text.
QString ToolOptionCodec::hashInput(const QString& name, const QVariant& definition, const QString& defaultsGroup)
{
    const QVariantMap map = plain(definition).toMap();
    return name + u':' + map.value(QStringLiteral("type")).toString() + u':' + optionsPart(map) + u':' + defaultsGroup;
}

QString ToolOptionCodec::textHash(const QString& text)
{
    // Unsigned arithmetic wraps at 32 bits, whereas overflow of a signed int would be undefined.
    // The text "a" gives 5381 * 33 + 97 = 177670, which is 3t3a in base 36.
    quint32 hash = 5381;
    for (const QChar unit : text)
        hash = hash * 33 + unit.unicode();
    // The bits are read as a signed 32-bit number, then widened before qAbs, because the absolute
    // value of the smallest qint32 does not fit in 32 signed bits.
    return QString::number(qAbs(qint64(qint32(hash))), 36);
}
