#pragma once

#include "rivevmproperty.h"

#include <QtQml/qqmlregistration.h>
#include <QUrl>

namespace riv {
class Factory;
}

// An image, set from a qrc: resource or a local file and decoded through the factory; never read back.
class RiveVMImageProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")

public:
    RiveVMImageProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime,
                        riv::Factory *factory, QObject *parent);

    Type type() const override { return Type::Image; }
    // Whether the image was decoded and handed to the runtime; false at once for any other URL and without a
    // factory (in nested and list instances). A failure keeps the previous image.
    Q_INVOKABLE bool setSource(const QUrl &url);
    void poll() override { }

signals:
    void valueChanged();

private:
    riv::Factory *const m_factory;
};
