#pragma once
// The person row of table Bir read into a person record, and the two small
// writers of the names alone. The root object offers them with its options.
// The column access and the statement runner serve the record tables' readers
// and writers too.
#include "foundation/VadError.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QSqlRecord;
class QVariant;
class TMyData;
class TPillar;
class TSQLDB;

// Columns of a row by name; a column the row lacks raises EVadDBError as a
// data set would.
class TBirRow {
public:
    explicit TBirRow(const QSqlRecord &R) : FR(R) {}
    QVariant value(const char *Name) const;
    int i(const char *Name) const;
    bool b(const char *Name) const; // any non-zero integer
    double r(const char *Name) const;
    QString t(const char *Name) const;
    QStringList l(const char *Name) const; // BirTextList of the text
    // The pillar columns iYearFG, iMonthFG, iDayFG and iHourFG into P4[0..3].
    void pillars(TPillar *P4) const;

private:
    const QSqlRecord &FR;
};

// Prepares Sql on the record connection, binds Values in order and runs it;
// returns the last inserted row's id. Errors (no connection included) raise
// EVadDBError naming Sql.
QVariant ExecBirSql(TSQLDB *SQLDB, const QString &Sql, const QList<QVariant> &Values);
// A text for a text column: never NULL, a null text is stored empty.
QString BirText(const QString &Text);
// The names of the four pillar columns, year first.
extern const char *const BirFGColumns[4];

// Fills MyData1 from Row (a row of Bir): the record reset, every column,
// the photo (dropped when its header is no picture's, left in the database
// with PhotoKept when Row, read with BirPersonColumns, holds only its
// length) and the birth moment as
// entered, rebuilt with the record's place and zone; a zone-bound birth is
// read in true solar time when UseTrueSunTime, else in the zone's clock. A
// column the row lacks raises EVadDBError.
void DBToMyData(const QSqlRecord &Row, TMyData &MyData1, bool UseTrueSunTime);
// Shows the notice of language key Key (a record's settings were damaged).
void ShowDataBad(const char *Key);
// Sets a record's settings from its settings text; a damaged text leaves the
// default settings and shows the notice of key BadKey, so that the record
// still opens with every other column read.
template <class TRec>
void ReadDataXML(TRec &Rec, const QString &Text, const char *BadKey)
{
    try {
        Rec.SetDataXML(Text);
    } catch (const EVadError &) {
        Rec.InitDataXML();
        ShowDataBad(BadKey);
    }
}
// The whole text of a list column: lines split at any line break.
QStringList BirTextList(const QString &Text);
// "UPDATE Bir SET tName=..." of the record's key; returns the key. Errors raise EVadDBError.
qint64 MyDataToDB_Name(TSQLDB *SQLDB, const TMyData &MyData1);
// "UPDATE Bir SET tCompany=...,tCompanySub=..." of the record's key; returns the key.
qint64 MyDataToDB_Company(TSQLDB *SQLDB, const TMyData &MyData1);
