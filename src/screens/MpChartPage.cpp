/*
 * Gives the chart pages their common parts: the top bar and chart area, the exchange of one chart
 * control for another, and the reports, pictures, menus, option dialogs and messages around them.
 * The functions keep no state of their own; a page passes in its frames as unique_ptr references,
 * and several are made at first use and then reused. To exchange a chart, DetachChart takes the
 * old control out, AttachChart puts the new one in, and FreeChartLater deletes the old one after a
 * delay. Many dialogs return at once and go on in a callback, so the widgets and frames handed to
 * them must outlive the dialog.
 */
#include "screens/MpChartPage.h"

#include "core/Soft.h"
#include "core/SoftBir.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/FolderReader.h"
#include "foundation/VadFormat.h"
#include "screens/BgTGFrame.h"
#include "screens/MpFateHooks.h"
#include "screens/MpRemindOverlay.h"
#include "script/runner/Prog.h"
#include "ui/ControlsHelper.h"
#include "ui/FrameHost.h"
#include "ui/FuncPrint.h"
#include "ui/HtmlViewFrame.h"
#include "ui/HtmlZoom.h"
#include "ui/InputQueryFrame.h"
#include "ui/ListViewFrame.h"
#include "ui/MemoFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/Objects.h"
#include "ui/RichText.h"
#include "ui/Toast.h"

#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <cmath>

// DialogPanel must not have a layout yet, as Qt refuses a second one. Bar is only made a child of
// the panel here; the caller adds it to Box, together with whatever belongs above or below it.
TChartTopBar AddChartTopBar(TVadFrame *Page)
{
    TChartTopBar t;
    t.Box = new QVBoxLayout(Page->DialogPanel);
    t.Box->setContentsMargins(0, 0, 0, 0);
    t.Box->setSpacing(0);
    t.Bar = new QWidget(Page->DialogPanel);
    t.Bar->setObjectName(QStringLiteral("TopToolBar"));
    t.Bar->setFixedHeight(48);
    t.BarBox = new QHBoxLayout(t.Bar);
    t.BarBox->setContentsMargins(4, 2, 4, 2);
    Page->CancelButton = new QPushButton(QStringLiteral("←"), t.Bar);
    Page->CancelButton->setObjectName(QStringLiteral("CancelButton"));
    Page->CancelButton->setFixedWidth(44);
    t.BarBox->addWidget(Page->CancelButton);
    return t;
}

QTextBrowser *AddChartHtPanel(QWidget *Parent)
{
    // A picture a page names is one the program wrote in the temporary folder.
    auto *panel = new TRichTextBrowser(Parent, &TempFolder);
    panel->setObjectName(QStringLiteral("HtPanel1"));
    panel->document()->setDefaultStyleSheet(QStringLiteral("body {padding: 10 10}"));
    panel->setOpenLinks(false);
    THtmlZoom::Attach(panel);
    panel->hide();
    return panel;
}

TChartArea AddChartArea(QWidget *Panel, QVBoxLayout *Box)
{
    TChartArea a;
    a.Layout = new QWidget(Panel);
    a.Layout->setObjectName(QStringLiteral("MpLayout"));
    auto *column = new QVBoxLayout(a.Layout);
    column->setContentsMargins(0, 0, 0, 0);
    // The HTML panel starts hidden and shares the column with the chart, which AttachChart later
    // inserts above it.
    a.HtPanel = AddChartHtPanel(a.Layout);
    column->addWidget(a.HtPanel);
    Box->addWidget(a.Layout, 1);
    return a;
}

// Takes the current chart out of the layout and clears NowMp. The returned control has no parent
// any more, so the caller must free it or pass it to FreeChartLater; null means there was no
// chart.
TVadControl *DetachChart(QWidget *Layout, TVadControl *&NowMp)
{
    TVadControl *old = NowMp;
    if (!old)
        return nullptr;
    Layout->layout()->removeWidget(old);
    old->hide();
    old->setParent(nullptr);
    NowMp = nullptr;
    return old;
}

void AttachChart(QWidget *Layout, TVadControl *Mp)
{
    Mp->setParent(Layout);
    // The cast relies on Layout having the vertical box that AddChartArea gives it. Setting a
    // parent hides a widget, hence the show afterwards.
    static_cast<QVBoxLayout *>(Layout->layout())->insertWidget(0, Mp, 1);
    Mp->show();
}

// Holds the detached chart in Bin and deletes it when the timer fires, instead of at once. The
// timer is made once and keeps a reference to the Bin variable itself, so that variable must live
// as long as Owner.
void FreeChartLater(TVadControl *Old, TVadControl *&Bin, QTimer *&Timer, QObject *Owner)
{
    if (!Old)
        return;
    if (!Timer) {
        QTimer *t = new QTimer(Owner);
        t->setInterval(1000);
        QObject::connect(t, &QTimer::timeout, Owner, [&Bin, t] {
            delete Bin;
            Bin = nullptr;
            t->stop();
        });
        Timer = t;
    }
    // Bin has room for one chart, so one still waiting is handed to the event loop for deletion.
    // The running timer is not restarted: with charts arriving at 0 and 600 ms, the second is
    // deleted at about 1000 ms, after 400 ms.
    if (Bin)
        Bin->deleteLater();
    Bin = Old;
    if (!Timer->isActive())
        Timer->start();
}

void RunUserChart(TVadProg &Prog, int Module, QString &Caption, QString &PageName)
{
    // Nothing is started while the program waits for input or still runs, or for a module out of
    // range; Caption and PageName then keep their values. If the script cannot be opened or
    // loaded, they have already been changed.
    if (!DidIriz1 || Prog.NowInput() || !Prog.ProgStop || Module < 0 || Module >= DidIrizCount)
        return;
    Caption.clear();
    PageName = QStringLiteral("UserMp.htm");
    const QString file = DidIriz1->SysOp->UserMp[Module];
    TFolderFile script = OpenUserScript(file);
    if (!script.IsOpen() || !Prog.LoadFromFile(file, script, false))
        return;
    Prog.ProgSetVar(QStringLiteral("Prog=[-999]"));
    Prog.ProgRun(true, TempFolder(), PageName);
}

void ShowChartReport(std::unique_ptr<THtmlViewFrame> &View, QWidget *Panel, const QString &Caption,
                     const QString &PageName, const QString &Html)
{
    if (!View)
        View = std::make_unique<THtmlViewFrame>();
    Panel->hide();
    const TSysOp *op = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    // The panel hidden above comes back only through this close callback. Without loaded options
    // the report is shown at scale 1 and not as document text.
    View->ShowFrame(Caption, [Panel](TVadFrame *) { Panel->show(); }, QString(), TempFolder(), PageName, Html,
                    op && op->IsDocText(), op ? op->HtmlViewScale : 1.0f);
}

// Keeps the shorter side and makes the other r times as long; -1 leaves the size alone. With r =
// 1.5, 800 x 600 becomes 900 x 600 and 600 x 800 becomes 600 x 900. A square counts as upright, so
// 600 x 600 becomes 600 x 900.
QSize PaperShape(const QSize &Size, float r)
{
    if (r == -1.0f)
        return Size;
    if (Size.height() < Size.width())
        return QSize(int(std::trunc(double(r) * Size.height())), Size.height());
    return QSize(Size.width(), int(std::trunc(double(r) * Size.width())));
}

QImage ChartPicture(QWidget *Src, bool Html, const TSysOp &Op)
{
    AniIndicatorShow();
    // The index is clamped, so a stored setting outside the table picks its first or last entry.
    const float r = PaperScaleDef[size_t(std::clamp(Op.PaperScale, 0, int(PaperScaleDef.size()) - 1))];
    const QRect keep = Src->geometry();
    // Resized in place: the layout keeps the widget and lays it out again later.
    if (r != -1.0f)
        Src->resize(PaperShape(Src->size(), r));
    const QRectF margins(Op.SnapMpMarginScale.Left, Op.SnapMpMarginScale.Top, Op.SnapMpMarginScale.Right,
                         Op.SnapMpMarginScale.Bottom);
    // Must be taken between the resize and the restored geometry. An HTML page is drawn at scale
    // 1, other charts at 300 / 96 = 3.125.
    const QImage img = ScreenshotScale(Src, Html ? 1.0f : 300.0f / 96.0f, margins, 0xFFFFFFFF);
    Src->setGeometry(keep);
    AniIndicatorHide();
    return img;
}

void AskPrintChart(std::unique_ptr<TMessageDlgFrame> &Dlg, const std::function<void()> &Print)
{
    if (!Dlg)
        Dlg = std::make_unique<TMessageDlgFrame>();
    Dlg->Tag = 12;
    Dlg->ShowFrame(
        Translate(QStringLiteral("PrintMpDlg")),
        [Print](TVadFrame *S) {
            S->DetachLater();
            if (S->ModalResult == mrOk)
                Print();
        },
        TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel, 140);
}

void SaveChartPicture(const QImage &Img, bool SaveAs, const std::function<QString()> &AskSaveFile, QWidget *Page,
                      std::unique_ptr<TMessageBoxFrame> &Box)
{
    if (Img.isNull())
        return;
    bool failed = false;
    if (!AskSaveFile) {
        // With a dialog false is also a cancel; only the album's own write is known to fail.
        failed = !ImageToSavedPhotosAlbum(Img, SaveAs, QString(), Page) && !SaveAs;
    } else {
        const QString name = AskSaveFile();
        // An empty name is a cancel and shows no message. QImage takes the format from the file
        // name's suffix, so an unknown suffix counts as a failure.
        failed = !name.isEmpty() && !Img.save(name);
    }
    if (failed)
        ShowChartMessage(Box, QStringLiteral("Error"));
}

// AskSave, when set, replaces the dialog and must answer with the same result codes as
// RunMessageDlg.
int AskSaveHouse(const std::function<int(const QString &Text)> &AskSave)
{
    const QString text = Translate(QStringLiteral("SaveHouseDlg"));
    if (AskSave)
        return AskSave(text);
    return RunMessageDlg(text, TMsgDlgButtons(TMsgDlgBtn::mbYes) | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel);
}

// Asks for the seat angle or, with Toward, for the opposite one, and converts the answer back. A
// seat of 270 is offered as 90.00, and typing 90 gives 270 again. Cancel leaves NewSeat untouched.
// Without Toward the typed value is not brought into 0 to 360, so 400 stays 400.
bool AskSeatAngle(bool Toward, double Seat, double &NewSeat)
{
    const auto norm = [](double A) {
        // fmod keeps the sign of its argument, so -30 stays -30 and needs the added 360 to become
        // 330.
        A = std::fmod(A, 360.0);
        return A < 0 ? A + 360.0 : A;
    };
    const QString prompt = Translate(Toward ? QStringLiteral("InputToward") : QStringLiteral("InputSeat"));
    QString text = QString::asprintf("%0.2f", Toward ? norm(Seat + 180) : Seat);
    if (!RunInputQuery(prompt, text))
        return false;
    bool num = false;
    double v = text.trimmed().toDouble(&num);
    if (!num || !std::isfinite(v))
        v = 0;
    NewSeat = Toward ? norm(v + 180) : v;
    return true;
}

QString MemoText(const TMemoFrame &F)
{
    return F.UseHtmlEdit ? F.HtmlEditor1->toHtml() : F.TextMemo->toPlainText();
}

void WriteMemo(const QString &Table, const QString &Column, const QString &Text, qint64 Key)
{
    TSQLDB *db = DidIriz1 && DidIriz1->VadDB ? DidIriz1->VadDB->VadBirDB.get() : nullptr;
    // SQL cannot bind names, so Table and Column are joined into the statement and must be fixed
    // identifiers. Text and Key are bound, in the order of their placeholders.
    ExecBirSql(db,
               QStringLiteral("UPDATE ") + Table + QStringLiteral(" SET ") + Column + QStringLiteral("=:") + Column +
                   QStringLiteral(" WHERE iKey=:iKey"),
               {Text, Key});
}

TMenuFrame *ClearChartMenu(std::unique_ptr<TMenuFrame> &Menu)
{
    if (!Menu) {
        Menu = std::make_unique<TMenuFrame>();
        Menu->ImageVisible(true);
    }
    // The frame is reused, so the rows of its last opening have to go first. The returned pointer
    // still belongs to Menu.
    Menu->MenuClear();
    return Menu.get();
}

QRectF MenuAnchor(QWidget *Page, QWidget *Sender)
{
    // mapTo needs an ancestor of Sender, so the button must lie inside the host's parent or,
    // without a host, inside Page.
    return QRectF(Sender->mapTo(FrameHost_ ? FrameHost_->FrameParent() : Page, QPoint(0, 0)), QSizeF(Sender->size()));
}

void DisableMenuRow(TMenuFrame *Menu, int Row)
{
    // The row stays visible but cannot be chosen. A negative row or one past the end is ignored.
    if (QListWidgetItem *it = Row >= 0 ? Menu->MenuListView->item(Row) : nullptr)
        it->setFlags(it->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
}

void ToggleBirHide(TSysOp &Op, QWidget *Page)
{
    Op.BirHide = (Op.BirHide + 1) % 2;
    if (Op.BirHide != 0)
        VadToast(Translate(QStringLiteral("BirHideMsg")), 0xFFFF0000, Page);
    else
        VadToast(Translate(QStringLiteral("BirShowMsg")), 0xFF008000, Page);
}

void ShowChartOptions(std::unique_ptr<TVadFrame> &Frame, int Module, QWidget *Panel,
                      const std::function<void()> &Update)
{
    const QString descriptor = MpFateHooks.SysOpDescriptor ? MpFateHooks.SysOpDescriptor(Module) : QString();
    // Checked before the panel is hidden, as without the options frame no callback would show it
    // again.
    if (!MpFateHooks.SysOpFrameShow || descriptor.isEmpty())
        return;
    Panel->hide();
    // The hook receives the unique_ptr itself and may fill it, so the callback looks the frame up
    // through this pointer when it closes.
    std::unique_ptr<TVadFrame> *frame = &Frame;
    MpFateHooks.SysOpFrameShow(Frame, DidIrizName2Str[Module] + Translate(QStringLiteral("Option")), Module,
                               VadLang ? VadLang->ConvertC2C(descriptor, true) : descriptor,
                               [frame, Panel, Update](TVadFrame *) {
                                   Panel->show();
                                   (*frame)->DetachLater();
                                   if ((*frame)->ModalResult != mrOk)
                                       return;
                                   Update();
                               });
}

void ShowOptionSets(std::unique_ptr<TListViewFrame> &List, int Module, bool LoadAll, QWidget *Page,
                    const std::function<void()> &Update, const std::function<void()> &ShowOptions)
{
    if (!List)
        List = std::make_unique<TListViewFrame>();
    TListViewFrame *f = List.get();
    const QStringList items = DidIriz1->SysOp->MpOpSectItemAry();
    f->InitList(items, QList<bool>(items.size(), false), Translate(QStringLiteral("MenuOp")), false);
    const auto close = [f, LoadAll, Page, Update, ShowOptions](TVadFrame *) {
        f->DetachLater();
        if (f->ModalResult != mrOk)
            return;
        const int row = f->SelItemIndex();
        // Without a selected row the text stays empty instead of a null item being read.
        const QString text = f->ListView1->item(row) ? f->ListView1->item(row)->text() : QString();
        DidIriz1->SysOp->MpOpSectSrn = row;
        DidIriz1->OpLoad(LoadAll);
        Update();
        // The options page takes the place of the toast when the list was closed by its menu
        // button. By then the chosen set is loaded and the chart updated.
        if (f->MenuButtonDown && MpFateHooks.SysOpFrameShow)
            ShowOptions();
        else
            VadToast(VadFormat(Translate(QStringLiteral("MpOpSectMsg")), {text}), 0xFFFF0000, Page);
    };
    f->ShowFrame(Translate(QStringLiteral("Option")), close, DidIrizData[std::clamp(Module, 0, DidIrizCount - 1)].Color,
                 300, 300, QString(), true);
}

QRectF ChartCalloutBand(const QWidget *Page, const QWidget *Chart)
{
    // The band is the lowest 10 pixels of the chart in Page's coordinates. A chart of 800 x 600 at
    // (0, 48) gives y = 48 + 600 - 10 = 638.
    const QPoint tl = Chart->mapTo(Page, QPoint(0, 0));
    return QRectF(tl.x(), tl.y() + Chart->height() - 10, Chart->width(), 10);
}

void ShowBgTG(TBgTGFrame *F, QWidget *Page, const QWidget *Chart, bool Show)
{
    // Set again at each call, so the frame does not keep a pointer to an object replaced since the
    // last one.
    F->VadFate_ = DidIriz1->VadFate.get();
    const QRectF band = ChartCalloutBand(Page, Chart);
    F->setGeometry(Page->rect());
    F->BgTGCalloutRectangle->FollowRect(band, 0, 0, 0);
    F->setVisible(Show);
    if (Show)
        F->raise();
    F->SetBgTGSB();
}

void ShowChartMessage(std::unique_ptr<TMessageBoxFrame> &Box, const QString &Key)
{
    ShowChartWords(Box, Translate(Key));
}

void ShowChartWords(std::unique_ptr<TMessageBoxFrame> &Box, const QString &Text)
{
    if (!Box)
        Box = std::make_unique<TMessageBoxFrame>();
    // The box is only detached on closing and stays in Box for the next message.
    Box->ShowFrame(Text, [](TVadFrame *S) { S->DetachLater(); }, 140);
}

void StartRemind(TMpRemindOverlay *Remind, const QRect &Area)
{
    // Area is in the coordinates of the overlay's parent; raising it puts it above its siblings
    // there.
    Remind->setGeometry(Area);
    Remind->show();
    Remind->raise();
    Remind->Start();
}
