#pragma once

#include <QMetaType>

// The state of one system permission. NotRequired means the platform has no such permission and
// counts as granted everywhere.
enum PermissionStatus {
    Granted = 0,
    Denied = 1,
    NotDetermined = 2,
    NotRequired = 3,
};

Q_DECLARE_METATYPE(PermissionStatus)
