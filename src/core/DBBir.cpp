/*
 * Creates and upgrades the SQLite file of persons and their records, and keeps each person's photo
 * in one of two places. The constant tables below describe the layout; Create_VadBir_sqlite runs
 * them through TBirSchema, which adds what a file lacks inside one transaction and then tries two
 * optional steps in transactions of their own. A photo lies in Bir.bPhoto or, when past
 * PictureMaxBytes, in a BirAttach row whose tItem is BirPhotoItem. The functions that store, copy
 * and move photos open no transaction, so a caller that needs their writes to stand or fall
 * together must hold one.
 */
#include "core/DBBir.h"

#include "calendar/DateFunc.h"
#include "core/BlobChunks.h"
#include "core/VadDB.h"
#include "foundation/Lang.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"
#include "ui/GraphicsHelper.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <sqlite3.h>

// Called just before upkeep that may take long: a table rebuild, the moving of large photos, the
// making of thumbnails. It runs synchronously while a transaction is open on the file, and one run
// of the upkeep may call it several times. An empty function is skipped.
std::function<void()> BirLongUpkeepHook;

namespace {

void longUpkeepStarts()
{
    if (BirLongUpkeepHook)
        BirLongUpkeepHook();
}

// Type texts of the columns.
constexpr const char *tK = "INTEGER PRIMARY KEY AUTOINCREMENT";
// These texts go into the SQL as they stand. Existing columns are not altered when a default here
// changes: restruct compares the declared type of the KeyText column alone.
constexpr const char *tI = "INTEGER DEFAULT 0";
constexpr const char *tI1 = "INTEGER DEFAULT 1";
constexpr const char *tIm1 = "INTEGER DEFAULT -1";
constexpr const char *tR = "REAL DEFAULT 0";
constexpr const char *tR10 = "REAL DEFAULT 10";
constexpr const char *tN = "NVARCHAR";
constexpr const char *tT = "TEXT";
// rebuild finds the blob columns by comparing with this exact text, so a blob column declared in
// other words would be copied whole through memory.
constexpr const char *tB = "BLOB";
// The cascade works only on connections that have foreign keys switched on; in SQLite that is a
// setting of the connection, not of the file.
constexpr const char *tF = "INTEGER DEFAULT 0 REFERENCES Bir(iKey) ON DELETE CASCADE";
// typeText puts the table's Master in place of %s.
constexpr const char *tFA = "INTEGER DEFAULT 0 REFERENCES %s(iKey) ON DELETE CASCADE";

// A column added to this list reaches an existing file through ALTER TABLE, which appends it, so
// its position can differ from that in a new file. Statements therefore name their columns instead
// of relying on their order.
constexpr TVadBirField Bir_Field[] = {
    {"iKey", tK}, {"iGroup", tI}, {"tNo", tN}, {"tName", tN}, {"tEName", tN}, {"tAliasName", tN},
    {"tSpouseName", tN}, {"iSurName", tI1}, {"iSex", tI}, {"iBlood", tI}, {"rCreateDate", tR},
    {"rBirDate", tR}, {"iYearDays", tI}, {"iYearFG", tI}, {"iMonthFG", tI}, {"iDayFG", tI}, {"iHourFG", tI},
    {"iMonthGv", tI}, {"iDayGv", tI}, {"iUseFG", tI}, {"iHourGood", tI}, {"iNoBir", tI}, {"rLongitude", tR},
    {"rLatitude", tR}, {"tToponym", tN}, {"tTimeZone", tN}, {"iUseTimeZone", tI}, {"iHouseSys", tI},
    {"rThermometer", tR}, {"rHumidity", tR}, {"tID", tN}, {"tWork", tN}, {"tTitle", tN}, {"tMarriage", tN},
    {"tChild", tN}, {"tIntroducer", tN}, {"tHomeAddress", tN}, {"tHomeZipCode", tN}, {"tHomeTel", tN},
    {"tHomeFax", tN}, {"tTelAct", tN}, {"tCompany", tN}, {"tCompanySub", tN}, {"tCompanyAddress", tN},
    {"tCompanyZipCode", tN}, {"tCompanyTel", tN}, {"tCompanyFax", tN}, {"tEMail", tN}, {"tWWW", tN},
    {"tAdjName", tN}, {"tAdjComp", tN}, {"iAttachCount", tI}, {"iDivinCount", tI}, {"iPlumCount", tI},
    {"iHouseCount", tI}, {"iCMDJCount", tI}, {"iGoldCount", tI}, {"iSixzCount", tI}, {"iSealCount", tI},
    {"iBgDivinCount", tI}, {"iGvDivinCount", tI}, {"tUndergo", tT}, {"tMemo", tT}, {"tNote", tT},
    // The thumbnail before the photo: a row is read from its start, so the
    // list reads the thumbnail without walking the photo's pages.
    {"tSenior", tT}, {"tSeal", tT}, {"tVar", tT}, {"tTag", tT}, {"tData", tT}, {"bPhotos", tB}, {"bPhoto", tB}
};
// Only iBirKey refers to Bir for SQLite. iLinkBir is a plain integer, so the deletion of a row in
// Bir does not touch the rows that hold its key there.
constexpr TVadBirField BirLink_Field[] = {
    {"iKey", tK}, {"iBirKey", tF}, {"iLinkBir", tI}, {"tDoc", tN}
};
constexpr TVadBirField BirDivin_Field[] = {
    {"iKey", tK}, {"iBirKey", tF}, {"tClass", tN}, {"tItem", tN}, {"iUseGod", tI}, {"iUseFG", tI},
    {"rDate", tR}, {"iYearFG", tI}, {"iMonthFG", tI}, {"iDayFG", tI}, {"iHourFG", tI}, {"iSex", tI},
    {"iGetType", tI}, {"iGetN1", tI}, {"iGetN2", tI}, {"iGetN3", tI}, {"rGetDate", tR}, {"iGet6", tI},
    {"iGetSrcUp", tI}, {"iGetSrcDown", tI}, {"iGetChgUp", tI}, {"iGetChgDown", tI}, {"rLongitude", tR},
    {"rLatitude", tR}, {"tToponym", tN}, {"tTimeZone", tN}, {"iUseTimeZone", tI}, {"iAttachCount", tI},
    {"rCreateDate", tR}, {"tMemo", tT}, {"tNote", tT}, {"tVar", tT}, {"tTag", tT}, {"tData", tT}
};
constexpr TVadBirField BirPlum_Field[] = {
    {"iKey", tK}, {"iBirKey", tF}, {"tClass", tN}, {"tItem", tN}, {"iUseGod", tI}, {"iUseFG", tI},
    {"rDate", tR}, {"iYearFG", tI}, {"iMonthFG", tI}, {"iDayFG", tI}, {"iHourFG", tI}, {"iSex", tI},
    {"iGetType", tI}, {"iGetN1", tI}, {"iGetN2", tI}, {"iGetN3", tI}, {"rGetDate", tR}, {"tGetText", tN},
    {"iGetSrcUp", tI}, {"iGetSrcDown", tI}, {"iGetChgUp", tI}, {"iGetChgDown", tI}, {"rLongitude", tR},
    {"rLatitude", tR}, {"tToponym", tN}, {"tTimeZone", tN}, {"iUseTimeZone", tI}, {"iAttachCount", tI},
    {"rCreateDate", tR}, {"tMemo", tT}, {"tNote", tT}, {"tVar", tT}, {"tTag", tT}, {"tData", tT}
};
constexpr TVadBirField BirBgDivin_Field[] = {
    {"iKey", tK}, {"iBirKey", tF}, {"tClass", tN}, {"tItem", tN}, {"rDate", tR}, {"iSex", tI},
    {"rLongitude", tR}, {"rLatitude", tR}, {"tToponym", tN}, {"tTimeZone", tN}, {"iUseTimeZone", tI},
    {"iAttachCount", tI}, {"rCreateDate", tR}, {"tMemo", tT}, {"tNote", tT}, {"tVar", tT}, {"tTag", tT},
    {"tData", tT}
};
constexpr TVadBirField BirGvDivin_Field[] = {
    {"iKey", tK}, {"iBirKey", tF}, {"tClass", tN}, {"tItem", tN}, {"rDate", tR}, {"iSex", tI},
    {"iGetType", tI}, {"iCardType", tI}, {"iFrontType", tI}, {"rLongitude", tR}, {"rLatitude", tR},
    {"tToponym", tN}, {"tTimeZone", tN}, {"iUseTimeZone", tI}, {"iAttachCount", tI}, {"rCreateDate", tR},
    {"tMemo", tT}, {"tNote", tT}, {"tVar", tT}, {"tTag", tT}, {"tData", tT}, {"bImage", tB}
};
constexpr TVadBirField BirCMDJ_Field[] = {
    {"iKey", tK}, {"iBirKey", tF}, {"tClass", tN}, {"tItem", tN}, {"rDate", tR}, {"iUseFG", tI},
    {"iYearFG", tI}, {"iMonthFG", tI}, {"iDayFG", tI}, {"iHourFG", tI}, {"iSex", tI}, {"iUserGon5", tI},
    {"iUserInningYear", tI}, {"iUserInningMonth", tI}, {"iUserInningDay", tI}, {"iUserInningHour", tI},
    {"rLongitude", tR}, {"rLatitude", tR}, {"tToponym", tN}, {"tTimeZone", tN}, {"iUseTimeZone", tI},
    {"iAttachCount", tI}, {"rCreateDate", tR}, {"tMemo", tT}, {"tNote", tT}, {"tVar", tT}, {"tTag", tT},
    {"tData", tT}, {"bDraw", tB}
};
constexpr TVadBirField BirGold_Field[] = {
    {"iKey", tK}, {"iBirKey", tF}, {"tClass", tN}, {"tItem", tN}, {"rDate", tR}, {"iSex", tI},
    {"iHourType", tI}, {"iDF", tI}, {"iUserGold", tI}, {"iUserMonthGen", tI}, {"iUserYearFG", tI},
    {"iUserMonthDG", tI}, {"iUserDayFG", tI}, {"iUserHourDG", tI}, {"iUserFlowYearDG", tIm1},
    {"rLongitude", tR}, {"rLatitude", tR}, {"tToponym", tN}, {"tTimeZone", tN}, {"iUseTimeZone", tI},
    {"iAttachCount", tI}, {"rCreateDate", tR}, {"tMemo", tT}, {"tNote", tT}, {"tVar", tT}, {"tTag", tT},
    {"tData", tT}
};
constexpr TVadBirField BirSixz_Field[] = {
    {"iKey", tK}, {"iBirKey", tF}, {"tClass", tN}, {"tItem", tN}, {"rDate", tR}, {"iSex", tI},
    {"iHourType", tI}, {"iUserSixz", tI}, {"iUserMonthGen", tI}, {"iUserYearFG", tI}, {"iUserMonthDG", tI},
    {"iUserDayFG", tI}, {"iUserHourDG", tI}, {"iUserFlowYearDG", tIm1}, {"iUserTGGod", tIm1},
    {"iUserLayoutNum", tIm1}, {"rLongitude", tR}, {"rLatitude", tR}, {"tToponym", tN}, {"tTimeZone", tN},
    {"iUseTimeZone", tI}, {"iAttachCount", tI}, {"rCreateDate", tR}, {"tMemo", tT}, {"tNote", tT},
    {"tVar", tT}, {"tTag", tT}, {"tData", tT}
};
// This table has no iBirKey: its rows belong to no person and outlive all of them, which is also
// why it has its own index list.
constexpr TVadBirField Selday_Field[] = {
    {"iKey", tK}, {"iSeldayType", tI}, {"tClass", tN}, {"tItem", tN}, {"rDate", tR}, {"iSex", tI},
    {"iPaperID", tI}, {"iPaperWidth", tI}, {"iPaperHeight", tI}, {"iOrientation", tI}, {"rMarginTop", tR10},
    {"rMarginBottom", tR10}, {"rMarginLeft", tR10}, {"rMarginRight", tR10}, {"rLongitude", tR},
    {"rLatitude", tR}, {"tToponym", tN}, {"tTimeZone", tN}, {"iUseTimeZone", tI}, {"iAttachCount", tI},
    {"rCreateDate", tR}, {"tMemo", tT}, {"tNote", tT}, {"tVar", tT}, {"tTag", tT}, {"tData", tT}
};
constexpr TVadBirField BirHouse_Field[] = {
    {"iKey", tK}, {"iBirKey", tF}, {"tClass", tN}, {"tItem", tN}, {"rDate", tR}, {"iSex", tI},
    {"tAddress", tN}, {"tTel", tN}, {"rAngle", tR}, {"rLongitude", tR}, {"rLatitude", tR}, {"tToponym", tN},
    {"tTimeZone", tN}, {"iUseTimeZone", tI}, {"iAttachCount", tI}, {"rCreateDate", tR}, {"tUndergo", tT},
    {"tMemo", tT}, {"tNote", tT}, {"tVar", tT}, {"tTag", tT}, {"tData", tT}, {"bDraw", tB}
};
constexpr TVadBirField BirSeal_Field[] = {
    {"iKey", tK}, {"iBirKey", tF}, {"tClass", tN}, {"tItem", tN}, {"rDate", tR}, {"iSex", tI}, {"iDPI", tI},
    {"rLongitude", tR}, {"rLatitude", tR}, {"tToponym", tN}, {"tTimeZone", tN}, {"iUseTimeZone", tI},
    {"iAttachCount", tI}, {"rCreateDate", tR}, {"bImage", tB}, {"tSeal", tT}, {"tData", tT}
};
// One list serves all the attachment tables. The "?" column takes the name in KeyColumn and the
// type tFA, and bAttach comes last so that a zeroblob inserted there need not be held in memory.
constexpr TVadBirField Attach_Field[] = {
    {"iKey", tK}, {"?", tFA}, {"tItem", tN}, {"tFileName", tN}, {"bAttach", tB}};

constexpr const char *BirIdx[] = {"iGroup", "tNo", "tName", "tEName", "rBirDate"};
constexpr const char *LinkIdx[] = {"iBirKey"};
constexpr const char *RecIdx[] = {"iBirKey", "rDate"};
constexpr const char *SeldayIdx[] = {"iSeldayType", "rDate"};
// newIndexes replaces the "?" with KeyColumn, just as fieldName does for the field.
constexpr const char *AttachIdx[] = {"?"};

// Each row gives the table's name, fields, indexes, key text column, master and key column.
// BirPlumAttach, for example, gets the column iPlumKey INTEGER DEFAULT 0 REFERENCES BirPlum(iKey)
// ON DELETE CASCADE. Bir has to stay first, because reorder takes it as Tables[0], and masters
// stand before the tables that refer to them.
constexpr TVadBirTable Tables[] = {
    {"Bir", Bir_Field, BirIdx, "tNo", "", ""},
    {"BirLink", BirLink_Field, LinkIdx, "tDoc", "", ""},
    {"BirDivin", BirDivin_Field, RecIdx, "tItem", "", ""},
    {"BirPlum", BirPlum_Field, RecIdx, "tItem", "", ""},
    {"BirBgDivin", BirBgDivin_Field, RecIdx, "tItem", "", ""},
    {"BirGvDivin", BirGvDivin_Field, RecIdx, "tItem", "", ""},
    {"BirCMDJ", BirCMDJ_Field, RecIdx, "tItem", "", ""},
    {"BirGold", BirGold_Field, RecIdx, "tItem", "", ""},
    {"BirSixz", BirSixz_Field, RecIdx, "tItem", "", ""},
    {"Selday", Selday_Field, SeldayIdx, "tItem", "", ""},
    {"BirHouse", BirHouse_Field, RecIdx, "tItem", "", ""},
    {"BirSeal", BirSeal_Field, RecIdx, "tItem", "", ""},
    {"BirAttach", Attach_Field, AttachIdx, "tItem", "Bir", "iBirKey"},
    {"BirDivinAttach", Attach_Field, AttachIdx, "tItem", "BirDivin", "iDivinKey"},
    {"BirPlumAttach", Attach_Field, AttachIdx, "tItem", "BirPlum", "iPlumKey"},
    {"BirBgDivinAttach", Attach_Field, AttachIdx, "tItem", "BirBgDivin", "iBgDivinKey"},
    {"BirGvDivinAttach", Attach_Field, AttachIdx, "tItem", "BirGvDivin", "iGvDivinKey"},
    {"BirCMDJAttach", Attach_Field, AttachIdx, "tItem", "BirCMDJ", "iCMDJKey"},
    {"BirGoldAttach", Attach_Field, AttachIdx, "tItem", "BirGold", "iGoldKey"},
    {"BirSixzAttach", Attach_Field, AttachIdx, "tItem", "BirSixz", "iSixzKey"},
    {"SeldayAttach", Attach_Field, AttachIdx, "tItem", "Selday", "iSeldayKey"},
    {"BirHouseAttach", Attach_Field, AttachIdx, "tItem", "BirHouse", "iHouseKey"},
    {"BirSealAttach", Attach_Field, AttachIdx, "tItem", "BirSeal", "iSealKey"},
};

// Thirty made-up people for a new database: group 6, 27 men and 3 women.
constexpr TFreeBir FreeBirs[] = {
    {6, 1, u"林明遠", 1952, 3, 14, 6, 20},   {6, 1, u"陳志航", 1955, 7, 2, 11, 45},
    {6, 1, u"王嘉樹", 1958, 11, 23, 23, 10}, {6, 1, u"張立群", 1960, 1, 5, 4, 30},
    {6, 1, u"李文彥", 1961, 9, 18, 15, 0},   {6, 1, u"黃俊宏", 1963, 5, 27, 8, 15},
    {6, 1, u"吳承安", 1964, 12, 9, 19, 40},  {6, 1, u"劉德輝", 1966, 2, 28, 13, 5},
    {6, 1, u"蔡宗翰", 1967, 8, 11, 2, 50},   {6, 1, u"楊子騫", 1968, 4, 3, 17, 25},
    {6, 1, u"許博文", 1970, 10, 16, 9, 55},  {6, 1, u"鄭永昌", 1971, 6, 21, 21, 35},
    {6, 1, u"謝家豪", 1972, 2, 29, 7, 0},    {6, 1, u"郭信良", 1974, 7, 30, 12, 20},
    {6, 1, u"洪啟明", 1975, 1, 19, 1, 15},   {6, 1, u"曾耀中", 1977, 9, 8, 16, 45},
    {6, 1, u"邱世杰", 1978, 3, 25, 10, 30},  {6, 1, u"廖國輝", 1980, 11, 2, 22, 5},
    {6, 1, u"賴正一", 1981, 5, 14, 5, 40},   {6, 1, u"周建平", 1983, 8, 26, 14, 10},
    {6, 1, u"徐冠廷", 1985, 12, 31, 18, 0},  {6, 1, u"蘇柏宇", 1987, 4, 12, 3, 25},
    {6, 1, u"葉子良", 1989, 6, 6, 20, 50},   {6, 1, u"呂思齊", 1991, 10, 1, 6, 35},
    {6, 1, u"江宇翔", 1993, 1, 28, 11, 0},   {6, 1, u"何承恩", 1996, 7, 17, 0, 30},
    {6, 1, u"羅浩然", 1999, 9, 9, 9, 9},     {6, 0, u"宋雅婷", 1969, 5, 20, 10, 40},
    {6, 0, u"簡書涵", 1984, 8, 15, 7, 25},   {6, 0, u"白若蘭", 1994, 3, 3, 15, 55},
};

QString latin(const char *s) { return QString::fromLatin1(s); }

// Runs one statement on the work connection; errors raise.
void runSQL(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw EVadDBError(DBErrorText(q.lastError()));
}

// Builds the SQL from the table descriptions and runs it on the caller's connection, which it
// holds by reference and must not outlive. restruct, rebuild, makeThumbnails and addFreeBir rely
// on a transaction that is already open; photosBeside and reorder begin their own and must be
// called when none is open.
class TBirSchema {
public:
    TBirSchema(QSqlDatabase &db, bool UseAutoInc) : db_(db), autoInc_(UseAutoInc) {}

    QString typeText(const TVadBirField &f, const TVadBirTable &t) const
    {
        QString s = latin(f.DataType);
        // Without AUTOINCREMENT SQLite may give a new row the key of a deleted last row. The
        // choice takes effect only where a table is created or rebuilt, not on an existing table
        // that stays as it is.
        if (!autoInc_)
            s.remove(QStringLiteral(" AUTOINCREMENT"));
        if (s.contains(QStringLiteral("%s")))
            s.replace(QStringLiteral("%s"), latin(t.Master));
        return s;
    }
    static QString fieldName(const TVadBirField &f, const TVadBirTable &t)
    {
        return qstrcmp(f.FieldName, "?") == 0 ? latin(t.KeyColumn) : latin(f.FieldName);
    }
    static QString fieldStr(const TVadBirTable &t)
    {
        QStringList l;
        for (const TVadBirField &f : t.Fields)
            l << fieldName(f, t);
        // rebuild splits this text at the commas again, so a column name must not contain one.
        return l.join(u',');
    }
    QString fieldSQL(const TVadBirTable &t) const
    {
        QStringList l;
        for (const TVadBirField &f : t.Fields)
            l << fieldName(f, t) + u' ' + typeText(f, t);
        return l.join(u',');
    }

    // CREATE TABLE Name and the indexes of t, named t.Name + IndexStr + column.
    void newTable(const TVadBirTable &t, const QString &Name, const QString &IndexStr, bool IfNotExists,
                  bool WithIndexes = true)
    {
        const QString pre = IfNotExists ? QStringLiteral(" IF NOT EXISTS ") : QStringLiteral(" ");
        runSQL(db_, QStringLiteral("CREATE TABLE") + pre + Name + QStringLiteral(" (") + fieldSQL(t) +
                        QStringLiteral(");"));
        if (WithIndexes)
            newIndexes(t, IndexStr, IfNotExists);
    }
    // Only columns and indexes named by the description are made; IndexStr sets apart the names of
    // different runs, as in Bir_tNo and Bir__tNo, because index names are shared by the whole
    // SQLite database.
    void newIndexes(const TVadBirTable &t, const QString &IndexStr, bool IfNotExists)
    {
        const QString pre = IfNotExists ? QStringLiteral(" IF NOT EXISTS ") : QStringLiteral(" ");
        const QString name = latin(t.Name);
        for (const char *c : t.Indexes) {
            const QString col = qstrcmp(c, "?") == 0 ? latin(t.KeyColumn) : latin(c);
            runSQL(db_, QStringLiteral("CREATE INDEX") + pre + name + IndexStr + col + QStringLiteral(" ON ") +
                            name + QStringLiteral(" (") + col + QStringLiteral(");"));
        }
    }

    // Declared types of the present columns by name; empty when unreadable.
    QHash<QString, QString> columns(const QString &Table)
    {
        QHash<QString, QString> r;
        QSqlQuery q(db_);
        if (q.exec(QStringLiteral("PRAGMA table_info(") + Table + u')'))
            while (q.next())
                r.insert(q.value(1).toString(), q.value(2).toString().trimmed().toUpper());
        return r;
    }

    // SQLite answers this check even while foreign keys are off, with one result row for each
    // violation. The number matters only in comparison: rebuild takes it before and after.
    int foreignKeyFaults()
    {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("PRAGMA foreign_key_check;")))
            throw EVadDBError(DBErrorText(q.lastError()));
        int n = 0;
        while (q.next())
            ++n;
        return n;
    }

    // The person table of earlier releases holds the thumbnail after the photo.
    bool thumbnailAfterPhoto(const QString &Table)
    {
        if (Table != QLatin1String("Bir"))
            return false;
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("SELECT name FROM pragma_table_info('Bir') WHERE name IN ('bPhoto','bPhotos');")))
            return false;
        QStringList order;
        while (q.next())
            order << q.value(0).toString();
        // The table function lists columns in table order. The current layout gives bPhotos before
        // bPhoto, and a table that has just one of them gives a list of one, so both answer false.
        return order == QStringList{QStringLiteral("bPhoto"), QStringLiteral("bPhotos")};
    }

    // The table laid out anew in its own column order (a key text column
    // declared TEXT becomes NVARCHAR on the way): SQLite's rebuild inside the
    // caller's transaction, so that the child tables keep referring to this
    // table and a failure leaves the table as it was. Its indexes get names
    // with IndexStr; its counter of keys stays.
    void rebuild(const TVadBirTable &t, const QString &IndexStr)
    {
        // The order here is strict: make the work table, copy the rows, drop the old table, rename
        // the work table, restore the key counter, build the indexes, check the references. It
        // needs an open transaction with foreign keys off, since dropping a master with them on
        // would delete its children's rows.
        const QString name = latin(t.Name);
        const QString work = QStringLiteral("_new_") + name;
        const QString l = fieldStr(t);
        longUpkeepStarts();
        // An older file may already hold rows whose master is gone. Counting them first keeps them
        // from failing a rebuild that did them no harm.
        const int before = foreignKeyFaults();
        // The counter is read now because SQLite removes it together with the dropped table.
        const QVariant seq = sequence(name);
        runSQL(db_, QStringLiteral("DROP TABLE IF EXISTS ") + work + u';');
        // No indexes yet: newIndexes names the final table, which is still the old one at this
        // point.
        newTable(t, work, QString(), false, false);
        // Its old indexes would only slow the deletes below.
        for (const QString &index : indexesOf(name))
            runSQL(db_, QStringLiteral("DROP INDEX \"") + index + QStringLiteral("\";"));
        // The same column list on both sides pairs the values by name, whatever order the old
        // table has. The old table must already have all the listed columns, which restruct sees
        // to, and a column that is not listed is not carried over.
        const QString copyAll = QStringLiteral("INSERT INTO ") + work + QStringLiteral(" (") + l +
                                QStringLiteral(") SELECT ") + l + QStringLiteral(" FROM ") + name;
        // A row with a blob past the picture bound gets zeroblobs in place of
        // its blobs, and their bytes follow in chunks.
        QStringList blobs, zeroed, chunked{QStringLiteral("0")};
        for (const TVadBirField &f : t.Fields)
            if (qstrcmp(f.DataType, tB) == 0)
                blobs << fieldName(f, t);
        // The zeros take exactly the blob's length, because incremental blob I/O can overwrite
        // bytes but cannot change a blob's size. A NULL or a text in a blob column is copied as it
        // is.
        const QString zero = QStringLiteral("CASE WHEN typeof(%1)='blob' THEN zeroblob(length(%1)) ELSE %1 END");
        for (const QString &c : fieldStr(t).split(u','))
            zeroed << (blobs.contains(c) ? zero.arg(c) : c);
        // The list began with "0", so the joined condition is valid SQL for a table without blobs
        // as well: it is then simply 0, and no row counts as big.
        for (const QString &c : blobs)
            chunked << ChunkedBlobLengthSQL(c) + QStringLiteral(" IS NOT NULL");
        const QString copyZeroed = QStringLiteral("INSERT INTO ") + work + QStringLiteral(" (") + l +
                                   QStringLiteral(") SELECT ") + zeroed.join(u',') + QStringLiteral(" FROM ") + name +
                                   QStringLiteral(" WHERE rowid=?;");
        // The row numbers are gathered before anything is copied, since the loop below deletes
        // from the very table this query reads.
        QList<std::pair<qint64, bool>> rows; // rowid, whether its blobs go in chunks
        bool byRow = false;
        {
            QSqlQuery q(db_);
            q.setForwardOnly(true);
            if (q.exec(QStringLiteral("SELECT rowid,%1 FROM %2 ORDER BY rowid;")
                           .arg(chunked.join(QStringLiteral(" OR ")), name))) {
                // An empty table also sets this; the loop then has nothing to do and the plain
                // copy is not needed.
                byRow = true;
                while (q.next())
                    rows.append({q.value(0).toLongLong(), q.value(1).toBool()});
            }
        }
        if (byRow) {
            // Row by row, each row deleted once copied: the pages it frees take
            // the next row, so the file does not grow by the table's photos.
            QSqlQuery copy(db_), copyBig(db_), drop(db_);
            if (!copy.prepare(copyAll + QStringLiteral(" WHERE rowid=?;")) || !copyBig.prepare(copyZeroed) ||
                !drop.prepare(QStringLiteral("DELETE FROM ") + name + QStringLiteral(" WHERE rowid=?;")))
                throw EVadDBError(DBErrorText(copy.lastError()) + DBErrorText(copyBig.lastError()) +
                                  DBErrorText(drop.lastError()));
            for (const auto &[r, big] : rows) {
                // The flag holds for the whole row: if one blob is past the bound, the row's
                // smaller blobs were zeroed too and have to follow in chunks as well.
                QSqlQuery &c = big ? copyBig : copy;
                c.addBindValue(r);
                if (!c.exec())
                    throw EVadDBError(DBErrorText(c.lastError()));
                // The key column is the rowid: the copy keeps it.
                QString error;
                // NULL, text and empty values have no bytes to bring over and are skipped; opening
                // a NULL for blob I/O would fail. The old row is deleted only after this, as its
                // bytes are still the source.
                for (const QString &b : big ? blobs : QStringList())
                    if (hasBlob(name, b, r) && !CopyBlobInChunks(db_, name, r, db_, work, r, b, error))
                        throw EVadDBError(error);
                drop.addBindValue(r);
                if (!drop.exec())
                    throw EVadDBError(DBErrorText(drop.lastError()));
            }
        } else {
            // Reached when the rowid query fails, as it would for a table without rowids. All rows
            // then go over in a single statement.
            runSQL(db_, copyAll + u';');
        }
        // The row statements went out of scope with their block. SQLite refuses to drop a table
        // while a statement is still reading it.
        runSQL(db_, QStringLiteral("DROP TABLE ") + name + u';');
        // The child tables refer to their master by name, so they find the new table once it
        // carries the old name.
        runSQL(db_, QStringLiteral("ALTER TABLE ") + work + QStringLiteral(" RENAME TO ") + name + u';');
        if (seq.isValid()) {
            // Keys of deleted rows are not given again.
            QSqlQuery q(db_);
            // If the highest key left is 7 but the counter stood at 12, the copy brings the new
            // counter to 7 and max(7,12) lifts it back to 12, so the next key is 13.
            q.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq,?) WHERE name=?;"));
            q.addBindValue(seq);
            q.addBindValue(name);
            if (!q.exec())
                throw EVadDBError(DBErrorText(q.lastError()));
            // A table with no rows to copy had no insert, so there may be no counter row to raise,
            // and one is added.
            if (q.numRowsAffected() == 0) {
                q.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name,seq) VALUES (?,?);"));
                q.addBindValue(name);
                q.addBindValue(seq);
                if (!q.exec())
                    throw EVadDBError(DBErrorText(q.lastError()));
            }
        }
        newIndexes(t, IndexStr, false);
        // Raising here leaves the undoing to the caller's rollback, which brings back the old
        // table with its rows and indexes.
        if (foreignKeyFaults() > before)
            throw EVadDBError(QStringLiteral("Foreign key check failed after rebuilding ") + name);
    }

    // Whether Column of row Row holds a blob of at least one byte.
    bool hasBlob(const QString &Table, const QString &Column, qint64 Row)
    {
        // BlobLengthSQL gives NULL for anything that is not a blob, and NULL>0 is NULL again,
        // which reads as false.
        QSqlQuery q(db_);
        q.prepare(QStringLiteral("SELECT %1>0 FROM %2 WHERE rowid=?;").arg(BlobLengthSQL(Column), Table));
        q.addBindValue(Row);
        return q.exec() && q.next() && q.value(0).toBool();
    }

    // The table's counter of keys; invalid when it has none.
    QVariant sequence(const QString &Table)
    {
        QSqlQuery q(db_);
        q.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?;"));
        q.addBindValue(Table);
        // A database in which no table was ever declared AUTOINCREMENT has no sqlite_sequence
        // table; the query then fails and counts as no counter.
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }

    QStringList indexesOf(const QString &Table)
    {
        QStringList r;
        QSqlQuery q(db_);
        // Indexes that SQLite made itself for a constraint have no SQL text and cannot be dropped
        // by name, so they are left out.
        q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? AND sql IS NOT NULL;"));
        q.addBindValue(Table);
        if (q.exec())
            while (q.next())
                r << q.value(0).toString();
        return r;
    }

    // Photos past the byte bound leave their persons' rows once (a file an
    // archive brought), a megabyte at a time: a save of the person then never
    // rewrites them. A failure (a full disk) keeps the file as it was, and a
    // later start tries again.
    void photosBeside(QSqlDatabase &db)
    {
        // The keys are collected and the query closed before the first move, because the moves
        // write to the table it reads.
        QList<qint64> keys;
        {
            QSqlQuery q(db_);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT iKey FROM Bir WHERE %1 IS NOT NULL;")
                            .arg(ChunkedBlobLengthSQL(QStringLiteral("bPhoto")))))
                return;
            while (q.next())
                keys << q.value(0).toLongLong();
        }
        // With nothing to move, no transaction begins and the hook stays silent, so an ordinary
        // start costs only the query.
        if (keys.isEmpty() || !db.transaction())
            return;
        longUpkeepStarts();
        try {
            for (const qint64 key : keys)
                MoveBirPhotoBeside(db_, key);
            if (!db.commit())
                throw EVadDBError(DBErrorText(db.lastError()));
        } catch (const EVadDBError &) {
            // All photos of this run go back together: one failed move undoes the earlier ones
            // too. The exception ends here, so the opening of the file goes on.
            db.rollback();
        }
    }

    // An earlier layout of the person table is laid out anew, once. The
    // records open in either layout, so a failure here (a full disk) keeps
    // the file as it was, and a later start tries again.
    void reorder(QSqlDatabase &db)
    {
        if (!thumbnailAfterPhoto(QStringLiteral("Bir")))
            return;
        if (!db.transaction())
            return;
        try {
            // restruct has already been through this table, so all listed columns exist for the
            // copy. The new layout makes thumbnailAfterPhoto answer false from then on.
            rebuild(Tables[0], QStringLiteral("_"));
            if (!db.commit())
                throw EVadDBError(DBErrorText(db.lastError()));
        } catch (const EVadDBError &) {
            db.rollback();
        }
    }

    // Thumbnails of the photos of an older file. Photos are decoded only as
    // large as the thumbnail needs and only within the picture bounds; at the
    // deadline the rest keep no thumbnail.
    void makeThumbnails(QDeadlineTimer Deadline)
    {
        QSqlQuery keys(db_);
        keys.setForwardOnly(true);
        // Rows with a NULL or empty photo fall outside the range, as do photos past the bound,
        // which are never loaded here.
        keys.prepare(QStringLiteral("SELECT iKey FROM Bir WHERE length(bPhoto) BETWEEN 1 AND ?;"));
        keys.addBindValue(PictureMaxBytes);
        if (!keys.exec())
            return;
        QList<qint64> list;
        while (keys.next())
            list << keys.value(0).toLongLong();
        keys.finish();
        if (list.isEmpty())
            return;
        longUpkeepStarts();
        {
            QSqlQuery get(db_), put(db_);
            get.prepare(QStringLiteral("SELECT bPhoto FROM Bir WHERE iKey=?;"));
            put.prepare(QStringLiteral("UPDATE Bir SET bPhotos=? WHERE iKey=?;"));
            for (qint64 key : list) {
                // The deadline is looked at between photos, so one that has been started is still
                // finished and stored.
                if (Deadline.hasExpired())
                    break;
                get.addBindValue(key);
                if (!get.exec() || !get.next())
                    continue;
                // 60 by 60 is also the size BirThumbnailJPEG makes; the two have to be changed
                // together.
                const QImage img = ReadPicture(get.value(0).toByteArray(), QSize(60, 60));
                get.finish();
                if (img.isNull())
                    continue; // unreadable or past the bound: the row keeps its empty thumbnail
                const QByteArray jpg = BirThumbnailJPEG(img);
                if (jpg.isEmpty())
                    continue;
                put.addBindValue(jpg);
                put.addBindValue(key);
                // Unlike a photo that cannot be decoded, which is only skipped, a failed write
                // raises and so takes the whole layout upgrade back with it.
                if (!put.exec())
                    throw EVadDBError(DBErrorText(put.lastError()));
            }
        }
    }

    // Brings one table up to its description. On a new file the CREATE does all the work and the
    // later steps find nothing missing; on an existing file the CREATE does nothing and the
    // missing columns are added one by one.
    void restruct(const TVadBirTable &t, QDeadlineTimer ThumbnailDeadline)
    {
        const QString name = latin(t.Name);
        // The indexes follow the added columns: an older table may lack an indexed column.
        newTable(t, name, QStringLiteral("_"), true, false);
        // Taken before any column is added. If the key text column itself was missing, it has no
        // type in here, so no rebuild follows; it has just been added as NVARCHAR.
        const QHash<QString, QString> present = columns(name);
        if (present.isEmpty())
            return; // unreadable: left as it is
        bool addedPhotos = false;
        for (const TVadBirField &f : t.Fields) {
            const QString col = fieldName(f, t);
            if (present.contains(col))
                continue;
            // SQLite accepts an added column with REFERENCES and a default other than NULL only
            // while foreign keys are off. It never accepts an added primary key, so a table
            // without iKey raises here.
            runSQL(db_, QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" ADD COLUMN ") + col + u' ' +
                            typeText(f, t) + u';');
            // Thumbnails are made only in the run that adds this column; later runs find it
            // present. Appended after bPhoto, it gives the older order, which a rebuild here or
            // reorder later turns round.
            if (col == QLatin1String("bPhotos"))
                addedPhotos = true;
        }
        newIndexes(t, QStringLiteral("_"), true);
        // SQLite reports TEXT and NVARCHAR alike; the declared type tells them apart.
        if (present.value(latin(t.KeyText)) == QLatin1String("TEXT"))
            rebuild(t, QStringLiteral("__"));
        // This comes after the rebuild, so the thumbnails are written to the final table and are
        // not copied along.
        if (addedPhotos)
            makeThumbnails(ThumbnailDeadline);
    }

    // Nothing looks for existing samples, so each call adds the whole list again.
    void addFreeBir()
    {
        {
            QSqlQuery q(db_);
            // Every sample person is born in Taipei, so the charts are cast for a real place.
            q.prepare(QStringLiteral("INSERT INTO Bir (iGroup,iSex,tName,rBirDate,iYearDays,rLongitude,rLatitude,"
                                     "tToponym,tTimeZone) VALUES (?,?,?,?,?,?,?,?,?);"));
            for (const TFreeBir &p : FreeBirs) {
                const double d = VadEncodeDate(p.Year, p.Month, p.Day) + VadEncodeTime(p.Hour, p.Minute, 0, 0);
                q.addBindValue(p.Group);
                q.addBindValue(p.Sex);
                q.addBindValue(QString::fromUtf16(p.Name));
                q.addBindValue(d);
                // Derived from the same value that goes into rBirDate; the two columns belong
                // together and have to change together.
                q.addBindValue(YearDays(d));
                q.addBindValue(121.5167);
                q.addBindValue(25.0500);
                q.addBindValue(QStringLiteral("台北市"));
                q.addBindValue(QStringLiteral("Asia/Taipei"));
                if (!q.exec())
                    throw EVadDBError(DBErrorText(q.lastError()));
            }
        }
    }

private:
    QSqlDatabase &db_;
    // Used by typeText alone, when column types are written out.
    bool autoInc_;
};

QByteArray jpeg(const QImage &img)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // JPEG keeps no alpha: transparent parts become white, not black.
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, img);
    }
    // The buffer writes straight into out. On failure an empty array is returned instead of what
    // may have been written so far, and makeThumbnails takes empty as a reason to skip the row.
    if (!flat.save(&buf, "JPEG", 70))
        return {};
    return out;
}

} // namespace

std::span<const TVadBirTable> VadBirTables() { return Tables; }

// The name is compared with case. An unknown table gives an empty span, not an error. For an
// attachment table the reference column still appears as "?", and its real name has to be taken
// from KeyColumn.
std::span<const TVadBirField> VadBirFields(const QString &TableName)
{
    for (const TVadBirTable &t : Tables)
        if (TableName == QLatin1String(t.Name))
            return t.Fields;
    return {};
}

std::span<const TFreeBir> FreeBir() { return FreeBirs; }

QByteArray BirPhotoJPEG(const QImage &Photo)
{
    if (Photo.isNull() || Photo.width() <= 0 || Photo.height() <= 0)
        return {};
    return jpeg(Photo);
}

// Gives an empty array for a null picture, and otherwise a picture of 60 by 60 whatever the
// photo's shape.
QByteArray BirThumbnailJPEG(const QImage &Photo)
{
    if (Photo.isNull() || Photo.width() <= 0 || Photo.height() <= 0)
        return {};
    // Radius 0: the centre square, uncut; JPEG keeps no transparency anyway.
    return jpeg(CreateCircle(Photo, 60, 60, 0, 0, 0));
}

// A non-empty photo in the row wins; otherwise the attachment with the highest key counts, and
// with neither the result is NULL. The text names Bir directly, so the enclosing query must select
// from Bir without an alias. The item name is written in rather than bound, so callers can place
// their own ? marks around it without a shift in numbering.
QString BirPhotoLengthSQL()
{
    return QStringLiteral("CASE WHEN length(Bir.bPhoto)>0 THEN length(Bir.bPhoto) ELSE (SELECT length(bAttach) FROM "
                          "BirAttach WHERE iBirKey=Bir.iKey AND tItem='%1' ORDER BY iKey DESC LIMIT 1) END")
        .arg(QLatin1String(BirPhotoItem));
}

// Reads one blob from any table and adds it to BirAttach as the photo of BirKey. Earlier photos
// beside that person are not removed; readers pick the highest key, so the new one takes their
// place. The source may be BirAttach itself, which CopyBlobInChunks handles by going through a
// spool file.
void StoreBirPhotoBeside(const QSqlDatabase &Src, const QString &Table, const QString &Column, qint64 Row,
                         const QSqlDatabase &Dst, qint64 BirKey)
{
    QSqlQuery length(Src);
    length.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?;").arg(BlobLengthSQL(Column), Table));
    length.addBindValue(Row);
    // A missing row raises just as a failed query does.
    if (!length.exec() || !length.next())
        throw EVadDBError(DBErrorText(length.lastError()));
    const qint64 n = length.value(0).toLongLong();
    length.finish();
    // NULL, text and empty blobs all come out as 0 here, and no attachment is made for them.
    if (n <= 0)
        return;
    // Zeros first (the blob ends the row, so SQLite never holds them), then the bytes.
    QSqlQuery add(Dst);
    add.prepare(QStringLiteral("INSERT INTO BirAttach (iBirKey,tItem,tFileName,bAttach) VALUES (?,?,?,zeroblob(?));"));
    add.addBindValue(BirKey);
    add.addBindValue(QString::fromLatin1(BirPhotoItem));
    add.addBindValue(QString::fromLatin1(BirPhotoItem));
    add.addBindValue(n);
    if (!add.exec())
        throw EVadDBError(DBErrorText(add.lastError()));
    QString error;
    // The key of the new row is its rowid, which blob I/O needs. If the copy fails, the row with
    // its zeros has already been inserted, and only the caller's rollback takes it out again.
    if (!CopyBlobInChunks(Src, Table, Column, Row, Dst, QStringLiteral("BirAttach"), QStringLiteral("bAttach"),
                          add.lastInsertId().toLongLong(), error))
        throw EVadDBError(error);
}

// Gives person To the large photo of person From, wherever it lies. A photo within the bound that
// sits in the row is not copied here.
void CopyBirPhotoBeside(const QSqlDatabase &DB, qint64 From, qint64 To)
{
    QSqlQuery q(DB);
    // GROUP BY makes the second half return no row when From has no photo beside; max() alone
    // would return one row holding NULL. With attachments 4 and 9 it gives 9, the newest.
    q.prepare(QStringLiteral("SELECT 'Bir','bPhoto',iKey FROM Bir WHERE iKey=? AND %1 IS NOT NULL UNION ALL "
                             "SELECT 'BirAttach','bAttach',max(iKey) FROM BirAttach WHERE iBirKey=? AND tItem=? "
                             "GROUP BY iBirKey;")
                  .arg(ChunkedBlobLengthSQL(QStringLiteral("bPhoto"))));
    q.addBindValue(From);
    q.addBindValue(From);
    q.addBindValue(QString::fromLatin1(BirPhotoItem));
    if (!q.exec())
        throw EVadDBError(DBErrorText(q.lastError()));
    if (!q.next())
        return;
    const QString table = q.value(0).toString(), column = q.value(1).toString();
    const qint64 row = q.value(2).toLongLong();
    // The values are already taken out, and closing the query ends its read of BirAttach before
    // StoreBirPhotoBeside inserts there.
    q.finish();
    StoreBirPhotoBeside(DB, table, column, row, DB, To);
}

// Moves a photo only when it is past the bound, so it can be called for any person. After a move
// bPhoto is empty and a second call changes nothing.
void MoveBirPhotoBeside(const QSqlDatabase &DB, qint64 Key)
{
    QSqlQuery q(DB);
    q.prepare(QStringLiteral("SELECT %1 IS NOT NULL FROM Bir WHERE iKey=?;").arg(ChunkedBlobLengthSQL(QStringLiteral("bPhoto"))));
    q.addBindValue(Key);
    if (!q.exec())
        throw EVadDBError(DBErrorText(q.lastError()));
    if (!q.next() || !q.value(0).toBool())
        return;
    q.finish();
    // The copy has to come first: its source is the column that the update below empties. Until
    // both are done the photo exists twice, so the pair belongs in one transaction.
    StoreBirPhotoBeside(DB, QStringLiteral("Bir"), QStringLiteral("bPhoto"), Key, DB, Key);
    // Setting the column reads none of its old bytes.
    q.prepare(QStringLiteral("UPDATE Bir SET bPhoto=x'' WHERE iKey=?;"));
    q.addBindValue(Key);
    if (!q.exec())
        throw EVadDBError(DBErrorText(q.lastError()));
}

// Removes every photo stored beside the person, older ones included, and leaves attachments with
// other item names alone. Finding none is no error.
void DropBirPhotoBeside(const QSqlDatabase &DB, qint64 Key)
{
    QSqlQuery q(DB);
    q.prepare(QStringLiteral("DELETE FROM BirAttach WHERE iBirKey=? AND tItem=?;"));
    q.addBindValue(Key);
    q.addBindValue(QString::fromLatin1(BirPhotoItem));
    if (!q.exec())
        throw EVadDBError(DBErrorText(q.lastError()));
}

// The result follows the field list except that bPhotos is missing and nPhotoLength comes right
// after bPhoto, so values are best fetched by name. For a photo past the bound bPhoto is NULL
// while nPhotoLength still gives its size, which tells it from a person without a photo, where
// both are NULL.
QString BirPersonColumns()
{
    QStringList l;
    for (const TVadBirField &f : Bir_Field) {
        const QLatin1String name(f.FieldName);
        if (name == QLatin1String("bPhotos"))
            continue; // the list's; read after the photo it would walk the photo's pages
        if (name == QLatin1String("bPhoto"))
            l << QStringLiteral("CASE WHEN %1<=%2 THEN bPhoto END AS bPhoto,%1 AS nPhotoLength")
                     .arg(BirPhotoLengthSQL())
                     .arg(PictureMaxBytes);
        else
            l << name;
    }
    return l.join(u',');
}

// Empty stands for several cases: a failed query, an unknown person, no photo, or one past the
// bound. The bound is tested in SQL, so an oversized photo is not loaded to find out.
QByteArray ReadBirPhoto(QSqlDatabase &DB, qint64 Key)
{
    QSqlQuery q(DB);
    q.prepare(QStringLiteral("SELECT CASE WHEN %1<=? THEN bPhoto END FROM Bir WHERE iKey=?;").arg(BirPhotoLengthSQL()));
    q.addBindValue(PictureMaxBytes);
    q.addBindValue(Key);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toByteArray();
}

// Photo is the picture the thumbnail was made from. The row changes only while it still holds
// exactly those bytes; if another photo was saved in between, no row matches and the answer is
// false, so a late thumbnail cannot end up beside the wrong photo.
bool WriteBirThumbnail(QSqlDatabase &DB, qint64 Key, const QByteArray &Jpeg, const QByteArray &Photo)
{
    QSqlQuery q(DB);
    q.prepare(QStringLiteral("UPDATE Bir SET bPhotos=? WHERE iKey=? AND %1=? AND bPhoto=?;").arg(BirPhotoLengthSQL()));
    q.addBindValue(Jpeg);
    q.addBindValue(Key);
    q.addBindValue(Photo.size());
    q.addBindValue(Photo);
    return q.exec() && q.numRowsAffected() == 1;
}

// Opens or creates the file, brings its layout up to date and closes it again. Failures of the
// main upgrade raise EVadDBError after a rollback, while database errors in the two steps after
// the commit are swallowed there and leave the upgraded file usable.
void Create_VadBir_sqlite(const QString &FileName, bool NewFreeBir, bool UseAutoInc, QDeadlineTimer ThumbnailDeadline)
{
    // Nothing is built into what a link planted at the name leads to: none is
    // opened, and one that came between the look and the open is known then.
    const auto planted = [&FileName] {
        return EVadDBError(VadFormat(Translate(QStringLiteral("DBNotRegular")), {ShownPath(FileName).Words()}));
    };
    if (QFileInfo(FileName).isSymLink())
        throw planted();
    TSQLDB work;
    SQLiteParams(work, FileName);
    QSqlDatabase db = work.Database();
    if (!db.open())
        throw EVadDBError(DBErrorText(db.lastError()));
    // The check has to follow the open, since only then can the opened file be compared with the
    // name.
    if (!DBOpenedAsItself(db, FileName)) {
        db.close();
        throw planted();
    }
    // One transaction: the upkeep is done whole or not at all. Foreign keys
    // stay off on this connection, so a rebuilt table keeps its children.
    runSQL(db, QStringLiteral("PRAGMA foreign_keys = OFF;"));
    if (!db.transaction())
        throw EVadDBError(DBErrorText(db.lastError()));
    try {
        TBirSchema schema(db, UseAutoInc);
        for (const TVadBirTable &t : Tables)
            schema.restruct(t, ThumbnailDeadline);
        if (NewFreeBir)
            schema.addFreeBir();
        if (!db.commit())
            throw EVadDBError(DBErrorText(db.lastError()));
        // These run after the commit, so their failure cannot undo the upgrade. Large photos leave
        // first, which spares the rebuild in reorder from carrying them to the new table.
        schema.photosBeside(db);
        schema.reorder(db);
    } catch (...) {
        // If the main transaction was already committed, this undoes only what a later step left
        // open.
        db.rollback();
        db.close();
        throw;
    }
    db.close();
}

// Deletes the photos stored beside persons who no longer exist, such as those left when a person
// was deleted with foreign keys off. It uses SQLite directly on its own connection and reports
// through Error instead of raising.
bool DropOrphanBirPhotos(const QString &File, QString &Error)
{
    sqlite3 *h = nullptr;
    // Without the create flag a missing file is an error and no empty one is made, and NOFOLLOW
    // refuses a symbolic link. The two settings, which limit what the file's own schema can do,
    // come before the first statement.
    bool ok = sqlite3_open_v2(QFile::encodeName(File).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                              nullptr) == SQLITE_OK &&
              sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) == SQLITE_OK &&
              sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) == SQLITE_OK;
    if (ok) {
        // An older layout has no photos beside its persons.
        sqlite3_stmt *st = nullptr;
        ok = sqlite3_prepare_v2(h,
                                "SELECT (SELECT count(*) FROM pragma_table_info('Bir') WHERE name='iKey')+"
                                "(SELECT count(*) FROM pragma_table_info('BirAttach') WHERE name IN ('iBirKey','tItem'));",
                                -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW;
        // One from Bir.iKey and two from BirAttach make 3. A missing table or column lowers the
        // sum; the file is then left alone and the call still succeeds.
        const bool beside = ok && sqlite3_column_int(st, 0) == 3;
        sqlite3_finalize(st);
        if (beside) {
            ok = sqlite3_prepare_v2(h, "DELETE FROM BirAttach WHERE tItem=? AND iBirKey NOT IN (SELECT iKey FROM Bir);", -1,
                                    &st, nullptr) == SQLITE_OK &&
                 sqlite3_bind_text(st, 1, BirPhotoItem, -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
            // Finalizing is also right after a failed prepare, which leaves st null; SQLite
            // ignores that.
            sqlite3_finalize(st);
        }
    }
    // The message belongs to the connection, so it has to be copied before the close.
    if (!ok)
        Error = QString::fromUtf8(sqlite3_errmsg(h));
    // The close stands first in the condition so that it runs even when ok is already false.
    return sqlite3_close(h) == SQLITE_OK && ok;
}
