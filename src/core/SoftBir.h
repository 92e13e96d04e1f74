#pragma once
// The person row of table Bir read into a person record, and the two small
// writers of the names alone. The root object offers them with its options.
#include <QtCore/QString>
#include <QtCore/QStringList>

class QSqlRecord;
class TMyData;
class TSQLDB;

// Fills MyData1 from Row (a row of Bir): the record reset, every column,
// the photo (dropped when it cannot be decoded) and the birth moment as
// entered, rebuilt with the record's place and zone; a zone-bound birth is
// read in true solar time when UseTrueSunTime, else in the zone's clock. A
// column the row lacks raises EVadDBError.
void DBToMyData(const QSqlRecord &Row, TMyData &MyData1, bool UseTrueSunTime);
// The whole text of a list column: lines split at any line break.
QStringList BirTextList(const QString &Text);
// "UPDATE Bir SET tName=..." of the record's key; returns the key. Errors raise EVadDBError.
int MyDataToDB_Name(TSQLDB *SQLDB, const TMyData &MyData1);
// "UPDATE Bir SET tCompany=...,tCompanySub=..." of the record's key; returns the key.
int MyDataToDB_Company(TSQLDB *SQLDB, const TMyData &MyData1);
