#pragma once

#include "appcastitem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Reads an update feed: RSS 2.0 whose items carry their versions in the appcast namespace, as
// elements or as attributes of the item's enclosure. Enclosures are only read, never fetched.
class AppcastReader
{
public:
    static inline const QString Namespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

    // The items that name a version, in feed order; nothing, with the reason in error, when the
    // document is not a well-formed RSS feed.
    static std::optional<QList<AppcastItem>> read(const QByteArray& document, QString* error = nullptr);

    // The item with the highest version; nothing when the list is empty.
    static std::optional<AppcastItem> newest(const QList<AppcastItem>& items);
};
