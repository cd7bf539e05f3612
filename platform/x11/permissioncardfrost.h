#pragma once

#include "x11/permissioncardfill.h"

// The tint over the card's material.
class PermissionCardFrost : public PermissionCardFill
{
    Q_OBJECT

public:
    static constexpr double kAlpha = 0.62;

    explicit PermissionCardFrost(QQuickItem* parent = nullptr);
};
