#pragma once
// The part of the root object the main window needs: the system options, the
// databases, the current module and the dates. It stands in for the root object
// until that object exists; the names follow it (SysOp, VadDB, NowDidIriz,
// UseBirDB, IsStyleLight, ForegroundUpdate, VadMark, MoonBitmap, NowDate, OpSave).
#include "core/SoftSysOp.h"
#include "core/VadDB.h"

#include <QtGui/QImage>
#include <functional>
#include <memory>

class TVadDate;

class TSoftRoot {
public:
    // With UseDB the databases are opened (and built when missing) at once; then
    // the options of the current option set are loaded.
    TSoftRoot(int NowDidIriz1, bool UseDB);
    ~TSoftRoot();
    TSoftRoot(const TSoftRoot &) = delete;
    TSoftRoot &operator=(const TSoftRoot &) = delete;

    // Loads the system options; a file that does not read leaves the defaults
    // (it is kept aside on the next save).
    void OpLoad(bool SetSleep);
    // Writes the system option file of the current option set.
    void OpSave();
    // Switches the interface language and stores it in the options.
    void UpdateLangID(int LangID1);

    TSysOp SysOp;
    std::unique_ptr<TVadDB> VadDB;
    TOpenDBNote DBNote;
    std::unique_ptr<TVadDate> NowDate;
    int NowDidIriz = 0;
    bool UseBirDB = true;
    bool IsStyleLight = false;
    std::function<void()> ForegroundUpdate;
    QImage VadMark;
    QImage MoonBitmap;
    // Option-file writes so far (the shutdown writes once).
    int OpSaveCount = 0;
};
