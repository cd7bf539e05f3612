/*
 * Picks the version to show, falling back to the build version.
 */
#include "appcastitem.h"

QString AppcastItem::displayVersion() const
{
    return shortVersionString.isEmpty() ? version : shortVersionString;
}
