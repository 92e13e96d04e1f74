#pragma once
// Writes of the record screens that touch several rows: deleting rows by key
// (a person's sub-records and attachments go with it by the foreign keys) and
// moving people to another group. Keys are bound, each batch is one
// transaction: a failure rolls the whole batch back and raises EVadDBError.
// Keys whose row is gone are skipped.
#include <QtCore/QList>
#include <QtCore/QString>

class TDidIriz;
class TSQLDB;

// Deletes the rows Keys of Table, a table name of the program's own catalogue.
// Returns the number of rows deleted.
int DeleteRowsByKey(TSQLDB *DB, const QString &Table, const QList<qint64> &Keys);
// Sets iGroup of the people Keys to Group. Returns the number of people moved.
int MoveBirToGroup(TSQLDB *DB, const QList<qint64> &Keys, int Group);

// The pair report's persons: Root's MyDataList cleared, then one person per
// key in the given order, read without a chart run; keys whose row is gone
// are skipped. Returns the number of persons read.
int LoadBirPersons(TDidIriz &Root, const QList<qint64> &Keys);
