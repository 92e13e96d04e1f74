/*
 * Asks for consent to the terms and lets the user read either document first. A tap on a link
 * builds its address, fetches it on a worker thread and returns to the UI thread, where the page
 * is stored in the temporary folder and handed to a viewer. The question panel hides while the
 * viewer is up and returns when it closes. FDownloading spans the whole trip and is touched on the
 * UI thread alone, so it needs no lock.
 */
#include "ui/AgreementFrame.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/DialogHooks.h"
#include "ui/HtmlViewFrame.h"
#include "ui/UiSettings.h"
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cerrno>

TAgreementFrame::TAgreementFrame() : TVadFrame(TFrameShowType::RatioMax1, 320, 300)
{
    setObjectName(QStringLiteral("AgreementFrame"));
    // A larger font scale gives a taller dialog.
    const float h = 300 * (UiSettings.FontScale > 0 ? UiSettings.FontScale : 1.0f);
    // Replaces the size given to the base constructor: a font scale of 1.5 gives a height of 450,
    // while zero or a negative scale keeps 300.
    FrameShowData = TFrameShowData::Create(TFrameShowType::RatioMax1, 320, h, 0);
    auto *box = new QVBoxLayout(DialogPanel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    TopToolBar = new QWidget(DialogPanel);
    TopToolBar->setObjectName(QStringLiteral("TopToolBar"));
    TopToolBar->setFixedHeight(48);
    auto *top = new QHBoxLayout(TopToolBar);
    top->setContentsMargins(0, 0, 0, 0);
    CaptionLabel->setParent(TopToolBar);
    CaptionLabel->setText(QStringLiteral("服務條款和隱私政策提示"));
    top->addWidget(CaptionLabel);
    box->addWidget(TopToolBar);
    auto *label = new QLabel(QStringLiteral("在使用本軟體前，請先閱讀並了解相應的隱私服務協議，以了解我們的服務內容和您相關個人信息的處理規則。"),
                             DialogPanel);
    label->setObjectName(QStringLiteral("AgreeLabel"));
    label->setWordWrap(true);
    label->setContentsMargins(20, 10, 20, 0);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    AgreeLabel = label;
    box->addWidget(label);
    auto *links = new QWidget(DialogPanel);
    links->setObjectName(QStringLiteral("AgreeLayout"));
    links->setFixedHeight(40);
    auto *linkBox = new QHBoxLayout(links);
    linkBox->setContentsMargins(10, 10, 10, 10);
    UserSB = new QPushButton(QStringLiteral("《用戶協議》"), links);
    UserSB->setObjectName(QStringLiteral("UserSB"));
    PrivacySB = new QPushButton(QStringLiteral("《隱私政策》"), links);
    PrivacySB->setObjectName(QStringLiteral("PrivacySB"));
    for (QPushButton *b : {UserSB, PrivacySB}) {
        b->setFlat(true);
        b->setMaximumWidth(150);
        b->setProperty("tint", QStringLiteral("blue"));
        linkBox->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, this, [this, b] { UserSBClick(b); });
    }
    box->addWidget(links);
    box->addStretch(1);
    auto *buttons = new QWidget(DialogPanel);
    buttons->setObjectName(QStringLiteral("ButtonLayout"));
    buttons->setFixedHeight(96);
    auto *buttonBox = new QVBoxLayout(buttons);
    buttonBox->setContentsMargins(20, 0, 20, 0);
    buttonBox->setSpacing(0);
    OkButton = new QPushButton(QStringLiteral("同意"), buttons);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = new QPushButton(QStringLiteral("不同意"), buttons);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton *b : {OkButton, CancelButton}) {
        b->setFixedHeight(48);
        buttonBox->addWidget(b);
    }
    box->addWidget(buttons);
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    // Last, so that all labels and buttons created above exist when the language is applied.
    if (VadLang)
        VadLang->Translate(this);
}

TAgreementFrame::~TAgreementFrame()
{
    // The viewer is created without a parent, so this frame frees it; it is null if no document
    // was opened.
    delete HtmlViewFrame;
}

void TAgreementFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    FinishShow();
}

// Returns an empty string for a missing host, a language outside 0..LangIDCount-1 or an address
// that does not parse. UserSBClick takes empty as nothing to fetch.
QString TAgreementFrame::AgreementURL(const QString &Key, int LangID)
{
    const QString host = GetVYRURL_OK();
    if (host.isEmpty() || LangID < 0 || LangID >= LangIDCount)
        return QString();
    // The path of the agreement template; the query is built here, encoded.
    const QString path = URLData[udAgree].section(u'?', 0, 0);
    QUrl url;
    url.setScheme(VadNetConfig().Scheme);
    url.setAuthority(host); // a configured host may carry a port
    url.setPath(path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lang"), LangIDStr[LangID]);
    query.addQueryItem(QStringLiteral("x"), Key);
    url.setQuery(query);
    // A host text that setAuthority cannot parse leaves the host empty, which is caught here.
    return url.isValid() && !url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : QString();
}

void TAgreementFrame::UserSBClick(QPushButton *Sender)
{
    if (FDownloading)
        return;
    // Any sender other than PrivacySB asks for the user agreement.
    const QString key = Sender == PrivacySB ? QStringLiteral("pp") : QStringLiteral("use");
    const QString url = AgreementURL(key, VadLang ? VadLang->LangID() : 0);
    // DocumentArrived writes the page into the temporary folder, so without it the download would
    // be useless.
    if (url.isEmpty() || !TempFolder().IsOpen())
        return;
    // Off the UI thread, within the deadline of a service reply.
    const TVadNetConfig &c = VadNetConfig();
    // Copied on the UI thread and captured by value, so the worker does not read the shared
    // configuration for them.
    const TVadHttpLimits limits{c.LongTimeOut, c.ServiceDeadline, c.ServiceMaxBytes};
    FDownloading = true;
    // The frame may be destroyed during the download. The pointer is tested only in the queued
    // call on the UI thread, where the frame is also used, so it cannot vanish between test and
    // use.
    QPointer<TAgreementFrame> self(this);
    QThread *worker = QThread::create([url, limits, self] {
        QByteArray body;
        const int status = VadHttpGet(QUrl(url), limits, body);
        const bool ok = status >= 200 && status < 300;
        QMetaObject::invokeMethod(
            qApp,
            [self, ok, body] {
                if (self)
                    self->DocumentArrived(ok, body);
            },
            Qt::QueuedConnection);
    });
    // The thread object has no parent and frees itself once it has finished, which also drops the
    // connection below.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // The program does not end under a running download; the deadline bounds the wait.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, worker, [worker] { worker->wait(); });
    worker->start();
}

void TAgreementFrame::DocumentArrived(bool Ok, const QByteArray &Body)
{
    // Cleared before the result is looked at, so a failed download leaves the links ready for
    // another tap.
    FDownloading = false;
    if (!Ok)
        return;
    // The document's lines, as a list of UTF-8 lines joins them.
    QString content = QString::fromUtf8(Body);
    // Pairs go first; otherwise "\r\n" would turn into two line breaks. "a\r\nb\r" ends up as
    // "a\nb", with only one final break removed.
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (content.endsWith(QLatin1Char('\n')))
        content.chop(1);
    const QString name = QStringLiteral("Agreement.htm");
    if (!VadWriteFile(TempFolder(), name, content.toUtf8())) {
        PlatformShowMessage(this, THtmlViewFrame::NotWrittenText(TempFolder().Shown(name), errno));
        return;
    }
    HtmlViewFrameShow(QString(), QString(), TempFolder(), name, content);
}

void TAgreementFrame::HtmlViewFrameShow(const QString &Caption, const QString &URL, const TFolder &Folder,
                                        const QString &PageName, const QString &Content)
{
    // One viewer serves both documents and is reused. Its close callback may hold this frame's
    // address because the frame owns the viewer and deletes it.
    if (!HtmlViewFrame)
        HtmlViewFrame = new THtmlViewFrame;
    HtmlViewFrame->ShowFrame(Caption, [this](TVadFrame *) { HtmlViewFrameClose(); }, URL, Folder, PageName, Content, false,
                             UiSettings.HtmlViewScale);
    // Only the panel hides, not the frame, so HtmlViewFrameClose can bring the unanswered question
    // back.
    DialogPanel->hide();
}

void TAgreementFrame::HtmlViewFrameClose()
{
    // The viewer hides itself and stays attached for the next document.
    DialogPanel->show();
}
