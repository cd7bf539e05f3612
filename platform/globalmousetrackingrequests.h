#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>

#include <functional>

// Who currently asks for global mouse events. The callback hears when the first requester arrives
// (true) and when the last one leaves (false), so that several requesters share one native monitor;
// a destroyed requester leaves by itself.
class GlobalMouseTrackingRequests : public QObject
{
public:
    explicit GlobalMouseTrackingRequests(std::function<void(bool active)> onActiveChanged);

    void setEnabled(QObject* owner, bool enabled);
    bool isActive() const { return !m_requesters.isEmpty(); }

private:
    QHash<QObject*, QMetaObject::Connection> m_requesters;
    std::function<void(bool active)> m_onActiveChanged;
};
