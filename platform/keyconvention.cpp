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

}
