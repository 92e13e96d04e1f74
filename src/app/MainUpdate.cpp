// The main window's own work after the start: the update check and the saving
// of an offered update, the backup reminder and the birthday reminder.
#include "app/MainUpdate.h"

#include "app/MainForm.h"
#include "calendar/DateFunc.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/VadFormat.h"
#include "ui/FuncVer.h"
#include "ui/MessageBoxFrame.h"
#include "ui/Toast.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtCore/QVersionNumber>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressBar>
#include <cmath>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
// Reminder interval in days by SysOp.BackupRemind; 0 is off.
constexpr int kBackupRemindDay[4] = {-1, 7, 3, 1};

QString serviceURL(const QString &Path) { return VadNetConfig().Scheme + QStringLiteral("://") + GetVYRURL_OK() + Path; }

// Platform day number (1899-12-30 = 0) of a local date-time, with its fraction.
double platformDay(const QDateTime &T)
{
    // Whole days plus the part of the day gone: noon on 1900-01-01 is 2 + 0.5 = 2.5.
    return double(QDate(1899, 12, 30).daysTo(T.date())) + double(T.time().msecsSinceStartOfDay()) / 86400000.0;
}
} // namespace

// Lines may come in any order, and unknown names are passed over. When a name repeats, the last
// one counts; a bad version leaves the earlier one in place, whereas a bad size or digest resets
// its field.
TUpdateOffer ParseUpdateInfo(const QStringList &Lines, const QString &Platform)
{
    TUpdateOffer o;
    // One to four groups of digits, so "5.12.3" passes and "5.12b" does not. Nine digits at most
    // keep each group within a 32-bit int.
    static const QRegularExpression versionRe(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    for (const QString &line : Lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Drops lines with no "=" or with nothing before it. The split is at the first "=", so a
        // URL with "=" in its query stays whole.
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (name == Platform) {
            if (versionRe.match(value).hasMatch())
                o.Version = value;
        } else if (name == Platform + QStringLiteral(".URL")) {
            // Taken as it stands; DownloadUpdate checks it before use.
            o.URL = value;
        } else if (name == Platform + QStringLiteral(".Size")) {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            o.Size = ok && n > 0 ? n : -1;
        } else if (name == Platform + QStringLiteral(".Sha256")) {
            const QByteArray h = QByteArray::fromHex(value.toLatin1());
            // fromHex() skips characters that are not hex digits, so the length alone proves
            // little. Turning the bytes back into text and comparing accepts exactly 64 hex
            // digits, in either case.
            o.Sha256 = h.size() == 32 && h.toHex() == value.toLower().toLatin1() ? h : QByteArray();
        }
    }
    // URL, size and digest mean nothing without a version, so they are dropped with it.
    if (o.Version.isEmpty())
        return {};
    return o;
}

void TMainForm::CheckUpdate()
{
    // Without a configured host the program asks nobody.
    if (!MakerHostConfigured())
        return;
    // The download may outlast the window. The task therefore holds a guarded pointer, posts its
    // answer to qApp, which does not depend on the form, and looks at the pointer only on the main
    // thread, where the form lives.
    QPointer<TMainForm> self(this);
    NetworkTasks().start([self] {
        QStringList lines;
        bool ok = false;
        if (IsOnline())
            ok = DownloadFileToList(serviceURL(URLData[udUpdateInf]), lines);
        // The answer is read on the main thread only.
        QMetaObject::invokeMethod(
            qApp,
            [self, ok, lines] {
                if (self)
                    self->CheckUpdateEnd(ok, lines);
            },
            Qt::QueuedConnection);
    });
}

// Receives the answer of CheckUpdate. Failed checks are counted as well, but stay silent.
void TMainForm::CheckUpdateEnd(bool Ok, const QStringList &Lines)
{
    ++UpdateChecksDone;
    if (!Ok)
        return;
    const TUpdateOffer offer = ParseUpdateInfo(Lines, QString::fromLatin1(VadID[size_t(VadPlatformIndex())]));
    if (offer.Version.isEmpty() || DidIriz1->SysOp->TodayAgree() || CompareVersion(RunningVersion, offer.Version) >= 0)
        return;
    // Kept in members because the dialog is given only the version; DownloadUpdate reads the rest
    // later.
    UpdateVersion = offer.Version;
    UpdateURL = offer.URL;
    UpdateSize = offer.Size;
    UpdateSha256 = offer.Sha256;
    // The offer waits for the lock.
    if (!PasswordOk) {
        // FirstRegDownload shows the offer once the lock has been passed.
        UpdateOfferPending = true;
        return;
    }
    MessageDlgFrameShow(11, UpdateVersion);
}

// Fetches the offered file into DownloadPath. The writer is opened first, then readyRead feeds
// both file and digest, and the finished handler decides whether the file gets its name.
void TMainForm::DownloadUpdate()
{
    // A set UpdateReply means a download is running; the finished handler clears it, which allows
    // the next one.
    if (UpdateReply)
        return;
    const QUrl url(UpdateURL);
    const QString scheme = url.scheme().toLower();
    const bool webURL = url.isValid() && !url.host().isEmpty() &&
                        (scheme == QLatin1String("https") || scheme == VadNetConfig().Scheme.toLower());
    // Only the last part of the path is used, so the file lands directly in DownloadPath:
    // "/a/b.zip" gives "b.zip". The leading-dot test below also refuses "..".
    const QString name = QFileInfo(url.path()).fileName();
    // Without a file named with its digest, the download page instead.
    if (!webURL || UpdateSha256.size() != 32 || name.isEmpty() || name.startsWith(QLatin1Char('.')) ||
        DownloadPath.isEmpty()) {
        // Cuts the setup path after its last slash, leaving the folder: "/a/b.htm" becomes "/a/".
        const QString page = URLData[udSetup].left(URLData[udSetup].lastIndexOf(QLatin1Char('/')) + 1);
        if (OpenURL)
            OpenURL(serviceURL(page));
        return;
    }
    UpdateFile = DownloadPath + name;
    // Through the one writer: the file takes the name only whole.
    auto file = std::make_unique<TVadFileWriter>(FolderOfPath(UpdateFile), NameOfPath(UpdateFile));
    // Opened before the request, so a folder that cannot be written ends here without any traffic.
    if (!file->Open()) {
        UpdateFile.clear();
        MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), 140);
        return;
    }
    UpdateFileStream = std::move(file);
    VadToast(Translate(QStringLiteral("DownloadUpdate")), TTextAlign::Center, {}, {}, 20, ToastNoteColor, 0xFFFFFFFF,
             true, false, this);
    // A range of 0 to 0 makes Qt show a bar without a percentage, for an unknown size. A size
    // beyond int is clamped.
    DownloadProgressBar->setRange(0, UpdateSize > 0 ? int(qMin<qint64>(UpdateSize, INT_MAX)) : 0);
    DownloadProgressBar->setValue(0);
    DownloadProgressBar->setGeometry(20, height() - 40, width() - 40, 20);
    DownloadProgressBar->raise();
    DownloadProgressBar->show();

    if (!UpdateNet)
        UpdateNet = new QNetworkAccessManager(this);
    QNetworkRequest req(url);
    // Redirects are followed, but not from https down to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(VadNetConfig().LongTimeOut);
    UpdateReply = UpdateNet->get(req);
    // Shared, because the handlers use the digest and the byte count long after this method has
    // returned.
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    auto written = std::make_shared<qint64>(0);
    // The announced size is the limit; without one the general file limit applies.
    const qint64 cap = UpdateSize > 0 ? UpdateSize : VadNetConfig().FileMaxBytes;
    QNetworkReply *reply = UpdateReply;
    QObject::connect(reply, &QNetworkReply::readyRead, this, [this, reply, hash, written, cap] {
        const QByteArray part = reply->readAll();
        // Tested for each part before it is written, so the text of an error page does not reach
        // the file. With a cap of 1000 and 900 bytes written, a part of 200 aborts.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only a whole, expected body is kept.
        if (status != 200 || *written + part.size() > cap) {
            reply->abort();
            return;
        }
        hash->addData(part);
        *written += part.size();
        if (UpdateFileStream && !UpdateFileStream->Write(part))
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 Received, qint64) {
        if (DownloadProgressBar->maximum() > 0)
            DownloadProgressBar->setValue(int(qMin<qint64>(Received, DownloadProgressBar->maximum())));
    });
    // Successful, failed and aborted downloads all end here, so the cleanup stands in one place.
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, hash, written] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A size of -1 skips the length test, but the digest is compared in every case. Commit()
        // stands behind the && and runs only when all the tests have passed.
        bool ok = reply->error() == QNetworkReply::NoError && status == 200 &&
                  (UpdateSize < 0 || *written == UpdateSize) && hash->result() == UpdateSha256;
        ok = ok && UpdateFileStream->Commit();
        // Anything but a commit leaves the name as it was.
        UpdateFileStream.reset();
        // The reply is still sending its signal, so it must not be deleted directly.
        reply->deleteLater();
        UpdateReply = nullptr;
        DownloadProgressBar->hide();
        ++UpdateDownloadsDone;
        // The file is never run: the user installs it.
        if (ok)
            MessageBoxFrameShow(VadFormat(Translate(QStringLiteral("UpdateSaved")), {UpdateFile}), 140);
        else
            MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), 140);
    });
}

// Shows an update offer that waited for the lock, then looks at whether a backup is due.
void TMainForm::FirstRegDownload()
{
    // Nothing is offered over the lock.
    if (!PasswordOk)
        return;
    RemindersStarted = true;
    // The flag is cleared before the dialog opens, so a later call does not repeat the offer.
    if (UpdateOfferPending) {
        UpdateOfferPending = false;
        MessageDlgFrameShow(11, UpdateVersion);
    }
    const TSysOp &op = *DidIriz1->SysOp;
    // The range test also keeps the index into kBackupRemindDay valid. Without a recorded change
    // to the records there is nothing to remind of.
    if (op.BackupRemind < 1 || op.BackupRemind > 3 || ShowBackupMsg || !op.LastBirModify)
        return;
    // The records' time as the held folder has them, a link not followed. Not
    // opened: closing a second descriptor would drop SQLite's locks on them.
    struct stat db {};
    if (::fstatat(DocFolder().Fd(), ProgramFileName(TProgramName::Records).toLatin1().constData(), &db, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(db.st_mode))
        return;
    const QDateTime changed = QDateTime::fromMSecsSinceEpoch(qint64(db.st_mtim.tv_sec) * 1000 + db.st_mtim.tv_nsec / 1000000);
    const int interval = kBackupRemindDay[op.BackupRemind];
    // Whole days between the last change and the last backup, in either direction. With a 7-day
    // interval, 7.25 is cut to 7 and reminds; 6.9 is cut to 6 and does not.
    const double days = std::abs(std::trunc(platformDay(changed) - op.LastBackupDate));
    if (days < interval)
        return;
    // Considered once per run; local backups need no network.
    ShowBackupMsg = true;
    if (!BackupRemindFrame)
        BackupRemindFrame = new TMessageDlgFrame;
    BackupRemindFrame->ShowFrame(VadFormat(Translate(QStringLiteral("BackupRemind")), {interval}),
                                 [this](TVadFrame *Sender) { BackupRemindClose(Sender); },
                                 TMsgDlgButtons(TMsgDlgBtn::mbYes) | TMsgDlgBtn::mbNo, op.FontScale * 140);
}

// Only Yes opens the backup screen; any other answer just closes the reminder.
void TMainForm::BackupRemindClose(TVadFrame *)
{
    BackupRemindFrame->DetachLater();
    if (BackupRemindFrame->ModalResult == mrYes)
        BackupFrameShow(TBackupType::Backup);
}

void TMainForm::BirRemindTimerTimer()
{
    // Stopped first, so the check runs once; it is started again only while the lock is still
    // closed.
    BirRemindTimer->stop();
    // Waits for the lock.
    if (!PasswordOk) {
        BirRemindTimer->start();
        return;
    }
    if (!DidIriz1->VadDB)
        return;
    const TSysOp &op = *DidIriz1->SysOp;
    // The program's day number of today (1899-12-30 = 693595).
    const int today = YearDays(double(Now().date().toJulianDay() - 1721424));
    // FindYearDays is both the span handed to the query and the number named in the message.
    const int count = DidIriz1->VadDB->YearDaysCount(TVadDB::YearDaysCountSQL(op.FindYearDays, today));
    if (count > 0)
        MessageBoxFrameShow(VadFormat(Translate(QStringLiteral("BirRemind")), {op.FindYearDays, count}), 140);
}
