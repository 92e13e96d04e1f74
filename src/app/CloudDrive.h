#pragma once
// One interface over the cloud drives the backup screen stores archives on:
// list a folder, find or create the program's folder, upload, download and
// delete. Every call is asynchronous over QNetworkAccessManager and ends in
// exactly one completion; a result is Ok only when the status and the payload
// are what the provider answers on success.
#include "app/BackupArchive.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <functional>

class QJsonObject;
class QJsonValue;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The program's folder at the top level of every drive.
inline const QString DriveFolderName = QStringLiteral("DidIriz");

struct TDriveItem {
    QString Id;   // the provider's id (Dropbox: the path in lower case)
    QString Name;
    bool Folder = false;
    qint64 Size = -1;
    bool Valid() const { return !Id.isEmpty(); }
};

// The size a listing gives for an item: a whole number of bytes, as a JSON
// number or as decimal text (Google's form); anything else is unknown (-1).
qint64 DriveItemSize(const QJsonValue &Size);

// NotFound: the folder or file is not there (the screen says "NoPath");
// Failed: a transport error, a time-out, an error status or a bad answer.
enum class TDriveResult { Ok, NotFound, Failed };

// The archives of a drive folder the screen lists: in Restore the files whose
// name ends in ".zip" or ".sqlite", in Import those ending in ".bir" (any
// case), none in the backup modes; only plain names, sorted by name.
QStringList DriveArchiveNames(const QList<TDriveItem> &Items, TBackupType Type);
// The first file whose name equals Name ignoring case, or null.
const TDriveItem *FindDriveFile(const QList<TDriveItem> &Items, const QString &Name);
// The first folder whose name is exactly Name, or null.
const TDriveItem *FindDriveFolder(const QList<TDriveItem> &Items, const QString &Name);

// The addresses a drive talks to; tests aim them at 127.0.0.1.
struct TDriveEndpoints {
    QUrl Api;     // metadata calls
    QUrl Content; // uploads and downloads (Google's upload host, Dropbox's content host)
};

class TCloudDrive : public QObject {
public:
    using TDone = std::function<void(TDriveResult Result)>;
    using TItemDone = std::function<void(TDriveResult Result, const TDriveItem &Item)>;
    using TListDone = std::function<void(TDriveResult Result, const QList<TDriveItem> &Items)>;

    TCloudDrive(QNetworkAccessManager *Net, const TDriveEndpoints &Urls, QObject *Parent = nullptr);
    ~TCloudDrive() override;

    void SetAccessToken(const QString &Token)
    {
        token_ = Token;
        unauthorized_ = false;
    }
    // Whether a request ran into "unauthorized" since the token was set.
    bool Unauthorized() const { return unauthorized_; }

    // The content of Folder; an item without id is the top level.
    virtual void List(const TDriveItem &Folder, const TListDone &Done) = 0;
    // Creates the folder Name at the top level.
    virtual void CreateFolder(const QString &Name, const TItemDone &Done) = 0;
    // Uploads LocalFile under its own name into Folder, replacing a file of that name.
    virtual void Upload(const TDriveItem &Folder, const QString &LocalFile, const TItemDone &Done) = 0;
    // Writes File of Folder to LocalFile, only when the whole body arrived with status 200.
    virtual void Download(const TDriveItem &Folder, const TDriveItem &File, const QString &LocalFile,
                          const TDone &Done) = 0;
    virtual void Remove(const TDriveItem &Folder, const TDriveItem &Item, const TDone &Done) = 0;

    // Lists the top level and takes the first folder named exactly Name;
    // without one creates it and lists the top level again.
    void FindOrCreateFolder(const QString &Name, const TItemDone &Done);
    bool Busy() const;
    // Drops running requests; their completions are not called.
    void Abort();

    // ms: metadata calls, and file transfers without progress.
    int TimeOut = 30000;
    int FileTimeOut = 600000;
    std::function<void(int Percent)> Progress;

protected:
    QNetworkRequest request(const QUrl &Url, bool File = false) const;
    // Runs Reply; Finished gets it once it ended (never after Abort).
    void run(QNetworkReply *Reply, const std::function<void(QNetworkReply *)> &Finished);
    // Ok for one of the success statuses without a transport error; NotFound
    // for Missing statuses; Failed otherwise.
    TDriveResult resultOf(QNetworkReply *Reply, std::initializer_list<int> Ok,
                          std::initializer_list<int> Missing = {404});
    // Sends the body of Reply into LocalFile as it arrives (status 200 only)
    // and commits it when complete; Done gets the result. With FollowBare a
    // redirect is followed once, without the token (a pre-signed address).
    void runDownload(QNetworkReply *Reply, const QString &LocalFile, const TDone &Done, bool FollowBare = false);
    // The answer's JSON object, or false for anything else or an oversized answer.
    static bool jsonOf(QNetworkReply *Reply, QJsonObject &Object);
    // The bytes of the regular file at LocalFile (never through a link at its
    // name), or false when it cannot be read.
    static bool readLocal(const QString &LocalFile, QByteArray &Data);

    QNetworkAccessManager *net_;
    TDriveEndpoints urls_;

private:
    QString token_;
    bool unauthorized_ = false;
    QList<QPointer<QNetworkReply>> running_;
};

// Answers are JSON objects; size cap on metadata answers.
inline constexpr qint64 DriveAnswerMaxBytes = qint64(8) << 20;
