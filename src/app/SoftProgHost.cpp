#include "app/SoftProgHost.h"

#include "core/Soft.h"
#include "engines/FateBase.h"
#include "engines/FateOp.h"
#include "engines/fate/FateFate.h"

TDidIriz *TSoftProgHost::Root() const { return FRoot ? FRoot : DidIriz1; }

int TSoftProgHost::IndexOf(const QString &Str)
{
    TDidIriz *r = Root();
    return r ? r->IndexOf(Str) : -1;
}

void TSoftProgHost::SetNowDidIriz(int Module)
{
    if (TDidIriz *r = Root())
        r->NowDidIriz = Module;
}

TVadDate *TSoftProgHost::ProgDate(int ID)
{
    TDidIriz *r = Root();
    if (!r || !r->VadFate)
        return nullptr;
    // Date words: astrology, birth, flow, now, scratch; the other engines'
    // dates come with their screens.
    switch (ID) {
    case 0: return r->VadFate->AstroDate.get();
    case 1: return r->VadFate->MyData->FateDate.get();
    case 2: return r->VadFate->FlowDate.get();
    case 3: return r->NowDate.get();
    case 4: return r->TempDate.get();
    default: return nullptr;
    }
}

TVadFate *TSoftProgHost::VadFate()
{
    TDidIriz *r = Root();
    return r ? r->VadFate.get() : nullptr;
}

void TSoftProgHost::AccFate()
{
    if (TDidIriz *r = Root())
        r->AccFate();
}

int TSoftProgHost::DgHidePos()
{
    TVadFate *f = VadFate();
    return f ? f->VadFateOp->DgHidePos : 0;
}

int TSoftProgHost::PersonKey()
{
    TVadFate *f = VadFate();
    return f ? f->MyData->Key : 0;
}
