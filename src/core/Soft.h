#pragma once
// The application's root object: the databases, the system options, one
// engine of each kind on a shared person record, the almanac engine, the
// working dates, extra person records and the chart pictures. The main
// window creates the single instance DidIriz1 and frees it at shutdown.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class EVadError;
enum class TProgramName;
class QObject;
class QSqlQuery;
class TFolder;
class TMyBgDivin;
class TMyCMDJ;
class TMyData;
class TMyDivin;
class TMyGold;
class TMyGvDivin;
class TMyHouse;
struct TOpenDBNote;
class TMyPlum;
class TVadXMLDocument;
class TMySixz;
class THouseDraw;
struct TSubRowOptions;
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
    // natal calendar options copied into every date. Nothing raises: a
    // record file or option file that cannot be used leaves a note in
    // StartNotes and the defaults in place.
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
    // copied to set 0 first), then every engine's options, then the Qi Men
    // preset. A malformed option file is renamed to ".bad" with a note in
    // StartNotes; its options keep their defaults. A value set back to its
    // default (TSysOp::RefusedValues) is noted there too.
    void OpLoad(bool SetSleep);
    // The values in force are what the option files hold: OpSaveChanged
    // writes only a file whose values changed since (the start calls it again
    // once the texts are in the interface's language and script).
    void TakeOpAsStored();
    // Throws with the user's sentence naming each file not written and what
    // to do; the values stay in force for the run.
    void OpSave();
    // OpSave of the files whose values changed (a close), and of those the
    // start found none of the user's own of (the defaults of a first start,
    // another user's file); one whose only change is a remembered place
    // ("Last..." keys), or that no change of the user's, is not named when
    // it cannot be written.
    void OpSaveChanged();
    // The user has been told that the option files cannot be written: set by
    // whoever told, cleared by a save that succeeds.
    bool OpSaveFailureTold = false;
    // "MpOp<n>.set" (n = SectNo1 mod 6) in the documents folder, through
    // the held folder's descriptor (ShownPath names it to the user).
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
    qint64 MyDataToDB_Name(const TMyData &MyData1);
    qint64 MyDataToDB_Company(const TMyData &MyData1);

    // ---- the sub-record rows ----
    // Each reader fills the record from the current row of DataSet1, zone-
    // bound moments in true solar time when the natal calendar options say
    // so; with ReAcc it then runs the kind's engine on the engine's own
    // record (nothing for the BaZi hexagram and the card divination).
    void DBToMyDivin(const QSqlQuery &DataSet1, TMyDivin &MyDivin1, bool ReAcc);
    void DBToMyPlum(const QSqlQuery &DataSet1, TMyPlum &MyPlum1, bool ReAcc);
    void DBToMyBgDivin(const QSqlQuery &DataSet1, TMyBgDivin &MyBgDivin1, bool ReAcc);
    void DBToMyGvDivin(const QSqlQuery &DataSet1, TMyGvDivin &MyGvDivin1, bool ReAcc);
    void DBToMyCMDJ(const QSqlQuery &DataSet1, TMyCMDJ &MyCMDJ1, bool ReAcc);
    void DBToMyGold(const QSqlQuery &DataSet1, TMyGold &MyGold1, bool ReAcc);
    void DBToMySixz(const QSqlQuery &DataSet1, TMySixz &MySixz1, bool ReAcc);
    void DBToMyHouse(const QSqlQuery &DataSet1, TMyHouse &MyHouse1, bool ReAcc);
    // Each writer: a new row of owner BirKey1 (the generated key) or an
    // update of the record's Key (that Key); errors raise EVadDBError.
    qint64 MyDivinToDB(const TMyDivin &MyDivin1, qint64 BirKey1, bool IsNew1);
    qint64 MyPlumToDB(const TMyPlum &MyPlum1, qint64 BirKey1, bool IsNew1);
    qint64 MyBgDivinToDB(const TMyBgDivin &MyBgDivin1, qint64 BirKey1, bool IsNew1);
    qint64 MyGvDivinToDB(const TMyGvDivin &MyGvDivin1, qint64 BirKey1, bool IsNew1);
    qint64 MyCMDJToDB(const TMyCMDJ &MyCMDJ1, qint64 BirKey1, bool IsNew1);
    qint64 MyGoldToDB(const TMyGold &MyGold1, qint64 BirKey1, bool IsNew1);
    qint64 MySixzToDB(const TMySixz &MySixz1, qint64 BirKey1, bool IsNew1);
    qint64 MyHouseToDB(const TMyHouse &MyHouse1, qint64 BirKey1, bool IsNew1);
    // Stroke counts of the plum text from the word base with the word options.
    void AccMyPlumWord(TMyPlum &MyPlum1);
    // The count of the current module's rows owned by person iKey (negative:
    // the current person) into that person's count column. Returns the
    // count, or -1 when it could not be counted or stored (nothing stored
    // then). DataSet1 is freed.
    int BirsCountRefresh(std::unique_ptr<QSqlQuery> &DataSet1, qint64 iKey);
    // The plan drawing of a record (null when there is none); the caller owns it.
    std::unique_ptr<THouseDraw> DBToHouseDraw(qint64 Key1, const QString &TableName1, const QString &FieldName1);
    // Stores it; errors raise EVadDBError.
    void HouseDrawToDB(qint64 Key1, const QString &TableName1, const QString &FieldName1, const THouseDraw &Drawing);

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
    // Set while a worker thread computes on VadCMDJ: painters leave it alone.
    std::atomic_bool VadCMDJBusy{false};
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
    // What start-up or an option load had to do instead (a file kept aside,
    // records that could not be opened), for the window to tell the user: the
    // key of each text and its values, put into words when shown, so they come
    // in the language the options choose.
    struct TStartNote {
        QString Key;
        QStringList Args;
        // A note that puts itself into words when shown (Key and Args unused).
        std::function<QString()> Words = {};
    };
    QList<TStartNote> StartNotes;
    // The notes in the current language, a blank line between them.
    QString StartNotesText() const;
    static QString NotesText(const QList<TStartNote> &Notes);
    // What an open of the databases (TVadDB::OpenDB) has to tell the user:
    // files set aside or left unopened, copies that could not be made.
    // Whether this user may write the records file in the documents folder
    // (true where there is none).
    static bool recordsWritable();
    // Why a write to the records was refused, naming the file and what to do,
    // where the file is one this user may not write; else empty.
    static QString RecordsRefusal();
    static QList<TStartNote> OpenDBNotes(const TOpenDBNote &Note, const TFolder &Doc, bool DocPathError);

private:
    void opSave(bool ChangedOnly);
    // The engines' option file as MpOpSave(DidIrizNo1, SectNo1) would write it.
    void mpOpForm(TVadXMLDocument &Doc, int DidIrizNo1, int SectNo1);
    QByteArray mpOpText(int SectNo1);
    QString FMpOpStoredName; // the engines' option file as this run last read or wrote it
    QByteArray FMpOpStored;
    bool FSysOpUnread = false, FMpOpUnread = false; // the last OpLoad could not take the file
    bool FSysOpMissing = false, FMpOpMissing = false; // nor found the user's own: written once, silently

    TSubRowOptions SubRowOptions() const;
    // A legacy "SysOp.set" of the user's own copied to set 0's file Set0.
    void copyLegacyOpFile(const QString &Set0);
    // Renames a malformed option file (of the row Id) to ".bad" (a free
    // name) and notes it; another user's file, or a second name, is left as
    // it stands and noted (true: passed over, as no file of the user's).
    bool keepOpFileAside(const QString &FileName, TProgramName Id, const EVadError &E);
    // Notes another user's file at the names of the user's own input that
    // the start does not read (the groups, the window's place).
    void notePassedOverInput();
};

extern TDidIriz *DidIriz1;
