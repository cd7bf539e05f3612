/*
 * Keeps used code payloads as a list with the latest use on top and mirrors it to a JSON file. The
 * constructor loads the file; after that record and clear change the list, tell the views and
 * rewrite the whole file. The payload text identifies an entry, so using a code again moves its
 * row instead of adding one. Links and menu labels are not stored but worked out on each read in
 * data(), which is why refreshLabels exists: labels age while the rows stay the same.
 */
#include "codehistorymodel.h"

#include "barcodeservice.h"
#include "logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("CodeHistoryModel");
const QString kTextKey = QStringLiteral("text");
const QString kFormatKey = QStringLiteral("format");
const QString kLastUsedKey = QStringLiteral("lastUsed");
// Texts of 49 characters or more are cut to 30 + 1 for the ellipsis + 17 = 48, so cutting makes
// every such text shorter. Keep kLongLabel above that sum.
constexpr qsizetype kLongLabel = 49;
constexpr qsizetype kLabelHead = 30;
constexpr qsizetype kLabelTail = 17;

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

}

CodeHistoryModel::CodeHistoryModel(const QString& path, QObject* parent)
    : QAbstractListModel(parent)
    , m_path(path)
{
    load();
}

void CodeHistoryModel::setEnabled(bool enabled)
{
    // Switching off only stops record from adding; existing entries stay, in memory and on disk,
    // and clear still works. The switch itself is not saved.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void CodeHistoryModel::record(const QString& text, const QString& format)
{
    if (!m_enabled || isBlank(text) || isSensitivePayload(text))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const int countBefore = count();
    // The comparison is exact, so texts differing in case or outer spaces are separate entries.
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [&](const Entry& entry) { return entry.text == text; });
    if (found != m_entries.cend()) {
        const int row = int(found - m_entries.cbegin());
        // beginMoveRows refuses a move onto the same place, so a row already on top only gets its
        // data updated.
        if (row != 0) {
            beginMoveRows(QModelIndex(), row, row, QModelIndex(), 0);
            m_entries.move(row, 0);
            endMoveRows();
        }
        m_entries.first().lastUsed = now;
        // The format follows the latest use, as the same text can come from another kind of code.
        m_entries.first().format = format;
        emit dataChanged(index(0), index(0));
    } else {
        beginInsertRows(QModelIndex(), 0, 0);
        m_entries.prepend(Entry{text, format, now});
        endInsertRows();
        // The new row goes in before the oldest goes out, each with its own notice: at 50 entries
        // the list grows to 51, then row 50 is removed.
        if (m_entries.size() > MaxEntries) {
            beginRemoveRows(QModelIndex(), MaxEntries, int(m_entries.size()) - 1);
            m_entries.resize(MaxEntries);
            endRemoveRows();
        }
    }
    // Neither a move nor an insert into a full list changes the count, so they emit no
    // countChanged.
    if (count() != countBefore)
        emit countChanged();
    // Needed after a mere move too, since the order and the time have changed.
    save();
}

void CodeHistoryModel::clear()
{
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
    emit countChanged();
    // Writes an empty array; without it the old entries would return at the next start.
    save();
    KLOG_INFO(kCategory, QStringLiteral("History cleared"));
}

void CodeHistoryModel::refreshLabels()
{
    // The guard matters because an empty list has no valid first or last index to report.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(count() - 1), {MenuLabelRole});
}

int CodeHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant CodeHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Entry& entry = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case PayloadRole: return entry.text;
    case FormatRole: return entry.format;
    case ActionUrlRole: return BarcodeService::actionUrlFor(entry.text);
    case IsUrlRole: return !BarcodeService::actionUrlFor(entry.text).isEmpty();
    case LastUsedRole: return entry.lastUsed;
    // The current time is taken at each read, so the label is only as fresh as the view's last
    // request.
    case MenuLabelRole: return menuLabel(entry.text, entry.lastUsed, QDateTime::currentDateTime());
    default: return {};
    }
}

QHash<int, QByteArray> CodeHistoryModel::roleNames() const
{
    // Replaces the base class's names, so QML sees these roles only; Qt::DisplayRole still answers
    // C++ views.
    return {{PayloadRole, "payload"}, {FormatRole, "format"},     {ActionUrlRole, "actionUrl"},
            {IsUrlRole, "isUrl"},     {LastUsedRole, "lastUsed"}, {MenuLabelRole, "menuLabel"}};
}

bool CodeHistoryModel::isSensitivePayload(const QString& text)
{
    // Only the start of the trimmed text counts, in any case: " wifi:" matches, while a sentence
    // that mentions it further on does not.
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(QLatin1String("otpauth:"), Qt::CaseInsensitive)
        || trimmed.startsWith(QLatin1String("WIFI:"), Qt::CaseInsensitive);
}

QString CodeHistoryModel::menuLabel(const QString& text, const QDateTime& lastUsed, const QDateTime& now)
{
    // Folds line breaks and runs of spaces into single spaces, so the payload fits one menu line.
    // The link test below uses the full text, as a shortened address could be judged differently.
    QString shown = text.simplified();
    if (shown.size() >= kLongLabel)
        shown = shown.left(kLabelHead) + QChar(0x2026) + shown.right(kLabelTail);
    const QString label = BarcodeService::actionUrlFor(text).isEmpty() ? tr("Copy: %1").arg(shown)
                                                                       : tr("Open: %1").arg(shown);
    const QString when = relativeTimeLabel(lastUsed, now);
    return when.isEmpty() ? label : label + QStringLiteral("  ") + QChar(0x00B7) + QStringLiteral("  ") + when;
}

QString CodeHistoryModel::relativeTimeLabel(const QDateTime& then, const QDateTime& now)
{
    // Entries loaded with an unreadable time end up here and get a label without a time.
    if (!then.isValid())
        return {};
    const qint64 secs = then.secsTo(now);
    // Also covers negative values, when the clock was set back after the use.
    if (secs <= 59)
        return tr("Just now");
    if (secs <= 3599)
        return tr("%n min ago", nullptr, int(secs / 60));
    // The calendar day counts only from one hour on. Used at 23:30 and read at 00:10, a code shows
    // 40 min; read at 00:45, 4500 seconds later, it falls through to "Yesterday".
    if (then.date() == now.date())
        return tr("%n hr ago", nullptr, int(secs / 3600));
    const qint64 days = then.date().daysTo(now.date());
    if (days == 1)
        return tr("Yesterday");
    if (days <= 6)
        return tr("%n days ago", nullptr, int(days));
    // Reached from seven days on. The month name follows the locale, but the order of the parts is
    // fixed.
    const bool sameYear = then.date().year() == now.date().year();
    return QLocale().toString(then.date(), sameYear ? QStringLiteral("MMM d") : QStringLiteral("MMM d, yyyy"));
}

void CodeHistoryModel::load()
{
    QFile file(m_path);
    // No file is the normal state of a first run, so it is not logged.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot read %1: %2").arg(m_path, file.errorString()));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        const QString reason = error.error != QJsonParseError::NoError ? error.errorString()
                                                                       : QStringLiteral("not an array");
        KLOG_WARN(kCategory, QStringLiteral("Ignoring malformed %1: %2").arg(m_path, reason));
        return;
    }
    QList<Entry> entries;
    for (const QJsonValue& element : document.array()) {
        // Counts accepted entries, so skipped elements do not use up room.
        if (entries.size() >= MaxEntries)
            break;
        // An element that is no object becomes an empty one, whose blank text is skipped below.
        const QJsonObject object = element.toObject();
        const QString text = object.value(kTextKey).toString();
        // The rules of record are applied again, as the file may hold entries that did not pass
        // through it.
        if (isBlank(text) || isSensitivePayload(text))
            continue;
        entries.append(Entry{text, object.value(kFormatKey).toString(),
                             QDateTime::fromString(object.value(kLastUsedKey).toString(), Qt::ISODateWithMs)});
    }
    // No model signals are needed: only the constructor calls this, before a view can be attached.
    m_entries = entries;
}

void CodeHistoryModel::save() const
{
    QJsonArray array;
    for (const Entry& entry : m_entries) {
        array.append(QJsonObject{{kTextKey, entry.text},
                                 {kFormatKey, entry.format},
                                 {kLastUsedKey, entry.lastUsed.toString(Qt::ISODateWithMs)}});
    }
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Writes to a temporary file that replaces the real one at commit, so a failed save leaves the
    // previous history intact. A failed write also makes commit fail, so checking commit is
    // enough.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot write %1: %2").arg(m_path, file.errorString()));
        return;
    }
    file.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
    if (!file.commit())
        KLOG_WARN(kCategory, QStringLiteral("Cannot commit %1: %2").arg(m_path, file.errorString()));
}
