/*
 * Formats a level, a category and a message into one timestamped line and passes it to Qt's
 * message stream, unless the level lies below the process-wide threshold. The writer escapes
 * nothing itself; outside text stays on one line only if it went through the quoting step before
 * it was put into the message.
 */
#include "logger.h"

#include "noticetext.h"

#include <QDateTime>
#include <QMessageLogger>

int Logger::s_logLevel = Logger::Info;

QString Logger::levelName(int level)
{
    switch (level) {
    case Debug: return QStringLiteral("DEBUG");
    case Info: return QStringLiteral("INFO ");
    case Warn: return QStringLiteral("WARN ");
    case Error: return QStringLiteral("ERROR");
    case Critical: return QStringLiteral("CRIT ");
    default: return QStringLiteral("UNKN ");
    }
}

QString Logger::formatLine(int level, const QString& category, const QString& message)
{
    // One pass over the pattern: a "%1" inside the category or the message stays as it is.
    return QStringLiteral("[%1] [%2] [%3] %4")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz")), levelName(level),
             category, message);
}

void Logger::write(int level, const QString& category, const QString& message)
{
    if (!isEnabled(level))
        return;
    const QByteArray line = formatLine(level, category, message).toUtf8();
    QMessageLogger logger(nullptr, 0, nullptr, "default");
    // Debug and Info share Qt's debug stream, and Error and Critical its critical one, which does
    // not end the program. The fixed "%s" keeps a percent sign in the message from being read as a
    // format.
    if (level <= Info)
        logger.debug("%s", line.constData());
    else if (level == Warn)
        logger.warning("%s", line.constData());
    else
        logger.critical("%s", line.constData());
}

namespace {

QString escaped(QStringView text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar character : text) {
        if (character == QLatin1Char('"') || character == QLatin1Char('\\'))
            escaped += QLatin1Char('\\') + character;
        else if (character == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (character.category() == QChar::Other_Control || character.category() == QChar::Separator_Line
                 || character.category() == QChar::Separator_Paragraph || NoticeText::isBidirectionalControl(character))
            escaped += QStringLiteral("\\u%1").arg(character.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += character;
    }
    return escaped;
}

}

QString Logger::quoted(const QString& text)
{
    // The limit counts UTF-16 units, so a cut may fall inside a surrogate pair: with a high
    // surrogate as unit 200, 199 units are shown. back() is read only after a cut, when the view
    // cannot be empty.
    QStringView shown = QStringView(text).left(kMaxQuotedLength);
    if (shown.size() < text.size() && shown.back().isHighSurrogate())
        shown.chop(1);
    QString result = QLatin1Char('"') + escaped(shown) + QLatin1Char('"');
    if (shown.size() < text.size())
        result += QStringLiteral("... (%1 characters)").arg(text.size());
    return result;
}

void Logger::setLevelFromEnvironment()
{
    const QString value = qEnvironmentVariable("KESTRELIO_LOG_LEVEL", QStringLiteral("INFO"));
    static const QStringList names = {QStringLiteral("DEBUG"), QStringLiteral("INFO"),
                                      QStringLiteral("WARN"), QStringLiteral("ERROR")};
    // The index is the level itself, so the list must keep the enum's order: "WARN" is at 2, which
    // is Warn.
    const qsizetype level = names.indexOf(value);
    if (level >= 0)
        s_logLevel = int(level);
}
