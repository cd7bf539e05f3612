/*
 * Builds the frost item with its fixed opacity, kAlpha.
 */
#include "macos/permissioncardfrost.h"

PermissionCardFrost::PermissionCardFrost(QQuickItem* parent)
    : PermissionCardFill(kAlpha, parent)
{
}
