/*
 * Walks a feed in one forward pass, from rss to channel to item, and picks the newest of the items
 * found. Every level shares one stream reader, and each helper must leave it at the end of the
 * element it was given, or the caller's loop would lose its place. A parse error stops all the
 * loops by itself and is looked at once, at the end of the reading.
 */
#include "appcastreader.h"

#include "versioncomparator.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace {

bool isAppcast(const QXmlStreamReader& reader, QLatin1StringView name)
{
    return reader.namespaceUri() == AppcastReader::Namespace && reader.name() == name;
}

// Asking for no namespace keeps an element such as atom:link from being taken for the item's own
// link.
bool isPlain(const QXmlStreamReader& reader, QLatin1StringView name)
{
    return reader.namespaceUri().isEmpty() && reader.name() == name;
}

// Strict parsing turns a malformed address into an invalid URL instead of repairing it.
QUrl linkFrom(const QString& text)
{
    return QUrl(text.trimmed(), QUrl::StrictMode);
}

AppcastItem readItem(QXmlStreamReader& reader)
{
    AppcastItem item;
    QString enclosureVersion;
    QString enclosureShortVersion;
    // Each branch consumes its whole element, so the next call finds a sibling, or returns false
    // at the item's end. Markup nested inside a text element raises a reader error, which rejects
    // the whole feed.
    while (reader.readNextStartElement()) {
        if (isAppcast(reader, QLatin1StringView("version"))) {
            item.version = reader.readElementText().trimmed();
        } else if (isAppcast(reader, QLatin1StringView("shortVersionString"))) {
            item.shortVersionString = reader.readElementText().trimmed();
        } else if (isAppcast(reader, QLatin1StringView("releaseNotesLink"))) {
            item.releaseNotesLink = linkFrom(reader.readElementText());
        } else if (isPlain(reader, QLatin1StringView("title"))) {
            item.title = reader.readElementText().trimmed();
        } else if (isPlain(reader, QLatin1StringView("link"))) {
            item.link = linkFrom(reader.readElementText());
        } else if (isPlain(reader, QLatin1StringView("enclosure"))) {
            // The attributes have to be taken before the skip moves the reader off the enclosure's
            // start tag.
            const QXmlStreamAttributes attributes = reader.attributes();
            enclosureVersion = attributes.value(AppcastReader::Namespace, QStringLiteral("version")).trimmed().toString();
            enclosureShortVersion =
                attributes.value(AppcastReader::Namespace, QStringLiteral("shortVersionString")).trimmed().toString();
            reader.skipCurrentElement();
        } else {
            reader.skipCurrentElement();
        }
    }
    // An element wins over the enclosure's attribute wherever the two stand in the item: with 120
    // as the element and 119 on the enclosure, the version is 120.
    if (item.version.isEmpty())
        item.version = enclosureVersion;
    if (item.shortVersionString.isEmpty())
        item.shortVersionString = enclosureShortVersion;
    return item;
}

void readChannel(QXmlStreamReader& reader, QList<AppcastItem>& items)
{
    while (reader.readNextStartElement()) {
        if (!isPlain(reader, QLatin1StringView("item"))) {
            reader.skipCurrentElement();
            continue;
        }
        AppcastItem item = readItem(reader);
        if (!item.version.isEmpty())
            items.append(std::move(item));
    }
}

QString tr(const char* text)
{
    return QCoreApplication::translate("AppcastReader", text);
}

}

std::optional<QList<AppcastItem>> AppcastReader::read(const QByteArray& document, QString* error)
{
    QXmlStreamReader reader(document);
    QList<AppcastItem> items;
    if (reader.readNextStartElement()) {
        if (isPlain(reader, QLatin1StringView("rss"))) {
            while (reader.readNextStartElement()) {
                if (isPlain(reader, QLatin1StringView("channel")))
                    readChannel(reader, items);
                else
                    reader.skipCurrentElement();
            }
        } else {
            reader.raiseError(tr("The document is not an RSS feed."));
        }
    }
    // Whatever follows the root element must still be well formed.
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    // An error anywhere discards the items already collected, so a truncated feed never yields a
    // partial list.
    if (reader.hasError()) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    return items;
}

std::optional<AppcastItem> AppcastReader::newest(const QList<AppcastItem>& items)
{
    std::optional<AppcastItem> best;
    for (const AppcastItem& item : items) {
        // Of items with equal versions the first in the list is kept, because only a strictly
        // higher one replaces it.
        if (!best || VersionComparator::compare(item.version, best->version) > 0)
            best = item;
    }
    return best;
}
