#include "keyconvention.h"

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

QString commandKeyName()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("⌘");
#else
    return QStringLiteral("Super");
#endif
}

QString commandShortcutText(const QString& key)
{
#ifdef Q_OS_MACOS
    return commandKeyName() + key;
#else
    return commandKeyName() + QLatin1Char('+') + key;
#endif
}

}
