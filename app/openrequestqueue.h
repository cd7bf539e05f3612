#pragma once

#include "protocolcommand.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

// The requests that wait to be delivered, in their order, each once: a request the same as one waiting is
// merged with it. It holds at most its capacity and takes a batch of requests whole or not at all. Safe to
// use from any thread.
class OpenRequestQueue
{
public:
    struct Request
    {
        enum class Kind { File, Command, Raise };
        Kind kind = Kind::Raise;
        QString path;
        ProtocolCommand command;

        bool isSameAs(const Request& other) const;
    };

    enum class Outcome { Added, Full, NotConfirmed };

    explicit OpenRequestQueue(qsizetype capacity);

    // Adds the requests not waiting already. `confirm`, when given, runs once they are known to fit and
    // before they are added; they are added only when it returns true.
    Outcome add(const QList<Request>& requests, const std::function<bool()>& confirm = {});
    std::optional<Request> takeFirst();
    // Every request waiting, commands first, each kind in its order.
    QList<Request> takeAllCommandsFirst();
    bool isEmpty() const;

private:
    bool isWaiting(const Request& request) const;

    const qsizetype m_capacity;
    mutable QMutex m_mutex;
    QList<Request> m_requests;
};
