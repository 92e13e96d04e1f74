/*
 * Lists one module's catalogue packages, downloads the ticked ones side by side and unpacks each
 * after checking it. OkButtonAction closes the databases, makes one task per ticked row and
 * returns; the rest runs from the signals of the network replies. A task gathers its body in
 * memory and hands itself to TaskFinished, which installs it and counts down. At zero the
 * databases are reopened, and a short timer tells the result and closes the frame. List rows,
 * Packages and IsHeader share one index, so they have to be filled and cleared together.
 */
#include "script/catalogue/ProgDownloadFrame.h"
#include "core/OutsideDB.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/VadDB.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/ProgramAdditions.h"
#include "foundation/ProgramNames.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "foundation/XML.h"
#include "ui/DialogHooks.h"
#include "ui/UiSettings.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <utility>


// ---- TDownloadTask ----

TDownloadTask::TDownloadTask(TProgDownloadFrame *Parent1, QProgressBar *ProgressBar1, bool IsVadWord1,
                             const TProgPackage &Package1)
    : Parent(Parent1), Package(Package1), URL(Package1.URL), IsVadWord(IsVadWord1), ProgressBar(ProgressBar1)
{
}

TDownloadTask::~TDownloadTask()
{
    // The reply's signals capture this task, and abort() emits finished at once. The connections
    // are cut first, or a task being destroyed would still report to its parent.
    if (Client) {
        QObject::disconnect(Client, nullptr, nullptr, nullptr);
        Client->abort();
        Client->deleteLater();
    }
}

void TDownloadTask::Start(QNetworkAccessManager &Nam)
{
    QNetworkRequest req{QUrl(URL)};
    req.setTransferTimeout(Parent->DownloadTimeOut);
    // Redirects may not leave https.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    Client = Nam.get(req);
    QNetworkReply *r = Client;
    // The reply is the context object of the three connections, so they end with it; the
    // destructor covers the case where the task goes first.
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [this](qint64 a, qint64 b) { OnReceiveData(a, b); });
    QObject::connect(r, &QNetworkReply::readyRead, r, [this, r] {
        Stream += r->readAll();
        // The cap is tested after appending, so a body of exactly the limit passes: by default 512
        // << 20, or 536870912 bytes. Error is set before abort(), which runs OnRequestCompleted at
        // once, and that keeps a reason already given.
        if (Stream.size() > Parent->MaxDownloadBytes) {
            Error = QStringLiteral("too large");
            r->abort();
        }
    });
    QObject::connect(r, &QNetworkReply::finished, r, [this] { OnRequestCompleted(); });
}

void TDownloadTask::Abort()
{
    // A reason set earlier stays; "cancelled" also makes Install refuse whatever part of the body
    // has arrived.
    if (Error.isEmpty())
        Error = QStringLiteral("cancelled");
    if (Client && !Client->isFinished())
        Client->abort();
    // The abort above normally completes the task through the finished signal. A task without a
    // running reply is completed here, so it is counted off in either case.
    if (!Finished)
        OnRequestCompleted();
}

void TDownloadTask::OnReceiveData(qint64 Received, qint64 Total)
{
    // An unknown size comes as -1 and leaves the bar alone. The tasks share one bar, so it shows
    // the figures of whichever reported last.
    if (Total > 0 && ProgressBar) {
        // QProgressBar counts in int: a total of 3000000000 bytes is shown as 2147483647.
        ProgressBar->setMaximum(int(qMin<qint64>(Total, INT_MAX)));
        ProgressBar->setValue(int(qMin<qint64>(Received, INT_MAX)));
    }
}

void TDownloadTask::OnRequestCompleted()
{
    // Both the finished signal and Abort lead here; the flag keeps a task from being installed and
    // counted twice.
    if (Finished)
        return;
    Finished = true;
    if (Client) {
        // An aborted reply is already closed. From an open one, bytes still unread since the last
        // readyRead are added before the length is compared.
        if (Client->isOpen())
            Stream += Client->readAll();
        const QVariant st = Client->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant length = Client->header(QNetworkRequest::ContentLengthHeader);
        if (Error.isEmpty()) {
            // The HTTP status is tested before the network error, so a missing file reads "HTTP
            // 404" and not Qt's longer text. Only a body shorter than the announced length counts
            // as cut short: 900 of 1000 bytes fails.
            if (st.isValid() && (st.toInt() < 200 || st.toInt() > 299))
                Error = QStringLiteral("HTTP ") + st.toString();
            else if (Client->error() != QNetworkReply::NoError)
                Error = Client->errorString();
            else if (!st.isValid())
                Error = QStringLiteral("no reply");
            else if (length.isValid() && length.toLongLong() > Stream.size())
                Error = QStringLiteral("download cut short: %1 of %2 bytes").arg(Stream.size()).arg(length.toLongLong());
        }
        // This may run inside the reply's own signal, so the reply is deleted later from the event
        // loop. Clearing Client keeps the destructor from aborting it again.
        Client->deleteLater();
        Client = nullptr;
    } else if (Error.isEmpty()) {
        Error = QStringLiteral("no reply");
    }
    // This has to come last: Install looks at Error first and then at Stream, and both are final
    // by now.
    Parent->TaskFinished(this);
}

// ---- TProgDownloadFrame ----

TProgDownloadFrame::TProgDownloadFrame(TDidIriz *Root) : TVadToolFrame(TFrameShowType::Margin, 500, 700), FRoot(Root)
{
    setObjectName(QStringLiteral("ProgDownloadFrame"));
    FrameShowData.SetMargin(0.05f);
    CaptionLabel->setText(QStringLiteral("命理套件下載"));
    ProgListView = new QListWidget(ClientLayout);
    ProgListView->setObjectName(QStringLiteral("ProgListView"));
    ProgressBar1 = new QProgressBar(ClientLayout);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ClientBox->addWidget(ProgListView, 1);
    ClientBox->addWidget(ProgressBar1);
    QWidget *bar = AddBottomBar("BottomToolBar");
    auto *box = new QHBoxLayout(bar);
    SelAllSB = new QPushButton(QStringLiteral("全選"), bar);
    SelAllSB->setObjectName(QStringLiteral("SelAllSB"));
    UnSelAllSB = new QPushButton(QStringLiteral("全消"), bar);
    UnSelAllSB->setObjectName(QStringLiteral("UnSelAllSB"));
    DelSB = new QPushButton(QStringLiteral("刪除"), bar);
    DelSB->setObjectName(QStringLiteral("DelSB"));
    box->addWidget(SelAllSB);
    box->addWidget(UnSelAllSB);
    box->addStretch(1);
    box->addWidget(DelSB);
    // The button's existing connections to this frame are dropped, so that a click runs
    // CancelButtonAction alone and can stop running downloads before anything closes.
    QObject::disconnect(CancelButton, nullptr, this, nullptr);
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonAction(); });
    QObject::connect(SelAllSB, &QPushButton::clicked, this, [this] { SelAllSBClick(); });
    QObject::connect(UnSelAllSB, &QPushButton::clicked, this, [this] { UnSelAllSBClick(); });
    QObject::connect(DelSB, &QPushButton::clicked, this, [this] { DelSBClick(); });
    if (UiSettings.IsStyleLight) {
        QPalette p = ProgListView->palette();
        p.setColor(QPalette::Text, QColor::fromRgba(0xFF008000));
        ProgListView->setPalette(p);
    }
    FNam = new QNetworkAccessManager(this);
    if (VadLang)
        VadLang->Translate(this);
}

TProgDownloadFrame::~TProgDownloadFrame()
{
    // The tasks go before the members and child objects they use. Databases still closed by an
    // unfinished download are reopened, so that they don't stay shut after the frame is gone.
    DownloadList.clear();
    if (FDBClosed)
        openDB();
}

int TProgDownloadFrame::NowModule() const
{
    // A module set by the caller wins, 0 included; only a negative value asks the root object, and
    // without one the module is 0.
    if (Module >= 0)
        return Module;
    TDidIriz *r = FRoot ? FRoot : DidIriz1;
    return r ? r->NowDidIriz : 0;
}

void TProgDownloadFrame::closeDB()
{
    // The flag notes that a reopening is owed. Close and the destructor test it, so it is set
    // whichever way the databases are closed.
    FDBClosed = true;
    if (CloseDB) {
        CloseDB();
        return;
    }
    TDidIriz *r = FRoot ? FRoot : DidIriz1;
    if (r && r->VadDB)
        r->VadDB->CloseDB();
}

void TProgDownloadFrame::openDB()
{
    FDBClosed = false;
    if (OpenDB) {
        OpenDB();
        return;
    }
    TDidIriz *r = FRoot ? FRoot : DidIriz1;
    if (r && r->VadDB)
        r->VadDB->OpenDB();
}

void TProgDownloadFrame::message(const QString &Text)
{
    LastMessage = Text;
    PlatformShowMessage(this, Text);
}

void TProgDownloadFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    FClosing = false;
    ShowCommon(Caption, DoClose1);
    AniIndicatorHide();
    // Tasks of an earlier showing are dropped before the counts they would change are set back to
    // zero.
    DownloadList.clear();
    DownloadCount = 0;
    DownloadCount_ = 0;
    InstalledCount = 0;
    FailedNames.clear();
    LastMessage.clear();
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(0);
    // This comes after LastMessage is cleared, because listing the catalogue can itself show a
    // message.
    InitProgDir();
}

void TProgDownloadFrame::Close()
{
    // Set first, since the aborts below can run down the count and start the timer for NowClose,
    // which then sees the flag and does nothing.
    FClosing = true;
    AniIndicatorHide();
    for (auto &t : DownloadList)
        if (!t->Finished)
            t->Abort();
    DownloadList.clear();
    // The last abort has already reopened the databases through TaskFinished; the flag prevents
    // opening them a second time.
    if (FDBClosed)
        openDB();
    TVadToolFrame::Close();
}

bool TProgDownloadFrame::ItemChecked(int Row) const
{
    QListWidgetItem *it = ProgListView->item(Row);
    // A row outside the lists counts as a header, so it is never ticked and needs no range check
    // by the caller.
    return it && !IsHeader.value(Row, true) && it->checkState() == Qt::Checked;
}

void TProgDownloadFrame::SetItemChecked(int Row, bool On)
{
    if (QListWidgetItem *it = ProgListView->item(Row); it && !IsHeader.value(Row, true))
        it->setCheckState(On ? Qt::Checked : Qt::Unchecked);
}

QString TProgDownloadFrame::ItemDetail(int Row) const
{
    QListWidgetItem *it = ProgListView->item(Row);
    return it ? it->data(Qt::UserRole + 2).toString() : QString();
}

void TProgDownloadFrame::InitProgDir()
{
    ProgListView->clear();
    Packages.clear();
    IsHeader.clear();
    TVadXMLDocument xml;
    const QString url = ProgCatalogueURL();
    // A missing address and a failed download end the same way: the message is shown and the list
    // stays empty.
    if (url.isEmpty() || !DownloadFileToXML(url, xml)) {
        message(Translate(QStringLiteral("TimeOut")));
        return;
    }
    const QString code = ProgLangCode();
    // Each section gives a bold header row and then its packages. A section with two packages
    // takes rows 0 to 2, and the next header is row 3.
    for (const TProgSection &sec : ReadProgCatalogue(xml.Root(), DidIrizIDa(NowModule()))) {
        auto *h = new QListWidgetItem(sec.Name);
        h->setFlags(Qt::ItemIsEnabled);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        ProgListView->addItem(h);
        // The empty package keeps the index in step, so that Packages[row] fits the list row
        // without an offset.
        Packages << TProgPackage();
        IsHeader << true;
        for (const TProgPackage &p : sec.Progs) {
            QString note;
            bool check;
            // What is ticked at the start: the word base never, a package whose marker file exists
            // no longer, any other package yes.
            if (p.IsVadWord) {
                check = false;
                note = VadFormat(QStringLiteral("（v%s）"), {p.Ver});
            } else if (QFileInfo::exists(ProgMarkerPath(code, p.File))) {
                check = false;
                note = VadFormat(QStringLiteral("（%s v%s）"), {Translate(QStringLiteral("Installed")), p.Ver});
            } else {
                check = true;
                note = VadFormat(QStringLiteral("（v%s）"), {p.Ver});
            }
            auto *it = new QListWidgetItem(p.Name + QStringLiteral("\n") + note);
            it->setData(Qt::UserRole + 1, p.Name);
            // The note is also stored by itself, so that ItemDetail can return it without taking
            // the two-line text apart.
            it->setData(Qt::UserRole + 2, note);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            it->setCheckState(check ? Qt::Checked : Qt::Unchecked);
            ProgListView->addItem(it);
            Packages << p;
            IsHeader << false;
        }
    }
    if (ProgListView->count() == 0)
        message(Translate(QStringLiteral("NoProg")));
}

QString TProgDownloadFrame::scriptsRefused() const
{
    // Only the program folder's owner adds scripts to it or deletes them there,
    // refused before anything is fetched; the word base goes to the user's own
    // documents folder.
    for (int row = 0; row < ProgListView->count(); ++row)
        if (ItemChecked(row) && !Packages[row].IsVadWord)
            return AdditionRefusedWords(ProgPath, TAddition::Scripts);
    return QString();
}

void TProgDownloadFrame::OkButtonAction()
{
    // DownloadCount goes back to zero only in ShowFrame, so after a successful start a second
    // press does nothing until the frame is shown again.
    if (DownloadCount != 0)
        return;
    if (const QString refused = scriptsRefused(); !refused.isEmpty()) {
        message(refused);
        return;
    }
    AniIndicatorShow();
    // Closed before the first task starts, as an archive may replace the word database file. A
    // refusal above returns with the databases untouched.
    closeDB();
    for (int row = 0; row < ProgListView->count(); ++row) {
        if (!ItemChecked(row))
            continue;
        const TProgPackage &p = Packages[row];
        DownloadList.push_back(std::make_unique<TDownloadTask>(this, ProgressBar1, p.IsVadWord, p));
        // DownloadCount remembers that a start took place; DownloadCount_ is taken down by
        // TaskFinished. Replies finish from the event loop, so the whole batch is counted before
        // the first one can end.
        ++DownloadCount;
        ++DownloadCount_;
        DownloadList.back()->Start(*FNam);
    }
    if (DownloadCount > 0) {
        // The result is set when the downloads start, not when they succeed, so a caller that
        // rereads its folders on mrOk does so even after failures.
        ModalResult = mrOk;
        return;
    }
    // Nothing was ticked: the closing and the indicator are undone, and the frame stays open for
    // another choice.
    openDB();
    AniIndicatorHide();
    message(Translate(QStringLiteral("NoChk")));
}

bool TProgDownloadFrame::Install(TDownloadTask &T)
{
    if (!T.Error.isEmpty())
        return false;
    // The form is tested before the checksum, so an error page sent in place of the archive is
    // named as such and not as a mismatch.
    if (!IsZipData(T.Stream)) {
        T.Error = QStringLiteral("not a ZIP archive");
        return false;
    }
    if (!ProgSha256Ok(T.Stream, T.Package.Sha256)) {
        T.Error = QStringLiteral("SHA-256 mismatch");
        return false;
    }
    // Unpacked from the bytes just checked: a file in tmp/, which others may
    // write, could be another one by the time it was opened again.
    const QByteArray zip = std::exchange(T.Stream, QByteArray());
    bool ok;
    if (T.IsVadWord) {
        // Only the word database may come in, at the top of the documents
        // folder; the unpack puts the old one back when the new one fails.
        const auto accept = [](const QString &Rel) {
            // "VadWord.sqlite" and "vadword2.SQLITE" pass; "sub/VadWord.sqlite" and "VadWord.txt"
            // do not.
            return !Rel.contains(u'/') && Rel.startsWith(QLatin1String("VadWord"), Qt::CaseInsensitive) &&
                   Rel.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive);
        };
        // The word base comes in only as one: its table and at least one word.
        const auto isWordBase = [&T](const QString &Stage, QString &Why) {
            const TOutsideCheck r = CheckOutsideDB(QDir(Stage).filePath(ProgramFileName(TProgramName::WordBase)),
                                                   TOutsideKind::WordBase, QDeadlineTimer(OutsideDBTimeLimitMs), Why);
            // The closing message shows Note but not Error, so the user learns of a bad word base
            // through this text.
            if (r != TOutsideCheck::Ok)
                T.Note = Translate(QStringLiteral("WordBaseBad"));
            return r == TOutsideCheck::Ok;
        };
        ok = ProgUnzip(zip, DocFolder(), T.Error, accept, ProgUnzipLimits, isWordBase);
    } else {
        ok = ProgUnzip(zip, ProgPath, T.Error);
    }
    return ok;
}

void TProgDownloadFrame::TaskFinished(TDownloadTask *Task)
{
    // The install runs right here, inside the completion of the download. With three tasks and one
    // failure, InstalledCount ends at 2, FailedNames holds one name and DownloadCount_ falls from
    // 3 to 0.
    Task->Installed = Install(*Task);
    if (Task->Installed)
        ++InstalledCount;
    else
        FailedNames << Task->Package.Name;
    --DownloadCount_;
    if (DownloadCount_ == 0) {
        openDB();
        // NowClose empties DownloadList, which would destroy the task whose method is still
        // running, so it waits for the event loop. With this frame as context, the timer is
        // dropped if the frame is deleted first.
        QTimer::singleShot(100, this, [this] { NowClose(); });
    }
}

void TProgDownloadFrame::NowClose()
{
    // The frame may have been closed or detached during the 100 ms.
    if (FClosing || !IsAttached())
        return;
    QString text = VadFormat(Translate(QStringLiteral("ProgAdd")), {InstalledCount});
    if (!FailedNames.isEmpty())
        text += QStringLiteral("\r\n") + Translate(QStringLiteral("Error")) + QStringLiteral(": ") +
                FailedNames.join(QStringLiteral(", "));
    // The notes live in the tasks, so they are gathered before Close clears the list.
    for (const auto &t : DownloadList)
        if (!t->Note.isEmpty())
            text += QStringLiteral("\r\n") + t->Note;
    message(text);
    Close();
}

void TProgDownloadFrame::CancelButtonAction()
{
    // The last abort brings the count to zero, and TaskFinished then starts the usual closing.
    // Packages installed before the cancel stay installed and are still counted.
    if (DownloadCount_ > 0) {
        // Running downloads end as failures; the closing message follows.
        for (auto &t : DownloadList)
            if (!t->Finished)
                t->Abort();
        return;
    }
    ModalResult = mrCancel;
    Close();
}

void TProgDownloadFrame::SelAllSBClick()
{
    for (int i = 0; i < ProgListView->count(); ++i)
        SetItemChecked(i, true);
}

void TProgDownloadFrame::UnSelAllSBClick()
{
    for (int i = 0; i < ProgListView->count(); ++i)
        SetItemChecked(i, false);
}

void TProgDownloadFrame::DelSBClick()
{
    // Markers are not touched while downloads run, since an install may be writing to the same
    // folders.
    if (DownloadCount_ > 0)
        return;
    if (const QString refused = scriptsRefused(); !refused.isEmpty()) {
        message(refused);
        return;
    }
    int count = 0;
    for (int i = 0; i < ProgListView->count(); ++i)
        if (ItemChecked(i))
            ++count;
    // On a refusal the frame stays open with its ticks unchanged.
    if (!PlatformConfirm(this, VadFormat(Translate(QStringLiteral("ProgSelDelDlg")), {count}))) {
        ModalResult = mrCancel;
        return;
    }
    const QString code = ProgLangCode();
    for (int i = 0; i < ProgListView->count(); ++i) {
        if (!ItemChecked(i))
            continue;
        // Only a marker inside the language folder is ever removed.
        const QString marker = ProgMarkerPath(code, Packages[i].File);
        if (!marker.isEmpty() && QFileInfo(marker).isFile())
            QFile::remove(marker);
    }
    ModalResult = mrOk;
    Close();
}
