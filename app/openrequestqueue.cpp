/*
 * Keeps the waiting requests in one list behind a mutex that add, the take methods and isEmpty
 * hold for their whole run. A batch is first stripped of duplicates, then measured against the
 * capacity, then confirmed, and only then changes the list. The take methods remove what they
 * return.
 */
#include "openrequestqueue.h"

#include <QMutexLocker>

#include <algorithm>
#include <utility>

bool OpenRequestQueue::Request::isSameAs(const Request& other) const
{
    return kind == other.kind && path == other.path && command.url == other.command.url;
}

OpenRequestQueue::OpenRequestQueue(qsizetype capacity)
    : m_capacity(capacity)
{
}

OpenRequestQueue::Outcome OpenRequestQueue::add(const QList<Request>& requests, const std::function<bool()>& confirm)
{
    const QMutexLocker locker(&m_mutex);
    QList<Request> added;
    for (const Request& request : requests) {
        const bool merged = isWaiting(request) || std::any_of(added.cbegin(), added.cend(), [&request](const Request& other) {
            return other.isSameAs(request);
        });
        if (!merged)
            added.append(request);
    }
    // Merged requests need no room: with capacity 3 and two waiting, a batch of one duplicate and
    // one new request still fits.
    if (m_requests.size() + added.size() > m_capacity)
        return Outcome::Full;
    // Runs with the mutex held, so the room stays free until the append; a confirm that called
    // back into this queue would deadlock.
    if (confirm && !confirm())
        return Outcome::NotConfirmed;
    m_requests.append(added);
    return Outcome::Added;
}

std::optional<OpenRequestQueue::Request> OpenRequestQueue::takeFirst()
{
    const QMutexLocker locker(&m_mutex);
    if (m_requests.isEmpty())
        return std::nullopt;
    return m_requests.takeFirst();
}

QList<OpenRequestQueue::Request> OpenRequestQueue::takeAllCommandsFirst()
{
    const QMutexLocker locker(&m_mutex);
    std::stable_partition(m_requests.begin(), m_requests.end(),
                          [](const Request& request) { return request.kind == Request::Kind::Command; });
    return std::exchange(m_requests, {});
}

bool OpenRequestQueue::isEmpty() const
{
    const QMutexLocker locker(&m_mutex);
    return m_requests.isEmpty();
}

// Expects the caller to hold m_mutex.
bool OpenRequestQueue::isWaiting(const Request& request) const
{
    return std::any_of(m_requests.cbegin(), m_requests.cend(),
                       [&request](const Request& waiting) { return waiting.isSameAs(request); });
}
