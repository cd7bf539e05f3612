/*
 * Reads the names out of a borrowed view model afresh on each call and converts them from UTF-8;
 * nothing is cached, and a null view model gives empty results.
 */
#include "riveviewmodel.h"

#include "rivdocument.h"

RiveViewModel::RiveViewModel(const riv::ViewModel *viewModel, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
{
}

QString RiveViewModel::name() const
{
    return m_viewModel ? QString::fromUtf8(m_viewModel->name) : QString();
}

QStringList RiveViewModel::propertyNames() const
{
    QStringList names;
    if (m_viewModel) {
        for (const riv::Property &property : m_viewModel->properties)
            names.append(QString::fromUtf8(property.name));
    }
    return names;
}

QStringList RiveViewModel::instanceNames() const
{
    QStringList names;
    if (m_viewModel) {
        // Unnamed or duplicate instances are kept, so a position in this list equals the index
        // that defaultInstance holds.
        for (const riv::Instance &instance : m_viewModel->instances)
            names.append(QString::fromUtf8(instance.name));
    }
    return names;
}

QString RiveViewModel::defaultInstanceName() const
{
    // The index is checked at both ends before at(): with two instances, 1 gives the second one's
    // name, while -1 or 2 gives an empty string.
    if (!m_viewModel || m_viewModel->defaultInstance < 0 || m_viewModel->defaultInstance >= m_viewModel->instances.size())
        return QString();
    return QString::fromUtf8(m_viewModel->instances.at(m_viewModel->defaultInstance).name);
}
