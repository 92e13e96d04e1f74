#pragma once
// Client of the maker's online backup store: the five actions "num", "up",
// "ls", "dn" and "del", each answer checked for status and payload. Requests
// run asynchronously; every started one ends in exactly one Done call.
#include "app/BackupArchive.h"
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One entry of the store's listing.
struct TVadBackupFile {
    QString Name;       // Translate("BackupMode" + mode)
    QString Date;       // date + " " + time as sent
    int Mode = 0;       // 2 backup, 3 export; 0 and 1 may appear
    qint64 Size = 0;
    QDateTime DateTime; // invalid when the date or time did not parse
    int BID = 0;
    QString HID;        // device identity of the writer
    int Count = -1;     // birth records; negative when unknown
};

// Archives of this size or more are refused before an upload ("BackupBig").
inline constexpr qint64 BackupStoreMaxBytes = 103809024;
inline bool BackupTooBig(qint64 Size) { return Size >= BackupStoreMaxBytes; }

// Where the store lives and who asks. Salt comes from the configuration; an
// empty Base or Salt means the store is unavailable.
struct TBackupStoreConfig {
    QUrl Base;         // the store's service address
    QString DeviceID;  // key1
    QString Salt;
    int TimeOut = 8000;       // ms, "num", "ls" and "del"
    int FileTimeOut = 600000; // ms without progress, "up" and "dn"
};

// Whether Base may be asked: https, or plain http on 127.0.0.1 (test servers).
bool BackupStoreUrlAllowed(const QUrl &Base);

// chk: lower-case hex MD5 of the UTF-8 bytes of DeviceID + Salt + Dts.
QString BackupStoreChk(const QString &DeviceID, const QString &Salt, const QString &Dts);

// The listing: one backup per line, fields split at commas and blanks: mode,
// size, date, time, id, device, count. Lines with fewer than four fields or a
// first field that is no non-negative integer are skipped; Import takes only
// mode 3, the other modes everything but mode 3. A text holding "no backup"
// lists nothing.
QList<TVadBackupFile> ParseBackupList(const QString &Text, TBackupType Type);
// The list texts of an entry: its name (with the record count when known) and
// its detail, the date or date + "-" + first and last four characters of HID.
QString BackupFileText(const TVadBackupFile &File);
QString BackupFileDetail(const TVadBackupFile &File);

class TVadBackupStore : public QObject {
public:
    // Failed: an answer with a wrong status or payload; NoAnswer: no answer at
    // all (no connection, transport error, time-out).
    enum class TResult { Ok, NoBackup, Failed, NoAnswer };

    TVadBackupStore(QNetworkAccessManager *Net, const TBackupStoreConfig &Config, QObject *Parent = nullptr);
    ~TVadBackupStore() override;

    bool Available() const;
    bool Busy() const { return !reply_.isNull(); }

    // Each starts one request and answers false (no signal) when the store is
    // unavailable or another request runs.
    bool Count(TBackupType Type);
    // Sends File, read through its descriptor, as the archive Name.
    bool Upload(const TFolderFile &File, const QString &Name, TBackupType Type, int RecordCount);
    bool List(TBackupType Type);
    // The archive goes to FilePath only on status 200 with a real body.
    bool Download(const TVadBackupFile &Entry, const QString &FilePath);
    bool Delete(const TVadBackupFile &Entry);
    void Abort();

    // Completions, called on the thread of the network manager.
    std::function<void(TResult Result, int Count)> CountDone;
    std::function<void(TResult Result, const QString &Answer)> UploadDone;
    std::function<void(TResult Result, const QList<TVadBackupFile> &Files)> ListDone;
    std::function<void(TResult Result)> DownloadDone;
    std::function<void(TResult Result)> DeleteDone;
    std::function<void(int Percent)> Progress;

private:
    QUrl actionUrl(const QString &Action, const QList<QPair<QString, QString>> &Extra, QString &Dts,
                   QString &Chk) const;
    QUrl entryUrl(const QString &Action, const TVadBackupFile &Entry) const;
    bool start(QNetworkReply *Reply, int TimeOut);

    QNetworkAccessManager *net_;
    TBackupStoreConfig config_;
    QPointer<QNetworkReply> reply_;
};
