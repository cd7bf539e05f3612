#pragma once

#include "hotkeyregistrationstatus.h"

#include <QtQml/qqml.h>

// Names the shell's record of hotkey registrations in the user interface, so that UI files can type it;
// the object itself is the context property `hotkeyStatus`.
struct HotkeyRegistrationStatusForeign
{
    Q_GADGET
    QML_FOREIGN(HotkeyRegistrationStatus)
    QML_NAMED_ELEMENT(HotkeyRegistrationStatus)
    QML_UNCREATABLE("HotkeyRegistrationStatus is made by the shell, exposed as the context property hotkeyStatus")
};
