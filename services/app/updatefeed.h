#pragma once

#include <QString>

// The address of the update feed for an update channel, under the update server of this build.
class UpdateFeed
{
public:
    // The platform the feeds are for, also the "platform" of the update analytics events.
    static inline const QString Platform = QStringLiteral("linux");

    // "beta" picks the beta feed, anything else the stable one; empty when there is no base address.
    static QString address(const QString& channel, const QString& baseAddress);
    // The same under the build's update server.
    static QString address(const QString& channel);
};
