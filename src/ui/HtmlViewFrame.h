#pragma once
// The report viewer: the HTML page a script or chart screen wrote to a temporary
// file, shown by the embedded browser over the whole window, or as plain text.
// The browser reads the page and its pictures through the program's own scheme
// (ReportScheme), never by their path.
#include "ui/Frame.h"
#include <QtCore/QUrl>
#include <functional>
#include <memory>

class QMenu;
class QPlainTextEdit;
class QPrinter;
class QSpinBox;
class QTimer;
class QWebEngineProfile;
class TFolder;
class TShownName;
class QWebEngineUrlRequestInterceptor;
class QWebEngineView;
class TReportSite;

// Called by the main window after it is restored; set while a viewer exists.
extern std::function<void()> GlobeShowBrowser_;

class THtmlViewFrame : public TVadFrame {
public:
    THtmlViewFrame();
    ~THtmlViewFrame() override;

    // URL is not used. PageName in Folder: the page as written (Content); one
    // that does not hold Content, or is not the user's own, is not shown and
    // said; without a PageName, Content is shown as it is. Scale is the memo's
    // font factor in plain-text mode.
    void ShowFrame(const QString &Caption, const TNotify &DoClose, const QString &URL, const TFolder &Folder,
                   const QString &PageName, const QString &Content, bool IsDocText, float Scale);
    void Close() override;
    void AIButtonClick();
    void PDFButtonClick();
    void PrintButtonClick();
    void ZoomTrackBarChangeTracking();
    // Asks the browser to close (program end); the host hears NotifyBrowserClosed.
    void CloseBrowser();
    void GlobelShowBrowser();
    void ResizeBrowser();

    // The AI section of a report as plain text: the first span of class AI.
    static QString ExtractAIText(const QString &Html);
    // Drops Back, Forward and View Source from a page's context menu.
    static void RemoveContextCommands(QMenu *Menu, QWebEngineView *View);
    // The words for a page File that could not be written (errno SysError): no
    // page is shown.
    static QString NotWrittenText(const TShownName &File, int SysError);
    // The words for a page whose process ended (QWebEnginePage's termination
    // status, the process's exit code) before it was shown whole.
    static QString PageProcessEndedText(int Status, int ExitCode);
    // The viewers' browser profile: off the record, scripts off, Chinese then English.
    static QWebEngineProfile *Profile();

    QString PageName;
    QString HtmlText;
    QString OnlyText;
    QString AIText;
    QString PDFFileName;
    bool IsDocText = false;
    float DefFontSize = 0;
    bool IsBrowserReady() const { return FBrowserReady; }

    QWidget *TopToolBar = nullptr;
    QWidget *WindowParentLay = nullptr;
    QPushButton *AIButton = nullptr;
    QPushButton *PDFButton = nullptr;
    QPushButton *PrintButton = nullptr;
    QSpinBox *ZoomTrackBar = nullptr;
    QLabel *ZoomLabel = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *ZoomTimer = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QWebEngineView *FMXChromium1 = nullptr; // null until the first browser report

    // Loads made so far, for tests and benchmarks.
    int LoadCount = 0;
    // Called once the browser finished loading a report (ok = loaded).
    std::function<void(bool Ok)> OnLoadFinished;
    // Called when a PDF export ends.
    std::function<void(const QString &File, bool Ok)> OnPdfFinished;

    void FrameResize() override;

private:
    void CreateBrowser();
    bool TakePage(const TFolder &Folder);
    void LoadReport();
    void Timer1Timer();
    void ZoomTimerTimer();
    void PageLost(const QString &Text, bool ProcessEnded);
    bool FBrowserReady = false;
    bool FPageOk = false;
    QString FPageName;
    QString FShownPage; // the page as the user knows it
    QUrl FLoadUrl; // the last load's address
    // The load whose page was lost and said so: one box per load, and a page
    // process that ended is said rather than the failed load it took along.
    int FLostLoad = 0;
    bool FLostByProcess = false;
    QString FLostText;
    std::unique_ptr<TReportSite> FSite;
    QPrinter *FPrinter = nullptr;
    QWebEngineUrlRequestInterceptor *FGuard = nullptr; // owned by the page
};
