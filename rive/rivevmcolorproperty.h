#pragma once

#include "rivevmproperty.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>
// A colour, a 0xAARRGGBB word in the runtime.
class RiveVMColorProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(QColor value READ value WRITE setValue NOTIFY valueChanged)

public:
    RiveVMColorProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, QObject *parent);

    Type type() const override { return Type::Color; }
    QColor value() const;
    // Writes only what differs from the runtime's value, after conversion to its form.
    void setValue(const QColor &value);
    void poll() override;
    // The runtime's 0xAARRGGBB as a colour.
    static QColor toColor(quint32 argb);

signals:
    void valueChanged();

private:
    quint32 m_seen;
};
