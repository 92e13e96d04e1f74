#include "engines/fate/FateFate.h"

#include "engines/WordSource.h"

// Name and company numerology with the characters of VadDB_.
void TVadFate::AccFateName(int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound)
{
    Q_UNUSED(UseWordStroke);
    Q_UNUSED(UseWordTS);
    Q_UNUSED(UseWordFive);
    Q_UNUSED(UseWordFiveSound);
}
