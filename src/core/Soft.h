#pragma once
// The application's root object: the databases, the system options, one
// engine of each kind on a shared person record, the almanac engine, the
// working dates, extra person records and the chart pictures. The main
// window creates the single instance DidIriz1 and frees it at shutdown.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QSqlQuery;
class TMyData;
class TSysOp;
class TVadBgDivin;
class TVadCMDJ;
class TVadCMDJOp;
class TVadDate;
class TVadDB;
class TVadDivin;
class TVadFate;
class TVadGold;
class TVadGvDivin;
class TVadHouse;
class TVadPlum;
class TVadSelday;
class TVadSixz;
class TVadCompass;

class TDidIriz {
public:
    // Builds everything in start-up order: the databases (when UseDB), the
    // system options, the natal engine with its own record and the word
    // base, the other engines on that record, the almanac engine, the extra
    // records, the Qi Men preset, the option files, the two dates, and the
    // natal calendar options copied into every date. Errors of the record
    // database's upkeep escape.
    TDidIriz(int DidIrizNo1, bool UseDB);
    // Frees everything in order; saves nothing (call OpSave first).
    ~TDidIriz();
    TDidIriz(const TDidIriz &) = delete;
    TDidIriz &operator=(const TDidIriz &) = delete;

    // The user's mark picture when set, else the program's own.
    const QImage &ShowMark(bool Is3In1) const;
    void MyDataList_Clear();
    // The module whose catalogue ID equals characters 2 and 3 of Str ("a72"
    // -> 25), first match from 0; -1 when none.
    int IndexOf(const QString &Str) const;
    // Switches the language and converts the user-editable display texts of
    // the options to the new script.
    void UpdateLangID(int LangID1);

    // The natal computations with the word options of the system options.
    void AccName();
    void AccComp();
    void AccNameComp();
    void AccFate();

    // ---- option sets ----
    // The system option file of the current set (a legacy "SysOp.set" is
    // copied to set 0 first), then every engine's options, then the Qi Men preset.
    void OpLoad(bool SetSleep);
    void OpSave();
    // DocPath + "MpOp<n>.set", n = SectNo1 mod 6.
    static QString MpOpSectPathFile(int SectNo1);
    // One module's engine options (a negative number: all); a missing file
    // changes nothing.
    void MpOpLoad(int DidIrizNo1, int SectNo1);
    // One module's options written into the file, the others kept as the
    // file has them (its elements move to the end); all (negative) rebuilds it.
    void MpOpSave(int DidIrizNo1, int SectNo1);

    // The hour mode of the date the current module works on.
    int NowHourMode() const;
    // The natal calendar options into the twelve other dates, each keeping
    // its hour mode; the engines' dates are recomputed.
    void SyncDateOp();

    // ---- the person row ----
    // Fills MyData1 from the current row of DataSet1; with ReAcc then
    // computes the natal chart of VadFate's own record.
    void DBToMyData(const QSqlQuery &DataSet1, TMyData &MyData1, bool ReAcc);
    int MyDataToDB_Name(const TMyData &MyData1);
    int MyDataToDB_Company(const TMyData &MyData1);

    // Puts the master word base in place of the working copy (see
    // TVadDB::RestoreWordDB); false when nothing was restored.
    bool VadWordDBDef();
    // Whether the first character of Str is in the word base; false for an
    // empty or blank text without a lookup.
    bool IsChinese(const QString &Str);

    int NowDidIriz = 0;
    std::unique_ptr<TVadDB> VadDB;
    std::unique_ptr<TSysOp> SysOp;
    std::unique_ptr<TVadFate> VadFate;
    std::unique_ptr<TVadDivin> VadDivin;
    std::unique_ptr<TVadPlum> VadPlum;
    std::unique_ptr<TVadBgDivin> VadBgDivin;
    std::unique_ptr<TVadGvDivin> VadGvDivin;
    std::unique_ptr<TVadCMDJ> VadCMDJ;
    std::unique_ptr<TVadGold> VadGold;
    std::unique_ptr<TVadSixz> VadSixz;
    std::unique_ptr<TVadSelday> VadSelday;
    std::unique_ptr<TVadHouse> VadHouse;
    // Off-screen compass control without parent, drawn by the script engine.
    std::unique_ptr<TVadCompass> VadCompass;
    std::unique_ptr<TVadDate> TempDate;
    std::unique_ptr<TVadDate> NowDate;
    std::vector<std::unique_ptr<TMyData>> MyDataList;
    std::unique_ptr<TVadCMDJOp> NowCMDJOp;
    std::function<void(QObject *Sender)> ForegroundUpdate;
    QImage VadMark;
    QImage MoonBitmap;
    bool UseBirDB = true;
    bool IsStyleLight = false;
};

extern TDidIriz *DidIriz1;
