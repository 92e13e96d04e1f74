/*
 * Opens the databases if asked, loads the options and makes NowDate for the main window, and
 * closes the databases on destruction. Options are read and written at a path chosen by the option
 * set number in SysOp.
 */
#include "app/SoftRoot.h"

#include "calendar/Date.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"

TSoftRoot::TSoftRoot(int NowDidIriz1, bool UseDB) : NowDidIriz(NowDidIriz1)
{
    if (UseDB) {
        VadDB = std::make_unique<TVadDB>();
        DBNote = VadDB->OpenDB();
    }
    OpLoad(true);
    NowDate = std::make_unique<TVadDate>(false);
}

TSoftRoot::~TSoftRoot()
{
    if (VadDB)
        VadDB->CloseDB();
}

void TSoftRoot::OpLoad(bool SetSleep)
{
    try {
        SysOp.LoadFromFile(TSysOp::SysOpSectPathFile(SysOp.MpOpSectSrn));
    } catch (const EVadError &) {
        // Defaults stay; the unreadable file is set aside when the options are saved.
    }
    if (SetSleep)
        SysOp.SetSystemSleep();
}

void TSoftRoot::OpSave()
{
    ++OpSaveCount;
    SysOp.SaveToFile(TSysOp::SysOpSectPathFile(SysOp.MpOpSectSrn));
}

void TSoftRoot::UpdateLangID(int LangID1)
{
    if (VadLang && VadLang->LangID() != LangID1)
        VadLang->SetLangID(LangID1);
    // Read back from VadLang, so the option holds the language in force even if SetLangID did not
    // take the one asked for.
    if (VadLang)
        SysOp.LangID = VadLang->LangID();
}
