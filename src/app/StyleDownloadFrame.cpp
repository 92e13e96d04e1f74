/*
 * Shows the interface styles a server offers, with preview pictures, and installs, applies or
 * removes the chosen one. ShowFrame starts the list request, its answer goes through
 * ParseStyleList to fillList, and each preview then arrives on its own. OkButtonAction applies a
 * style already on disk at once; otherwise it downloads the package, and packageArrived installs
 * and applies it. The list rows, Items and PreviewBMP share one index and have to be rebuilt
 * together. Replies come back through the event loop, so listReply_, packageReply_ and generation_
 * tell which request still counts.
 */
#include "app/StyleDownloadFrame.h"

#include "app/BackupStore.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/ProgramAdditions.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "ui/DialogHooks.h"
#include "ui/GraphicsHelper.h"
#include "ui/MessageBoxFrame.h"
#include "ui/StylesHelper.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>

namespace {
// Whole units, rounded down: 1536 gives 1 KB, and 1048575 gives 1023 KB because it is one byte
// short of a megabyte.
QString styleByteSize(qint64 Size)
{
    if (Size < 1024)
        return QString::number(Size) + QStringLiteral(" bytes");
    if (Size < 1024 * 1024)
        return QString::number(Size / 1024) + QStringLiteral(" KB");
    if (Size < qint64(1024) * 1024 * 1024)
        return QString::number(Size / (1024 * 1024)) + QStringLiteral(" MB");
    return QString::number(Size / (qint64(1024) * 1024 * 1024)) + QStringLiteral(" GB");
}

QNetworkRequest styleRequest(const QUrl &Url, int TimeOut)
{
    QNetworkRequest req(Url);
    req.setTransferTimeout(TimeOut);
    // Redirects are not followed, so the address that passed BackupStoreUrlAllowed is the only one
    // contacted; a 302 ends as the reply itself and ok200 turns it down.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return req;
}

bool ok200(QNetworkReply *R)
{
    // NoError alone is not enough: an unfollowed redirect also ends without an error.
    return R->error() == QNetworkReply::NoError &&
           R->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}
} // namespace

TStyleDownloadFrame::TStyleDownloadFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("StyleDownloadFrame"));
    SetCaption(QStringLiteral("介面樣式下載"));
    net_ = new QNetworkAccessManager(this);

    MainLayout = new QWidget(ClientLayout);
    MainLayout->setObjectName(QStringLiteral("MainLayout"));
    auto *box = new QVBoxLayout(MainLayout);
    box->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, MainLayout);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    box->addWidget(Splitter1);
    StyleListView = new QListWidget(Splitter1);
    StyleListView->setObjectName(QStringLiteral("StyleListView"));
    PreviewLayout = new QWidget(Splitter1);
    PreviewLayout->setObjectName(QStringLiteral("PreviewLayout"));
    PreviewLayout->setStyleSheet(QStringLiteral("#PreviewLayout{background:#CFFFC5;}"));
    PreviewLayout->setAttribute(Qt::WA_StyledBackground);
    auto *previewBox = new QVBoxLayout(PreviewLayout);
    auto *previewLabel = new QLabel(QStringLiteral("樣式預覽"), PreviewLayout);
    previewLabel->setObjectName(QStringLiteral("PreviewLabel"));
    previewBox->addWidget(previewLabel);
    PreviewImage = new QLabel(PreviewLayout);
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    PreviewImage->setAlignment(Qt::AlignCenter);
    PreviewImage->setMinimumSize(60, 60);
    previewBox->addWidget(PreviewImage, 1);
    ClientBox->addWidget(MainLayout, 1);
    MainLayout->installEventFilter(this);

    ProgressBar1 = new QProgressBar(ClientLayout);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ClientBox->addWidget(ProgressBar1);
    QWidget *bar = AddBottomBar("ToolBar");
    auto *barBox = new QHBoxLayout(bar);
    DelSB = new QPushButton(QStringLiteral("解除安裝"), bar);
    DelSB->setObjectName(QStringLiteral("DelSB"));
    barBox->addWidget(DelSB);
    barBox->addStretch(1);

    QObject::connect(StyleListView, &QListWidget::currentRowChanged, this, [this] {
        // fillList moves the current row while Items and PreviewBMP are half built; nowEdit_ keeps
        // the preview still until it is done.
        if (!nowEdit_)
            showPreview();
    });
    QObject::connect(DelSB, &QPushButton::clicked, this, [this] { DelSBClick(); });
    if (VadLang)
        VadLang->Translate(this);
}

TStyleDownloadFrame::~TStyleDownloadFrame()
{
    // net_ and its replies are deleted by the QObject base, after this class's own members are
    // gone; a finished signal at that point must not reach the handlers.
    for (QNetworkReply *r : net_->findChildren<QNetworkReply *>())
        r->disconnect(this);
}

QUrl TStyleDownloadFrame::StyleListUrl()
{
    const QString host = GetVYRURL_OK();
    if (host.isEmpty())
        return {};
    return QUrl(VadNetConfig().Scheme + QStringLiteral("://") + host + URLData[udStyleList]);
}

void TStyleDownloadFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    AttachToHost();
    ModalResult = mrCancel;
    IsClose = false;
    Installed = false;
    if (!Caption.isEmpty())
        SetCaption(Caption);
    InstallKeys(DoClose1);
    FinishShow();
    AniIndicatorHide();
    // A list address set beforehand is kept; one that came out empty is worked out again at the
    // next showing.
    if (ListUrl.isEmpty())
        ListUrl = StyleListUrl();
    InitStyleDir();
}

void TStyleDownloadFrame::InitStyleDir()
{
    if (QNetworkReply *old = listReply_.data()) {
        // abort() emits finished at once, so the reply is forgotten and disconnected first;
        // otherwise its handler would report a time-out for a request that was merely replaced.
        listReply_.clear();
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    if (!BackupStoreUrlAllowed(ListUrl)) {
        MessageBoxFrameShow(Translate(QStringLiteral("TimeOut")), false);
        return;
    }
    QNetworkReply *r = net_->get(styleRequest(ListUrl, TimeOut));
    listReply_ = r;
    QObject::connect(r, &QNetworkReply::finished, this, [this, r] {
        r->deleteLater();
        if (listReply_ == r)
            listReply_.clear();
        QList<TStyleItem> list;
        // At most 1 MiB (1 << 20 = 1048576 bytes) of the answer is read, whatever the server
        // sends.
        if (!ok200(r) || !ParseStyleList(r->read(qint64(1) << 20), list)) {
            MessageBoxFrameShow(Translate(QStringLiteral("TimeOut")), false);
            return;
        }
        fillList(list);
    });
}

QString TStyleDownloadFrame::itemDetail(const TStyleItem &Item) const
{
    QString detail = styleByteSize(Item.Size);
    // The name comes from the server's list, so it has to be a plain one before it is joined to
    // StylePath.
    if (IsPlainStyleName(Item.File) && QFileInfo::exists(StylePath + StyleFileName(Item.File)))
        detail = QStringLiteral("（") + Translate(QStringLiteral("Installed")) + QStringLiteral("）") + detail;
    return detail;
}

void TStyleDownloadFrame::fillList(const QList<TStyleItem> &List)
{
    nowEdit_ = true;
    // Previews still on their way for the old list carry the old number and are dropped when they
    // arrive, as their slots now mean other styles.
    ++generation_;
    StyleListView->clear();
    Items.clear();
    PreviewBMP.clear();
    PreviewImage->clear();
    const QString current = DidIriz1 ? DidIriz1->SysOp->StyleFile : QString();
    for (const TStyleItem &s : List) {
        const int slot = int(Items.size());
        Items << s;
        // An empty picture holds the place, so that slot fits PreviewBMP before the download ends,
        // or if it fails.
        PreviewBMP << QPixmap();
        auto *item = new QListWidgetItem(s.Name + u'\n' + itemDetail(s), StyleListView);
        item->setData(Qt::UserRole, slot);
        if (!current.isEmpty() && s.File == current)
            StyleListView->setCurrentItem(item);
        const QUrl preview(s.PreviewURL);
        if (!s.PreviewURL.isEmpty() && BackupStoreUrlAllowed(preview)) {
            QNetworkReply *r = net_->get(styleRequest(preview, TimeOut));
            const int generation = generation_;
            QObject::connect(r, &QNetworkReply::finished, this, [this, r, slot, generation] {
                r->deleteLater();
                if (generation != generation_ || !ok200(r))
                    return; // the list was fetched again, or no picture
                // Within the picture bounds read from the header, as any picture from outside.
                const QImage img = ReadPicture(r->read(StyleEntryMaxBytes));
                if (!img.isNull() && slot < PreviewBMP.size()) {
                    PreviewBMP[slot] = QPixmap::fromImage(img);
                    if (StyleListView->currentRow() == slot)
                        showPreview();
                }
            });
        }
    }
    nowEdit_ = false;
    if (Items.isEmpty()) {
        // True closes this frame once the message is answered.
        MessageBoxFrameShow(Translate(QStringLiteral("NoStyle")), true);
        return;
    }
    if (StyleListView->currentRow() < 0)
        StyleListView->setCurrentRow(0);
    MainLayoutResize();
    // A row chosen while nowEdit_ was set has not had its preview drawn.
    showPreview();
}

void TStyleDownloadFrame::MainLayoutResize()
{
    if (StyleListView->count() == 0)
        return;
    const int w = MainLayout->width();
    const int h = MainLayout->height();
    if (w > h) {
        Splitter1->setOrientation(Qt::Horizontal);
        Splitter1->setSizes({w / 2, w - w / 2});
        return;
    }
    Splitter1->setOrientation(Qt::Vertical);
    // The first row's height stands for all. Three rows of 40 with a frame of 1 want 120 + 2 + 10
    // = 132; at a height of 400 the list gets 132 and the preview 268. Five rows want 212 and are
    // held to half, 200.
    const int rows = StyleListView->count() * qMax(1, StyleListView->sizeHintForRow(0));
    const int list = qMin(rows + 2 * StyleListView->frameWidth() + 10, h / 2);
    Splitter1->setSizes({list, h - list});
}

bool TStyleDownloadFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == MainLayout && Event->type() == QEvent::Resize)
        MainLayoutResize();
    return TVadToolFrame::eventFilter(Watched, Event);
}

void TStyleDownloadFrame::showPreview()
{
    const int row = StyleListView->currentRow();
    if (row >= 0 && row < PreviewBMP.size() && !PreviewBMP[row].isNull())
        PreviewImage->setPixmap(PreviewBMP[row].scaled(PreviewImage->size(), Qt::KeepAspectRatio));
    else
        PreviewImage->clear();
}

// Loads first and changes nothing if the file does not read. Only then is the style put on the
// program, Installed set, and the name stored in the options and saved.
bool TStyleDownloadFrame::applyStyle(const QString &File)
{
    TVadStyle style;
    if (!LoadStyleFile(StylePath + StyleFileName(File), style))
        return false;
    ApplyStyle(style);
    Installed = true;
    if (DidIriz1) {
        DidIriz1->SysOp->StyleFile = File;
        DidIriz1->OpSave();
    }
    return true;
}

void TStyleDownloadFrame::OkButtonAction()
{
    const int row = StyleListView->currentRow();
    if (row < 0 || row >= Items.size() || packageReply_)
        return;
    const TStyleItem item = Items[row];
    if (!IsPlainStyleName(item.File) || !IsPlainStyleName(StyleFileName(item.File))) {
        MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
        return;
    }
    AniIndicatorShow();
    // A style already on disk needs neither the network nor the right to add files.
    if (QFileInfo::exists(StylePath + StyleFileName(item.File))) {
        const bool ok = applyStyle(item.File);
        AniIndicatorHide();
        if (!ok) {
            MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
            return;
        }
        ModalResult = mrOk;
        Close();
        return;
    }
    // Only the program folder's owner adds to it: refused before anything is fetched.
    if (const QString refused = AdditionRefusedWords(StylePath, TAddition::Styles); !refused.isEmpty()) {
        AniIndicatorHide();
        MessageBoxFrameShow(refused, false);
        return;
    }
    const QUrl url(item.URL);
    if (!BackupStoreUrlAllowed(url)) {
        AniIndicatorHide();
        MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
        return;
    }
    ProgressBar1->setValue(0);
    QNetworkReply *r = net_->get(styleRequest(url, 60000));
    packageReply_ = r;
    QObject::connect(r, &QNetworkReply::downloadProgress, this, [this, r](qint64 Got, qint64 Total) {
        // Stopping here emits finished with an error, so packageArrived ends it like any failed
        // download. Total is -1 when the server gives no length, and the bar then stays put;
        // 512000 of 2048000 bytes shows 25.
        if (Got > StylePackageMaxBytes)
            r->abort();
        else if (Total > 0)
            ProgressBar1->setValue(int(Got * 100 / Total));
    });
    QObject::connect(r, &QNetworkReply::finished, this, [this, r, file = item.File] { packageArrived(r, file); });
}

// The steps run in order and stop at the first failure: nothing is unpacked unless the status was
// 200, and nothing is applied unless the unpacking succeeded.
void TStyleDownloadFrame::packageArrived(QNetworkReply *Reply, const QString &File)
{
    Reply->deleteLater();
    // Cleared whatever the outcome, so that the button works again after a failure.
    packageReply_.clear();
    AniIndicatorHide();
    QString error;
    // Unpacked from the bytes as they came: a file in tmp/, which others may
    // write, could be another one by the time it was opened again.
    const bool ok = ok200(Reply) && InstallStylePackage(Reply->readAll(), StylePath, File, error) && applyStyle(File);
    if (!ok) {
        MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
        return;
    }
    ModalResult = mrOk;
    Close();
}

void TStyleDownloadFrame::DelSBClick()
{
    const int row = StyleListView->currentRow();
    if (row < 0 || row >= Items.size())
        return;
    const TStyleItem &item = Items[row];
    if (const QString refused = AdditionRefusedWords(StylePath, TAddition::Styles); !refused.isEmpty()) {
        MessageBoxFrameShow(refused, false);
        return;
    }
    if (!PlatformConfirm(this, VadFormat(Translate(QStringLiteral("StyleDelDlg")), {item.Name}))) {
        ModalResult = mrCancel;
        return;
    }
    ModalResult = mrOk;
    if (!RemoveStyleFile(StylePath, item.File)) {
        MessageBoxFrameShow(Translate(QStringLiteral("UpdateError")), false);
        return;
    }
    // The options must not go on naming a file that was just removed.
    if (DidIriz1 && DidIriz1->SysOp->StyleFile == item.File) {
        DidIriz1->SysOp->StyleFile.clear();
        DidIriz1->OpSave();
    }
    // itemDetail looks at the disk again, so the installed mark disappears from the row.
    StyleListView->item(row)->setText(item.Name + u'\n' + itemDetail(item));
}

void TStyleDownloadFrame::MessageBoxFrameShow(const QString &Caption, bool IsClose1)
{
    // Kept in a member, as the answer comes later, in the callback below. The message box is made
    // once and used again.
    IsClose = IsClose1;
    if (!MessageBoxFrame)
        MessageBoxFrame = new TMessageBoxFrame();
    MessageBoxFrame->ShowFrame(Caption, [this](TVadFrame *) {
        MessageBoxFrame->DetachLater();
        ModalResult = mrOk;
        if (IsClose) {
            IsClose = false;
            // Runs on a later turn of the event loop, after the message box's callback has
            // returned; with this as context it is dropped if the frame is destroyed first.
            QTimer::singleShot(0, this, [this] { Close(); });
        }
    });
}
