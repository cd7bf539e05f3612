/*
 * Converts between QColor and the runtime's packed word, and leaves comparing and storing to the
 * base class, which works on the word.
 */
#include "rivevmcolorproperty.h"

namespace {

// An invalid colour packs as opaque black.
quint32 packed(const QColor &colour)
{
    if (!colour.isValid())
        return 0xFF000000u;
    // Opaque red, with alpha and red at 255, packs as 0xFFFF0000.
    return quint32(colour.alpha()) << 24 | quint32(colour.red()) << 16 | quint32(colour.green()) << 8
        | quint32(colour.blue());
}

} // namespace

QColor RiveVMColorProperty::toColor(quint32 argb)
{
    // The shift binds tighter than the mask. 0x80FF0000 gives red 255 and alpha 128; alpha needs
    // no mask, as the word is unsigned and nothing lies above it.
    return QColor::fromRgb(int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF), int(argb >> 24));
}

RiveVMColorProperty::RiveVMColorProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime,

                                         QObject *parent)
    : RiveVMProperty(name, index, runtime, parent)
    , m_seen(read(&riv::Value::colour))
{
}

QColor RiveVMColorProperty::value() const
{
    return toColor(read(&riv::Value::colour));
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
