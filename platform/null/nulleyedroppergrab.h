#pragma once

#include "eyedroppergrab.h"

// Where no desktop grab exists: never held, so the eyedropper only watches the pointer.
class NullEyedropperGrab : public EyedropperGrab
{
    Q_OBJECT

public:
    using EyedropperGrab::EyedropperGrab;

    bool begin() override { return false; }
    void end() override {}
    bool isHeld() const override { return false; }
};
