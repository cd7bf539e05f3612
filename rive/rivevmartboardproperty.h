#pragma once

#include "rivevmproperty.h"

#include <QtQml/qqmlregistration.h>

namespace riv {
class File;
}

// An artboard value, named by the artboard's name in the file; empty for none.
class RiveVMArtboardProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)

public:
    RiveVMArtboardProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, const riv::File *file,
                           QObject *parent);

    Type type() const override { return Type::Artboard; }
    QString value() const;
    // An empty name clears the value; a name the file lacks, or no file (in nested and list instances), changes
    // nothing. An assignment is reported at once and, when it changed the artboard, again at the next poll.
    void setValue(const QString &name);
    void poll() override;

signals:
    void valueChanged();

private:
    struct Identity
    {
        const riv::File *file = nullptr;
        qint32 artboard = -1;
        bool operator==(const Identity &) const = default;
    };
    Identity shown() const;

    const riv::File *const m_file;
    Identity m_seen;
};
