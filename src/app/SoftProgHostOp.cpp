// The option names' side of the runner's host: the system options copied in
// and out, and the option-set files.
#include "app/SoftProgHost.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"

// Every system option a script reaches, copied one way or the other.
#define SOFT_PROG_SYSOP_FIELDS(X)                                                                                      \
    X(LangID) X(PrintColorMode) X(Font) X(MpTitle) X(MpAddress) X(MpOpSectSrn) X(MpOpSectPrn) X(ShowFGOrder)          \
    X(ShowFlowFGOrder) X(ShowFlowOrder) X(StartOfWeek) X(EraMode) X(TaiwanYear) X(ShowMpDate0)                        \
    X(DateTypeCLShowStr) X(DateTypeTWShowStr) X(UseWordStroke) X(UseWordTS) X(UseWordFive) X(UseWordFiveSound)        \
    X(DocBackImage) X(DocText) X(MemoEdit) X(ShowProg) X(ShowProgLabel)

// Leaves Op untouched and answers false when there are no options to read.
bool TSoftProgHost::GetSysOp(TProgSysOp &Op)
{
    TDidIriz *r = Root();
    if (!r || !r->SysOp)
        return false;
    const TSysOp &s = *r->SysOp;
// The list above calls X once per option: X(LangID) becomes Op.LangID = s.LangID, so an option
// needs the same name in both types. X is undefined again at once, because SetSysOp gives it the
// opposite direction.
#define X(f) Op.f = s.f;
    SOFT_PROG_SYSOP_FIELDS(X)
#undef X
    return true;
}

// Changes the options in memory only and does not save them; SysOpSave is the separate call for
// that. A LangID copied here does not pass through UpdateLangID either.
void TSoftProgHost::SetSysOp(const TProgSysOp &Op)
{
    TDidIriz *r = Root();
    if (!r || !r->SysOp)
        return;
    TSysOp &s = *r->SysOp;
#define X(f) s.f = Op.f;
    SOFT_PROG_SYSOP_FIELDS(X)
#undef X
}

void TSoftProgHost::SysOpSave()
{
    if (TDidIriz *r = Root(); r && r->SysOp)
        r->SysOp->OpSave();
}

void TSoftProgHost::SysOpInit()
{
    if (TDidIriz *r = Root(); r && r->SysOp)
        r->SysOp->Init(false);
}

void TSoftProgHost::UpdateLangID(int LangID)
{
    if (TDidIriz *r = Root())
        r->UpdateLangID(LangID);
}

// Without a root the call is dropped and the script is not told.
void TSoftProgHost::MpOpSave(int Module, int Sect)
{
    if (TDidIriz *r = Root())
        r->MpOpSave(Module, Sect);
}

void TSoftProgHost::MpOpLoad(int Module, int Sect)
{
    if (TDidIriz *r = Root())
        r->MpOpLoad(Module, Sect);
}
