#pragma once

#include <QString>

// The names of the 128 MIDI controllers as the control-change chooser shows
// them: a full name for the list and a short name of at most seven
// characters that fits the keyboard's knob display. Controllers without a
// name of their own read "CC#=" and the number in three digits.
struct CCName
{
    QString fullName;
    QString shortName;
};

// Entry n for 0 <= n < 128; an empty entry for any other number.
const CCName &ccNameTable(int number);
