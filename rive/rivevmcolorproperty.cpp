#include "rivevmcolorproperty.h"

namespace {

// An invalid colour packs as opaque black.
quint32 packed(const QColor &colour)
{
    if (!colour.isValid())
        return 0xFF000000u;
    return quint32(colour.alpha()) << 24 | quint32(colour.red()) << 16 | quint32(colour.green()) << 8
        | quint32(colour.blue());
}

QColor unpacked(quint32 word)
{
    return QColor::fromRgb(int(word >> 16 & 0xFF), int(word >> 8 & 0xFF), int(word & 0xFF), int(word >> 24));
}

} // namespace

RiveVMColorProperty::RiveVMColorProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, QObject *parent)
    : RiveVMProperty(name, index, runtime, parent)
    , m_seen(read(&riv::Value::colour))
{
}

QColor RiveVMColorProperty::value() const
{
    return unpacked(read(&riv::Value::colour));
}

void RiveVMColorProperty::setValue(const QColor &value)
{
    if (store(&riv::Value::colour, packed(value), m_seen))
        emit valueChanged();
}

void RiveVMColorProperty::poll()
{
    if (refresh(&riv::Value::colour, m_seen))
        emit valueChanged();
}
