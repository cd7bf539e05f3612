#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace riv {
struct ViewModel;
}

// A read-only description of one view model of a file: its name, its properties and its instances. The file that
// holds the view model must outlive it.
class RiveViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Discovered via RiveView")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QStringList propertyNames READ propertyNames CONSTANT)
    Q_PROPERTY(QStringList instanceNames READ instanceNames CONSTANT)
    Q_PROPERTY(QString defaultInstanceName READ defaultInstanceName CONSTANT)

public:
    explicit RiveViewModel(const riv::ViewModel *viewModel, QObject *parent = nullptr);

    QString name() const;
    QStringList propertyNames() const;
    QStringList instanceNames() const;
    // Empty when the view model has no default instance.
    QString defaultInstanceName() const;

private:
    const riv::ViewModel *const m_viewModel;
};
