#include "engines/fate/FateFate.h"

#include "calendar/Date.h"

// The Zi Wei chart of the birth; MyDate1 holds the birth under GvHourMode.
void TVadFate::AccFateZW(TVadDate &MyDate1)
{
    Q_UNUSED(MyDate1);
}
