/*
 * Adds up the bytes that the enrolled allowances ask for and settles which shadows draw. An
 * allowance reports here when it enrols, changes size or moves in paint order, and gets its grant
 * at once while the total fits. Otherwise a queued share() deals the room out afresh and updates
 * the full flag. m_asked must stay equal to the sum over m_allowances, so a caller passes the size
 * it had before the change.
 */
#include "shadowbudget.h"

#include "document.h"
#include "documentlimits.h"
#include "shadowallowance.h"

#include <algorithm>

ShadowBudget::ShadowBudget(QObject* parent)
    : QObject(parent)
    , m_limit(DocumentLimits::MaxShadowBytes)
{
}

ShadowBudget::~ShadowBudget() = default;

Document* ShadowBudget::document() const
{
    return m_document;
}

void ShadowBudget::setDocument(Document* document)
{
    if (m_document == document)
        return;
    disconnect(m_blurConnection);
    m_document = document;
    if (m_document)
        m_blurConnection = connect(m_document, &Document::shadowBlurChanged, this, &ShadowBudget::shadowBlurChanged);
    emit documentChanged();
    emit shadowBlurChanged();
}

double ShadowBudget::shadowBlur() const
{
    return m_document ? m_document->shadowBlur() : 0;
}

void ShadowBudget::setLimit(qint64 limit)
{
    if (m_limit == limit)
        return;
    m_limit = limit;
    emit limitChanged();
    share();
}

QString ShadowBudget::notice() const
{
    return DocumentLimits::shadowsLeftOut(m_limit);
}

void ShadowBudget::enrol(ShadowAllowance* allowance)
{
    m_allowances.append(allowance);
    reconsider(allowance, 0);
}

void ShadowBudget::withdraw(ShadowAllowance* allowance)
{
    m_allowances.removeOne(allowance);
    m_asked -= allowance->bytes();
    if (m_full)
        scheduleShare();
}

// While everything asked fits, whatever is asked is granted at once. Past the limit a newcomer waits
// for the next share, which may also take the room of one that paints later; a shadow already drawn
// keeps drawing until then.
void ShadowBudget::reconsider(ShadowAllowance* allowance, qint64 previousBytes)
{
    m_asked += allowance->bytes() - previousBytes;
    // Once full, even a total that fits again goes through share(), because the shadows left out
    // earlier still have to be granted.
    if (!m_full && m_asked <= m_limit) {
        allowance->setGranted(true);
        return;
    }
    if (previousBytes == 0 && allowance->bytes() > 0)
        allowance->setGranted(false);
    scheduleShare();
}

void ShadowBudget::scheduleShare()
{
    // Changes made before the queued call runs are settled together by one share.
    if (m_shareScheduled)
        return;
    m_shareScheduled = true;
    QMetaObject::invokeMethod(this, &ShadowBudget::share, Qt::QueuedConnection);
}

void ShadowBudget::share()
{
    // Cleared before the grants go out, so a change made by a handler of grantedChanged can queue
    // another share.
    m_shareScheduled = false;
    QList<ShadowAllowance*> order = m_allowances;
    std::stable_sort(order.begin(), order.end(),
                     [](const ShadowAllowance* a, const ShadowAllowance* b) { return a->paintsBefore(*b); });
    qint64 used = 0;
    bool room = true;
    for (ShadowAllowance* allowance : std::as_const(order)) {
        const qint64 bytes = allowance->bytes();
        // The first shadow that does not fit closes the room for those painted after it. With a
        // limit of 100 and requests of 60, 50 and 10 from the back, only the 60 draws, although
        // the 10 would still fit.
        room = room && used + bytes <= m_limit;
        if (room)
            used += bytes;
        allowance->setGranted(room || bytes == 0);
    }
    setFull(m_asked > m_limit);
}

void ShadowBudget::setFull(bool full)
{
    if (m_full == full)
        return;
    m_full = full;
    emit fullChanged();
}
