#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// How a tool option's value is written into a row of the options panel, and the key under which its
// last-used value is stored. The row texts are the JSON the panel's controls read; their defaults are
// the controls' own, which are not the stored ones of PropertySerializer.
class ToolOptionCodec : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ToolOptionCodec(QObject* parent = nullptr);

    // The row field for an option of this kind and the value to put there, as { fieldName,
    // displayValue }; null for a kind without a field, and for a toggle group without a value.
    Q_INVOKABLE static QVariant rowValue(const QString& kind, const QVariant& value);
    // The indices a toggle group's row text holds; none when the text is empty or no list.
    Q_INVOKABLE static QVariantList toggleIndices(const QString& text);
    // The text whose hash keys an option's last-used value: equal for two tools when the name, kind,
    // options or range and the defaults group are equal.
    Q_INVOKABLE static QString hashInput(const QString& name, const QVariant& definition, const QString& defaultsGroup);
    // djb2 over the UTF-16 code units, in base 36.
    Q_INVOKABLE static QString textHash(const QString& text);
};
