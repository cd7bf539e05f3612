#include "shadowallowance.h"

ShadowAllowance::ShadowAllowance(QObject* parent)
    : QObject(parent)
{
}

ShadowAllowance::~ShadowAllowance()
{
    if (m_budget)
        m_budget->withdraw(this);
}

void ShadowAllowance::setBudget(ShadowBudget* budget)
{
    if (m_budget == budget)
        return;
    if (m_budget)
        m_budget->withdraw(this);
    m_budget = budget;
    if (m_budget)
        m_budget->enrol(this);
    else
        setGranted(true);
    emit budgetChanged();
}

void ShadowAllowance::setCaptureSize(const QSize& size)
{
    if (m_captureSize == size)
        return;
    const qint64 previous = bytes();
    m_captureSize = size;
    emit captureSizeChanged();
    if (m_budget)
        m_budget->reconsider(this, previous);
}

void ShadowAllowance::setLayer(int layer)
{
    if (m_layer == layer)
        return;
    m_layer = layer;
    emit layerChanged();
    placeChanged();
}

void ShadowAllowance::setRow(int row)
{
    if (m_row == row)
        return;
    m_row = row;
    emit rowChanged();
    placeChanged();
}

void ShadowAllowance::placeChanged()
{
    if (m_budget)
        m_budget->reconsider(this, bytes());
}

// Measured in the program with 5,000 shadowed lines of two sizes: about 48 bytes for each texel of the
// capture (its colour with the mipmap chain, the depth-stencil buffer Qt 6.4 gives every layer, the
// composite's layer of half its side with its own, and what the driver keeps of their render targets),
// and about 150 KB for each shadow besides. A shadow of a few hundred pixels takes under 1 MB, one of an
// annotation 4,096 pixels wide about 50 MB.
qint64 ShadowAllowance::bytesFor(const QSize& captureSize)
{
    if (captureSize.isEmpty())
        return 0;
    constexpr qint64 bytesPerTexel = 48;
    constexpr qint64 bytesEach = 150 * 1024;
    return bytesEach + qint64(captureSize.width()) * captureSize.height() * bytesPerTexel;
}

bool ShadowAllowance::paintsBefore(const ShadowAllowance& other) const
{
    return m_layer != other.m_layer ? m_layer < other.m_layer : m_row < other.m_row;
}

void ShadowAllowance::setGranted(bool granted)
{
    if (m_granted == granted)
        return;
    m_granted = granted;
    emit grantedChanged();
}
