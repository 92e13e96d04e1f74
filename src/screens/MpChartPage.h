#pragma once
// The mechanics the chart pages share: the page skeleton (top tool bar over the
// chart area), swapping the chart control in that area and freeing the old one,
// the user chart's run and the report viewer, the chart picture and its print
// question, memo writes, the chart menu, the option sets, the stem highlight,
// messages and the first-use hints.
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>
#include <memory>

class QHBoxLayout;
class QObject;
class QRect;
class QTextBrowser;
class QTimer;
class QVBoxLayout;
class QWidget;
class TBgTGFrame;
class THtmlViewFrame;
class TListViewFrame;
class TMemoFrame;
class TMenuFrame;
class TMessageBoxFrame;
class TMessageDlgFrame;
class TMpRemindOverlay;
class TSysOp;
class TVadControl;
class TVadFrame;
class TVadProg;

// The top tool bar: a 48-pixel bar at the head of Page's dialog panel column
// with the back button (Page's CancelButton) first; the caller adds the rest to
// BarBox and then the bar to Box.
struct TChartTopBar {
    QVBoxLayout *Box = nullptr; // the dialog panel's column
    QWidget *Bar = nullptr;
    QHBoxLayout *BarBox = nullptr;
};
TChartTopBar AddChartTopBar(TVadFrame *Page);

// The user chart's HTML panel in Parent: hidden, links not followed, zoomed
// and panned by hand.
QTextBrowser *AddChartHtPanel(QWidget *Parent);
// The chart area, stretched in Box: a column holding the user chart's HTML
// panel; the chart control goes in front of it.
struct TChartArea {
    QWidget *Layout = nullptr;
    QTextBrowser *HtPanel = nullptr;
};
TChartArea AddChartArea(QWidget *Panel, QVBoxLayout *Box);

// Takes the shown control out of the chart area at once (hidden, no parent) and
// clears NowMp; the caller frees it after the event that replaced it. Null when
// none was shown.
TVadControl *DetachChart(QWidget *Layout, TVadControl *&NowMp);
// Puts Mp first in the chart area, stretched, and shows it.
void AttachChart(QWidget *Layout, TVadControl *Mp);
// Frees Old (from DetachChart; none when null) a second later, so a tapped
// control outlives its handler. Bin holds it till then; one still waiting goes
// after the current event. Timer is made on first use, as Owner's child.
void FreeChartLater(TVadControl *Old, TVadControl *&Bin, QTimer *&Timer, QObject *Owner);

// Runs Module's user chart script (the options' UserMp) for the HTML panel, into
// the temporary folder's UserMp.htm with no report caption; nothing while a script runs or
// waits for input, nor when the module has no script or the options name one
// that is no script of the script folders (OpenUserScript).
void RunUserChart(TVadProg &Prog, int Module, QString &Caption, QString &PageName);
// Shows a script's report, the page PageName of the temporary folder, in the
// viewer (made on first use) with Panel hidden until the viewer closes.
void ShowChartReport(std::unique_ptr<THtmlViewFrame> &View, QWidget *Panel, const QString &Caption,
                     const QString &PageName, const QString &Html);

// The size a chart takes while its picture is taken: r x the short side along
// the long one (r from PaperScaleDef; -1 keeps Size).
QSize PaperShape(const QSize &Size, float r);
// A chart page's picture of Src within the picture margins of Op: a chart at
// 300 dpi, the HTML panel (Html) as it stands; reshaped to the paper of Op's
// PaperScale while it is taken, then given back its geometry. It keeps its
// place in its layout throughout.
QImage ChartPicture(QWidget *Src, bool Html, const TSysOp &Op);
// Asks "PrintMpDlg" (the dialog made on first use); Print runs on OK.
void AskPrintChart(std::unique_ptr<TMessageDlgFrame> &Dlg, const std::function<void()> &Print);
// Saves a chart picture (nothing when Img is null): to the file AskSaveFile
// names (none: cancelled), without it to the picture album (SaveAs: through a
// save dialog over Page). A picture that cannot be written says "Error" in Box.
void SaveChartPicture(const QImage &Img, bool SaveAs, const std::function<QString()> &AskSaveFile, QWidget *Page,
                      std::unique_ptr<TMessageBoxFrame> &Box);

// The "SaveHouseDlg" question on leaving changed house data: through AskSave,
// without it the program's Yes/No/Cancel question. mrYes, mrNo or mrCancel.
int AskSaveHouse(const std::function<int(const QString &Text)> &AskSave);

// Asks for the seat angle (Toward: the facing, seat + 180) starting at Seat;
// text that is no number counts 0. The new seat in 0..360, false when cancelled.
bool AskSeatAngle(bool Toward, double Seat, double &NewSeat);

// The text of a memo dialog: HTML or plain, as it was edited.
QString MemoText(const TMemoFrame &F);
// UPDATE <Table> SET <Column>=:<Column> WHERE iKey=:iKey on the record database.
// Table and Column are the program's own constants; only the values are bound.
// Errors raise EVadDBError.
void WriteMemo(const QString &Table, const QString &Column, const QString &Text, qint64 Key);

// The chart menu (made on first use, with images), emptied for new rows.
TMenuFrame *ClearChartMenu(std::unique_ptr<TMenuFrame> &Menu);
// Where a menu opened from Sender points, in the host's coordinates (Page's
// when there is no host).
QRectF MenuAnchor(QWidget *Page, QWidget *Sender);
// Greys out a row (none when Row < 0).
void DisableMenuRow(TMenuFrame *Menu, int Row);
// The "hide birth data" row: flips the setting and says so over Page.
void ToggleBirHide(TSysOp &Op, QWidget *Page);

// The options screen of Module (the shell's; nothing without it or without the
// module's descriptor) with Panel hidden till it closes; Update runs on OK.
void ShowChartOptions(std::unique_ptr<TVadFrame> &Frame, int Module, QWidget *Panel,
                      const std::function<void()> &Update);

// The option-set list in Module's colour (made on first use). On OK the chosen
// set becomes current (options reloaded with OpLoad(LoadAll)) and Update runs;
// the side button goes on to the options screen (ShowOptions, when the shell
// has one), otherwise Page says which set is current.
void ShowOptionSets(std::unique_ptr<TListViewFrame> &List, int Module, bool LoadAll, QWidget *Page,
                    const std::function<void()> &Update, const std::function<void()> &ShowOptions);

// The band callouts point at: 10 units along the bottom of Chart, in Page's
// coordinates.
QRectF ChartCalloutBand(const QWidget *Page, const QWidget *Chart);
// Shows or hides the stem highlight over Page (the natal engine's), its callout
// on Chart's band.
void ShowBgTG(TBgTGFrame *F, QWidget *Page, const QWidget *Chart, bool Show);

// The message of Key (translated) in the message box made on first use.
void ShowChartMessage(std::unique_ptr<TMessageBoxFrame> &Box, const QString &Key);
// Text, already in the interface's words, the same way.
void ShowChartWords(std::unique_ptr<TMessageBoxFrame> &Box, const QString &Text);

// Lays the hint overlay over Area and starts it; the caller sets its first step.
void StartRemind(TMpRemindOverlay *Remind, const QRect &Area);
