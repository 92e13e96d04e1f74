#pragma once
// The sub-record rows of a person (divination, chart and house records) read
// into their records and written back, the plum text's stroke counts, and the
// per-person count columns of table Bir. The root object offers them with its
// options and its record connection.
#include <QtCore/QtGlobal>

class QSqlRecord;
class TMyBgDivin;
class TMyCMDJ;
class TMyDivin;
class TMyGold;
class TMyGvDivin;
class TMyHouse;
class TMyPlum;
class TMySixz;
class TSQLDB;
class TVadWordSource;

// What a reader needs besides the row: the natal calendar's true solar time
// choice for zone-bound moments, and the word base with its options for the
// plum text's strokes (no word base: every stroke count is 0).
struct TSubRowOptions {
    bool UseTrueSunTime = false;
    TVadWordSource *Words = nullptr;
    int UseWordStroke = 0;
    int UseWordTS = 0;
    int UseWordFive = 0;
    int UseWordFiveSound = 0;
};

// Readers: the record reset, then every column of the kind's table; the
// moments rebuilt with the record's place and zone, read in true solar time
// or the zone's clock when zone-bound. A column the row lacks raises
// EVadDBError; a malformed data text raises the record's XML error.
void DBToMyDivin(const QSqlRecord &Row, TMyDivin &MyDivin1, const TSubRowOptions &Op);
void DBToMyPlum(const QSqlRecord &Row, TMyPlum &MyPlum1, const TSubRowOptions &Op);
// The data column is not read: the record has no data text.
void DBToMyBgDivin(const QSqlRecord &Row, TMyBgDivin &MyBgDivin1, const TSubRowOptions &Op);
void DBToMyGvDivin(const QSqlRecord &Row, TMyGvDivin &MyGvDivin1, const TSubRowOptions &Op);
void DBToMyCMDJ(const QSqlRecord &Row, TMyCMDJ &MyCMDJ1, const TSubRowOptions &Op);
void DBToMyGold(const QSqlRecord &Row, TMyGold &MyGold1, const TSubRowOptions &Op);
void DBToMySixz(const QSqlRecord &Row, TMySixz &MySixz1, const TSubRowOptions &Op);
// FlowDate takes HouseDate's type; its moment is not stored and stays as reset.
void DBToMyHouse(const QSqlRecord &Row, TMyHouse &MyHouse1, const TSubRowOptions &Op);

// Writers: a new row owned by BirKey1 (result: the generated key) or an
// update of the record's Key, owner unchanged (result: that Key). The
// record's Key is not changed. Errors raise EVadDBError.
qint64 MyDivinToDB(TSQLDB *SQLDB, const TMyDivin &MyDivin1, qint64 BirKey1, bool IsNew1);
qint64 MyPlumToDB(TSQLDB *SQLDB, const TMyPlum &MyPlum1, qint64 BirKey1, bool IsNew1);
qint64 MyBgDivinToDB(TSQLDB *SQLDB, const TMyBgDivin &MyBgDivin1, qint64 BirKey1, bool IsNew1);
qint64 MyGvDivinToDB(TSQLDB *SQLDB, const TMyGvDivin &MyGvDivin1, qint64 BirKey1, bool IsNew1);
qint64 MyCMDJToDB(TSQLDB *SQLDB, const TMyCMDJ &MyCMDJ1, qint64 BirKey1, bool IsNew1);
qint64 MyGoldToDB(TSQLDB *SQLDB, const TMyGold &MyGold1, qint64 BirKey1, bool IsNew1);
qint64 MySixzToDB(TSQLDB *SQLDB, const TMySixz &MySixz1, qint64 BirKey1, bool IsNew1);
qint64 MyHouseToDB(TSQLDB *SQLDB, const TMyHouse &MyHouse1, qint64 BirKey1, bool IsNew1);

// Strokes of the characters in the first 20 UTF-16 units of GetText (a
// surrogate pair cut in half at the end is dropped); every later entry 0. An
// empty text changes nothing.
void AccMyPlumWord(TMyPlum &MyPlum1, const TSubRowOptions &Op);

// Counts the rows owner OwnerKey has in module Module's record table and
// stores the number in the module's count column of Bir. Returns the count,
// or -1 when the module has no record table, the count could not be read
// (nothing is stored then) or the store failed. Never raises.
int BirsCountRefresh(TSQLDB *SQLDB, int Module, qint64 OwnerKey);
