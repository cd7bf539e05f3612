#include "keyconvention.h"

#include <QStringList>

namespace KeyConvention {

Qt::KeyboardModifier commandModifier()
{
#ifdef Q_OS_MACOS
    return Qt::ControlModifier;
#else
    return Qt::MetaModifier;
#endif
}

Qt::KeyboardModifier controlModifier()
{
    return commandModifier() == Qt::ControlModifier ? Qt::MetaModifier : Qt::ControlModifier;
}

QString toQtNames(const QString& text, Qt::KeyboardModifier qtCommandModifier)
{
    if (text.isEmpty())
        return {};
    const bool swapped = qtCommandModifier == Qt::ControlModifier;
    const QString commandName = swapped ? QStringLiteral("Ctrl") : QStringLiteral("Meta");
    const QString controlName = swapped ? QStringLiteral("Meta") : QStringLiteral("Ctrl");
    QStringList parts = text.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    for (QString& part : parts) {
        const QString name = part.trimmed();
        if (name == QLatin1String("Cmd") || name == QLatin1String("Meta"))
            part = commandName;
        else if (name == QLatin1String("Ctrl"))
            part = controlName;
    }
    return parts.join(QLatin1Char('+'));
}

}
