/*
 * Shows a runtime artboard value as the artboard's name and sets it by looking the name up in the
 * file. Changes are found by comparing which file and artboard the runtime holds, not the names.
 */
#include "rivevmartboardproperty.h"

#include "rivfile.h"
#include "rivviewmodelinstance.h"

RiveVMArtboardProperty::RiveVMArtboardProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime,
                                               const riv::File *file, QObject *parent)
    : RiveVMProperty(name, index, runtime, parent)
    , m_file(file)
    , m_seen(shown())
{
}

// No runtime and no artboard both give the default identity, a null file and -1, so that they
// compare equal.
RiveVMArtboardProperty::Identity RiveVMArtboardProperty::shown() const
{
    if (!runtime())
        return {};
    const riv::BindableArtboard artboard = runtime()->artboard(path());
    return artboard.file ? Identity{ artboard.file.get(), artboard.artboard } : Identity{};
}

QString RiveVMArtboardProperty::value() const
{
    const Identity now = shown();
    // The index is checked against the artboard's own file, which need not be m_file.
    if (!now.file || now.artboard < 0 || now.artboard >= now.file->artboardCount())
        return {};
    return QString::fromUtf8(now.file->document().artboards.at(now.artboard).name);
}

void RiveVMArtboardProperty::setValue(const QString &name)
{
    if (!runtime() || !m_file)
        return;
    // Left as it is for an empty name, this empty value is what clears the property.
    riv::BindableArtboard artboard;
    if (!name.isEmpty()) {
        artboard = m_file->bindableArtboardNamed(name.toUtf8());
        if (!artboard.file)
            return;
    }
    if (!runtime()->setArtboard(path(), std::move(artboard)))
        return;
    notifyMutated();
    emit valueChanged();
}

void RiveVMArtboardProperty::poll()
{
    const Identity now = shown();
    if (now != m_seen) {
        m_seen = now;
        emit valueChanged();
    }
}
