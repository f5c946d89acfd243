#pragma once

#include "controls/NumEdit.h"

// A numeric edit that counts its beeps instead of sounding them.
class CountingNumEdit : public TNumEdit
{
public:
    using TNumEdit::TNumEdit;
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};
