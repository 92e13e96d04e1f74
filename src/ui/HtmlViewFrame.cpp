#include "ui/HtmlViewFrame.h"
#include <QtCore/QPointer>
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/FuncHtml.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/FileTrust.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"
#include "ui/DialogHooks.h"
#include "ui/FrameworkAdd.h"
#include "ui/FuncOpen.h"
#include "ui/ReportScheme.h"
#include "ui/UiSettings.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

std::function<void()> GlobeShowBrowser_;

namespace {
// The browser with the page's context menu trimmed.
class TReportView : public QWebEngineView {
public:
    using QWebEngineView::QWebEngineView;

protected:
    void contextMenuEvent(QContextMenuEvent *E) override
    {
        QMenu *menu = createStandardContextMenu();
        THtmlViewFrame::RemoveContextCommands(menu, this);
        menu->setAttribute(Qt::WA_DeleteOnClose, true);
        menu->popup(E->globalPos());
    }
};

// Lets a report reach only the program's own scheme, which serves the files of
// its folder and the program's image folder (style sheet, backgrounds, mark):
// reports come from scripts, and scripts from downloaded packages.
class TReportGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &Info) override
    {
        Info.block(Info.requestUrl().scheme() != QLatin1String(ReportSchemeName));
    }
};

// Whether the page file read is Content as the program wrote it: the same but
// for a byte order mark, carriage returns and the line ends at its end.
QByteArray pageText(QByteArray Data)
{
    if (Data.startsWith("\xEF\xBB\xBF"))
        Data.remove(0, 3);
    Data.replace("\r", "");
    while (Data.endsWith('\n'))
        Data.chop(1);
    return Data;
}
bool samePage(const QByteArray &File, const QString &Content)
{
    return pageText(File) == pageText(Content.toUtf8());
}

QWebEngineProfile *gProfile = nullptr;
}

QString THtmlViewFrame::NotWrittenText(const TShownName &File, int SysError)
{
    QString why = WriteErrorText(SysError);
    if (why.endsWith(u'.'))
        why += u' ';
    return VadFormat(Translate(QStringLiteral("PageNotWritten")), {File.Words(), why});
}

QString THtmlViewFrame::PageProcessEndedText(int Status, int ExitCode)
{
    QString why;
    switch (Status) {
    case QWebEnginePage::CrashedTerminationStatus:
        why = Translate(QStringLiteral("PageEndCrashed"));
        break;
    case QWebEnginePage::KilledTerminationStatus:
        why = Translate(QStringLiteral("PageEndKilled"));
        break;
    default:
        why = VadFormat(Translate(QStringLiteral("PageEndFailed")), {ExitCode});
        break;
    }
    return VadFormat(Translate(QStringLiteral("PageProcessEnded")), {why});
}

QWebEngineProfile *THtmlViewFrame::Profile()
{
    if (!gProfile) {
        // Off the record: nothing one report stores is there for the next.
        gProfile = new QWebEngineProfile(qApp);
        gProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        gProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        gProfile->setHttpAcceptLanguage(QStringLiteral("zh-TW,zh-CN,en-US"));
        InstallReportScheme(gProfile);
        // Reports are pages to read: no scripts, no network reach.
        QWebEngineSettings *s = gProfile->settings();
        for (QWebEngineSettings::WebAttribute a :
             {QWebEngineSettings::JavascriptEnabled, QWebEngineSettings::JavascriptCanOpenWindows,
              QWebEngineSettings::JavascriptCanAccessClipboard, QWebEngineSettings::LocalContentCanAccessRemoteUrls,
              QWebEngineSettings::LocalStorageEnabled, QWebEngineSettings::PluginsEnabled,
              QWebEngineSettings::AutoLoadIconsForPage, QWebEngineSettings::HyperlinkAuditingEnabled,
              QWebEngineSettings::DnsPrefetchEnabled, QWebEngineSettings::NavigateOnDropEnabled,
              QWebEngineSettings::LocalContentCanAccessFileUrls})
            s->setAttribute(a, false);
    }
    return gProfile;
}

QString THtmlViewFrame::ExtractAIText(const QString &Html)
{
    static const QRegularExpression re(QStringLiteral("<span\\s+class=[\"']AI[\"']\\s*>(.*?)</span>"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(Html);
    return m.hasMatch() ? HTMLToText(m.captured(1), 1) : QString();
}

void THtmlViewFrame::RemoveContextCommands(QMenu *Menu, QWebEngineView *View)
{
    if (!Menu || !View)
        return;
    for (QWebEnginePage::WebAction a : {QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::ViewSource})
        Menu->removeAction(View->pageAction(a));
}

THtmlViewFrame::THtmlViewFrame() : TVadFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("HtmlViewFrame"));
    BackRectangle->Dim = false;
    TopToolBar = new QWidget(DialogPanel);
    TopToolBar->setObjectName(QStringLiteral("TopToolBar"));
    TopToolBar->setFixedHeight(48);
    auto *bar = new QHBoxLayout(TopToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    CancelButton = new QPushButton(QStringLiteral("←"), TopToolBar);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setFixedSize(48, 48);
    CaptionLabel->setParent(TopToolBar);
    ZoomLabel = new QLabel(QStringLiteral("比例"), TopToolBar);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    ZoomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZoomTrackBar = new QSpinBox(TopToolBar);
    ZoomTrackBar->setObjectName(QStringLiteral("ZoomTrackBar"));
    ZoomTrackBar->setRange(100, 300);
    ZoomTrackBar->setValue(100);
    ZoomTrackBar->setSuffix(QStringLiteral("%"));
    PrintButton = new QPushButton(QStringLiteral("🖶"), TopToolBar);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PDFButton = new QPushButton(QStringLiteral("PDF"), TopToolBar);
    PDFButton->setObjectName(QStringLiteral("PDFButton"));
    AIButton = new QPushButton(QStringLiteral("AI"), TopToolBar);
    AIButton->setObjectName(QStringLiteral("AIButton"));
    bar->addWidget(CancelButton);
    bar->addWidget(CaptionLabel, 1);
    bar->addWidget(ZoomLabel);
    bar->addWidget(ZoomTrackBar);
    bar->addWidget(PrintButton);
    bar->addWidget(PDFButton);
    bar->addWidget(AIButton);
    WindowParentLay = new QWidget(DialogPanel);
    WindowParentLay->setObjectName(QStringLiteral("WindowParentLay"));
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(400);
    ZoomTimer = new QTimer(this);
    ZoomTimer->setSingleShot(true);
    ZoomTimer->setInterval(100);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    QObject::connect(ZoomTimer, &QTimer::timeout, this, [this] { ZoomTimerTimer(); });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(AIButton, &QPushButton::clicked, this, [this] { AIButtonClick(); });
    QObject::connect(PDFButton, &QPushButton::clicked, this, [this] { PDFButtonClick(); });
    QObject::connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
    QObject::connect(ZoomTrackBar, &QSpinBox::valueChanged, this, [this] { ZoomTrackBarChangeTracking(); });
    GlobeShowBrowser_ = [this] { GlobelShowBrowser(); };
    if (VadLang)
        VadLang->Translate(this);
}

THtmlViewFrame::~THtmlViewFrame()
{
    GlobeShowBrowser_ = nullptr;
    // The page goes before the profile it belongs to.
    delete FMXChromium1;
    delete FPrinter;
}

void THtmlViewFrame::FrameResize()
{
    TVadFrame::FrameResize();
    TopToolBar->setGeometry(0, 0, DialogPanel->width(), 48);
    WindowParentLay->setGeometry(0, 48, DialogPanel->width(), std::max(0, DialogPanel->height() - 48));
    if (Memo1)
        Memo1->setGeometry(DialogPanel->rect());
    ResizeBrowser();
}

void THtmlViewFrame::ResizeBrowser()
{
    if (FMXChromium1)
        FMXChromium1->setGeometry(WindowParentLay->rect());
}

void THtmlViewFrame::GlobelShowBrowser()
{
    if (FMXChromium1 && FPageOk && FLostLoad != LoadCount && isVisible() && !(IsDocText && Memo1 && Memo1->isVisible())) {
        FMXChromium1->show();
        ResizeBrowser();
    }
}

void THtmlViewFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, const QString &, const TFolder &Folder,
                               const QString &PageName1, const QString &Content, bool IsDocText1, float Scale)
{
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    FinishShow();
    PrintButton->show();
    ZoomTrackBar->show();
    PDFButton->show();
    show();
    raise();
    IsDocText = IsDocText1;
    PageName = PageName1;
    HtmlText = Content;
    OnlyText = HTMLToText(Content, 1);
    AIText = ExtractAIText(HtmlText);
    AIButton->setVisible(!AIText.isEmpty());
    if (IsDocText && !Caption.contains(QLatin1String("Web"))) {
        if (!Memo1) {
            Memo1 = new QPlainTextEdit(DialogPanel);
            Memo1->setObjectName(QStringLiteral("Memo1"));
            Memo1->setReadOnly(true);
            Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            DefFontSize = float(Memo1->font().pointSizeF());
        }
        Memo1->setGeometry(DialogPanel->rect());
        QFont f = Memo1->font();
        f.setPointSizeF(std::max(1.0, double(DefFontSize * Scale)));
        Memo1->setFont(f);
        Memo1->setPlainText(OnlyText);
        if (FMXChromium1)
            FMXChromium1->hide();
        Memo1->show();
        Memo1->raise();
        return;
    }
    if (Memo1)
        Memo1->hide();
    FPageOk = TakePage(Folder);
    if (!FPageOk) {
        // Nothing of the page is shown, nor the last report: the words say why.
        Timer1->stop();
        if (FMXChromium1)
            FMXChromium1->hide();
        const QString text =
            VadFormat(Translate(QStringLiteral("ReportNotShown")), {Folder.Shown(PageName).Words()});
        QTimer::singleShot(0, this, [this, text] { PlatformShowMessage(this, text); });
        return;
    }
    ShowCursor(this, Qt::WaitCursor);
    if (FBrowserReady) {
        Timer1->start();
        return;
    }
    CreateBrowser();
}


void THtmlViewFrame::CreateBrowser()
{
    FMXChromium1 = new TReportView(WindowParentLay);
    FMXChromium1->setObjectName(QStringLiteral("FMXChromium1"));
    KeepKeysAsBrowserComes(FMXChromium1);
    auto *page = new QWebEnginePage(Profile(), FMXChromium1);
    FGuard = new TReportGuard(page);
    page->setUrlRequestInterceptor(FGuard);
    FMXChromium1->setPage(page);
    QObject::connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (OnLoadFinished)
            OnLoadFinished(ok);
    });
    QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, this, [this](const QString &File, bool Ok) {
        // The user hears where the file went, or that it could not be written.
        if (Ok)
            TVadOpen::Open(File);
        PlatformShowMessage(this, VadFormat(Translate(QLatin1String(Ok ? "PDFSaved" : "PDFSaveError")), {File}));
        if (OnPdfFinished)
            OnPdfFinished(File, Ok);
    });
    // A page that closes itself closes the browser.
    QObject::connect(page, &QWebEnginePage::windowCloseRequested, this, [this] { CloseBrowser(); });
    // A page process that ends, or a page that does not load, is said; the
    // program goes on, and the next load starts a new page process.
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, this,
                     [this](QWebEnginePage::RenderProcessTerminationStatus Status, int Code) {
                         if (Status != QWebEnginePage::NormalTerminationStatus)
                             PageLost(PageProcessEndedText(Status, Code), true);
                     });
    QObject::connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &Info) {
        // A load the next report replaced is not this page's; one the engine
        // gave up (no handler for its address) stops rather than fails.
        const QWebEngineLoadingInfo::LoadStatus status = Info.status();
        if ((status != QWebEngineLoadingInfo::LoadFailedStatus && status != QWebEngineLoadingInfo::LoadStoppedStatus) ||
            Info.url() != FLoadUrl)
            return;
        const QString engine = Info.errorString().isEmpty() ? QString::number(Info.errorCode()) : Info.errorString();
        PageLost(VadFormat(Translate(QStringLiteral("ReportLoadFailed")), {FShownPage, engine}), false);
    });
    FBrowserReady = true;
    ResizeBrowser();
    FMXChromium1->show();
    // The browser exists: the first report loads at once.
    LoadReport();
}

void THtmlViewFrame::Timer1Timer()
{
    Timer1->stop();
    if (!FBrowserReady)
        return;
    LoadReport();
}

bool THtmlViewFrame::TakePage(const TFolder &Folder)
{
    // Read once through the page's folder and served as read: only the user's
    // own file that holds what the program wrote is shown, whatever comes to
    // the name later.
    // A site of its own for each page: the browser keeps the pictures of the
    // last page by their addresses, and a new report's are other files.
    FSite = std::make_unique<TReportSite>();
    if (PageName.isEmpty()) {
        // A page of the program's own words with no file: served as it is.
        FPageName = QStringLiteral("page.htm");
        FShownPage = CaptionLabel->text();
        FSite->Serve(TFolder(), FPageName, HtmlText.toUtf8());
        return true;
    }
    FPageName = PageName;
    FShownPage = Folder.Shown(PageName).Words();
    QByteArray data;
    if (ReadReportFile(Folder, FPageName, true, data) != TNameRead::Read || !samePage(data, HtmlText))
        return false;
    FSite->Serve(Folder.Duplicate(), FPageName, data);
    return true;
}

void THtmlViewFrame::LoadReport()
{
    if (!FPageOk)
        return;
    // Each load its own address: the browser takes the address of the page it
    // shows for a reload and would put the new report where the last was scrolled.
    QUrl url = FSite->Url(FPageName);
    url.setQuery(QStringLiteral("load=%1").arg(++LoadCount));
    FLoadUrl = url;
    FMXChromium1->load(url);
    FMXChromium1->show();
    ResizeBrowser();
    ZoomTimer->start();
    ShowCursor(this, Qt::ArrowCursor);
}

void THtmlViewFrame::PageLost(const QString &Text, bool ProcessEnded)
{
    // Nothing is lost to the user while no page is shown, nor while the next
    // report is about to load: that load starts a new page process.
    if (!FPageOk || !isVisible() || !FMXChromium1 || Timer1->isActive() || (Memo1 && Memo1->isVisible()))
        return;
    if (FLostLoad == LoadCount && (FLostByProcess || !ProcessEnded))
        return;
    FLostText = Text;
    FLostByProcess = ProcessEnded;
    // One box for the load, said once the engine has told all it tells now.
    if (FLostLoad == LoadCount)
        return;
    FLostLoad = LoadCount;
    FMXChromium1->hide();
    ShowCursor(this, Qt::ArrowCursor);
    QTimer::singleShot(0, this, [this] { PlatformShowMessage(this, FLostText); });
}

void THtmlViewFrame::ZoomTimerTimer()
{
    ZoomTimer->stop();
    if (FMXChromium1)
        FMXChromium1->setZoomFactor(ZoomTrackBar->value() / 100.0);
}

void THtmlViewFrame::ZoomTrackBarChangeTracking()
{
    if (FMXChromium1)
        FMXChromium1->setZoomFactor(ZoomTrackBar->value() / 100.0);
}

void THtmlViewFrame::AIButtonClick()
{
    QClipboard *c = QGuiApplication::clipboard();
    if (!c)
        return;
    c->setText(AIText);
    PlatformShowMessage(this, Translate(QStringLiteral("AICopyOk")));
}

void THtmlViewFrame::PrintButtonClick()
{
    // No printer, or none could be counted: say so and print nothing.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        PlatformShowMessage(this, Translate(QStringLiteral("NoPrint")));
        return;
    }
    if (!FMXChromium1)
        return;
    if (!FPrinter)
        FPrinter = new QPrinter(QPrinter::HighResolution);
    QPrintDialog d(FPrinter, this);
    if (d.exec() == QDialog::Accepted)
        FMXChromium1->print(FPrinter);
}

void THtmlViewFrame::PDFButtonClick()
{
    const QString name = PlatformSaveFileName(this, UiSettings.PersonName, QStringLiteral("pdf"),
                                              VadFormat(Translate(QStringLiteral("PDFFilter")), {QStringLiteral("*.pdf *.PDF")}));
    // With no window manager the keys come back to PDF only when asked for.
    KeysBackAfterOwnDialog(this);
    if (name.isEmpty())
        return;
    if (QFileInfo::exists(name) &&
        !PlatformConfirm(this, VadFormat(Translate(QStringLiteral("OverWriteFile")), {name})))
        return;
    if (!FMXChromium1)
        return;
    PDFFileName = name;
    FMXChromium1->page()->printToPdf(name);
}

void THtmlViewFrame::Close()
{
    if (FrameHost_)
        FrameHost_->SetKeyHandler(OnKeyUpTemp);
    if (FMXChromium1)
        FMXChromium1->hide();
    hide();
    const QPointer<THtmlViewFrame> self(this);
    const QPointer<QWidget> left = window()->focusWidget();
    if (DoClose)
        DoClose(this);
    if (self)
        GiveFocusBack(left);
}

void THtmlViewFrame::CloseBrowser()
{
    if (!FMXChromium1)
        return;
    FMXChromium1->hide();
    FMXChromium1->deleteLater();
    FMXChromium1 = nullptr;
    FGuard = nullptr; // goes with the page
    FBrowserReady = false;
    QTimer::singleShot(0, qApp, [] {
        if (FrameHost_)
            FrameHost_->NotifyBrowserClosed();
    });
}
