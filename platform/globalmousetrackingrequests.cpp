#include "globalmousetrackingrequests.h"

GlobalMouseTrackingRequests::GlobalMouseTrackingRequests(std::function<void(bool active)> onActiveChanged)
    : m_onActiveChanged(std::move(onActiveChanged))
{
}

void GlobalMouseTrackingRequests::setEnabled(QObject* owner, bool enabled)
{
    if (owner == nullptr)
        return;
    const bool wasActive = isActive();
    if (enabled) {
        if (m_requesters.contains(owner))
            return;
        m_requesters.insert(owner, connect(owner, &QObject::destroyed, this, [this, owner] { setEnabled(owner, false); }));
    } else {
        const auto it = m_requesters.find(owner);
        if (it == m_requesters.end())
            return;
        disconnect(it.value());
        m_requesters.erase(it);
    }
    if (isActive() != wasActive && m_onActiveChanged)
        m_onActiveChanged(isActive());
}
