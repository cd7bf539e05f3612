/*
 * Fixes the fill's alpha and leaves painting to the base class.
 */
#include "x11/permissioncardfrost.h"

PermissionCardFrost::PermissionCardFrost(QQuickItem* parent)
    : PermissionCardFill(kAlpha, parent)
{
}
