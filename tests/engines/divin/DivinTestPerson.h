#pragma once
// One person record shared by the divination engines under test; the engines
// only keep a pointer to it.
#include "engines/FateBase.h"

inline TMyData &DivinPerson()
{
    static TMyData Person;
    return Person;
}
