#include "rivevmcolorproperty.h"

#include "rivdocument.h"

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

RiveVMColorProperty::RiveVMColorProperty(const QString &name, riv::ViewModelInstance *runtime, QObject *parent)
    : RiveVMProperty(name, runtime, parent)
    , m_seen(runtimeValue())
{
}

quint32 RiveVMColorProperty::runtimeValue() const
{
    const riv::Value *v = current();
    return v ? v->colour : quint32();
}

QColor RiveVMColorProperty::value() const
{
    return unpacked(runtimeValue());
}

void RiveVMColorProperty::setValue(const QColor &value)
{
    const riv::Value *v = current();
    const quint32 converted = packed(value);
    if (!v || v->colour == converted)
        return;
    riv::Value next = *v;
    next.colour = converted;
    if (!write(next))
        return;
    notifyMutated();
    if (m_seen != converted) {
        m_seen = converted;
        emit valueChanged();
    }
}

void RiveVMColorProperty::poll()
{
    const quint32 now = runtimeValue();
    if (now != m_seen) {
        m_seen = now;
        emit valueChanged();
    }
}
