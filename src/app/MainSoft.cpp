// The module list of the main window and what a tap on it does.
#include "app/MainForm.h"

#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "core/SoftConsts.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/HeldFolder.h"
#include "foundation/VadFormat.h"
#include "script/runner/Prog.h"
#include "ui/FuncOpen.h"
#include "ui/Graphics.h"
#include "ui/Toast.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {
// Every row carries both roles. Header and footer rows store module 0, so a reader has to test the
// purpose before it uses the module number.
constexpr int kSoftPurposeRole = Qt::UserRole + 1;
constexpr int kSoftModuleRole = Qt::UserRole;
} // namespace

// The order shown is that of DidIrizGroup. The range test stands before the table access, so an
// entry outside 0 .. DidIrizCount - 1 is dropped and never used as an index; AddSoftItem relies on
// this, since it indexes DidIrizNameStr unchecked.
QList<int> ListedModules()
{
    QList<int> out;
    for (int m : DidIrizGroup)
        if (m >= 0 && m < DidIrizCount && DidIrizData[size_t(m)].Enabled)
            out << m;
    return out;
}

void TMainForm::InitSoftItem()
{
    MenuButton->setVisible(true);
    // The list is filled after the window shows and anew whenever it becomes
    // active, and the focus may have come to it while it was empty: the module
    // that was current stays so, else the first is, and the first Enter opens it.
    const QListWidgetItem *was = SoftListView->currentItem();
    // Has to be read before clear(), which deletes the items. -1 stands for "no module was
    // current" and can match no row, as ListedModules yields only numbers from 0 up.
    const int wasModule = was && was->data(kSoftPurposeRole).toInt() == int(TSoftItemPurpose::Item)
                              ? was->data(kSoftModuleRole).toInt()
                              : -1;
    SoftListView->setUpdatesEnabled(false);
    SoftListView->clear();
    bool header = false;
    for (int m : ListedModules()) {
        // The header comes with the first module, so an empty module list shows the footer alone.
        if (!header) {
            auto *h = new QListWidgetItem(DidIrizGroupStr[0], SoftListView);
            h->setData(kSoftPurposeRole, int(TSoftItemPurpose::Header));
            h->setData(kSoftModuleRole, 0);
            // Enabled but not selectable: a tap on the header still arrives as a click, and
            // SoftListViewItemClickEx turns it into module 0.
            h->setFlags(Qt::ItemIsEnabled);
            QFont f = h->font();
            f.setBold(true);
            h->setFont(f);
            header = true;
        }
        AddSoftItem(m);
    }
    auto *f = new QListWidgetItem(QStringLiteral(" "), SoftListView);
    f->setData(kSoftPurposeRole, int(TSoftItemPurpose::Footer));
    f->setData(kSoftModuleRole, 0);
    f->setFlags(Qt::ItemIsEnabled);
    f->setSizeHint(QSize(0, 16));
    int current = -1;
    // The first module row is taken because current is still -1; a later row replaces it only when
    // it holds wasModule. With modules 3 and 5 in rows 1 and 2 and wasModule 5, current goes to 1
    // and then 2; with wasModule -1 it stays 1.
    for (int r = 0; r < SoftListView->count(); ++r) {
        const QListWidgetItem *i = SoftListView->item(r);
        if (i->data(kSoftPurposeRole).toInt() == int(TSoftItemPurpose::Item) &&
            (current < 0 || i->data(kSoftModuleRole).toInt() == wasModule))
            current = r;
    }
    // NoUpdate moves the keyboard position without selecting the row, so nothing looks chosen
    // after a refill.
    if (current >= 0)
        SoftListView->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    SoftListView->setUpdatesEnabled(true);
    FormResize();
    if (OnSoftListFilled)
        OnSoftListFilled();
}

void TMainForm::AddSoftItem(int Module)
{
    auto *item = new QListWidgetItem(DidIrizNameStr[Module], SoftListView);
    item->setData(kSoftPurposeRole, int(TSoftItemPurpose::Item));
    item->setData(kSoftModuleRole, Module);
    item->setSizeHint(QSize(0, 64));
    const QImage img = ResourceImageListItem(QStringLiteral("SoftList"), Module);
    if (!img.isNull())
        item->setIcon(QIcon(QPixmap::fromImage(img)));
    // Rows without a Fast button are finished here and get no widget of their own.
    if (SoftImageOnly(Module) || !SoftHasFast(Module))
        return;
    // The "Fast" button: the chart computed at once.
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 8, 0);
    h->addStretch(1);
    auto *b = new QPushButton(Translate(QStringLiteral("Fast")), row);
    b->setObjectName(QStringLiteral("FastButton"));
    // A click on the button must not take the keyboard focus away from the list.
    b->setFocusPolicy(Qt::NoFocus);
    const float scale = DidIriz1->SysOp->FontScale;
    // The width follows the font scale: 60 at scale 1, 90 at 1.5. The height is fixed only for
    // other scales, at 58, to stay inside the 64 of the row.
    b->setFixedWidth(int(scale * 60));
    if (scale != 1)
        b->setFixedHeight(64 - 6);
    b->setVisible(!b->text().isEmpty());
    h->addWidget(b);
    // The list takes ownership of the row widget, and the button is its child, so clear() in
    // InitSoftItem disposes of both.
    SoftListView->setItemWidget(item, row);
    // UseBirDB is set here and true is passed as OnButton, because the common click path would
    // otherwise set it back to true. The row is looked up at the time of the click, not when the
    // button is made.
    QObject::connect(b, &QPushButton::clicked, this, [this, item] {
        DidIriz1->UseBirDB = false;
        SoftListView->setCurrentItem(item);
        SoftListViewItemClickEx(SoftListView->row(item), true);
    });
}

// Turns a row into a module number, leaves it in NowDidIriz and calls GotoSoft, which takes its
// input from there. A header, a footer or an index without an item gives module 0.
void TMainForm::SoftListViewItemClickEx(int ItemIndex, bool OnButton)
{
    if (!OnButton)
        DidIriz1->UseBirDB = true;
    QListWidgetItem *item = SoftListView->item(ItemIndex);
    int module = 0;
    if (item && item->data(kSoftPurposeRole).toInt() == int(TSoftItemPurpose::Item))
        module = item->data(kSoftModuleRole).toInt();
    else
        SoftListView->clearSelection();
    DidIriz1->NowDidIriz = module;
    // These modules go on before the lock and hidden-screen tests below, and without the busy
    // image.
    if (SoftGoAtOnce(module)) {
        GotoSoft();
        return;
    }
    // Refused without a word over another screen and before the lock was passed.
    if (IsHideMain() || !PasswordOk)
        return;
    AniIndicatorShow();
    GotoSoft();
}

// Chooses the action from NowDidIriz and UseBirDB, so both must be set before the call. Branches
// that end here take the busy image down; ProgRun leaves it up while the script works.
void TMainForm::GotoSoft()
{
    const int module = DidIriz1->NowDidIriz;
    const TSoftAction action = SoftActionOf(module, DidIriz1->UseBirDB);
    // Recorded ahead of the switch, so actions that open nothing are counted too.
    LastSoftAction = action;
    ++SoftActionCountRun;
    switch (action) {
    case TSoftAction::None:
        AniIndicatorHide();
        return;
    case TSoftAction::NoOpen:
        AniIndicatorHide();
        MessageBoxFrameShow(Translate(QStringLiteral("NoOpen")), 140);
        return;
    case TSoftAction::ProgRun:
        ProgRun(DidIrizNameStr[module], DidIrizIDa(module));
        return;
    case TSoftAction::Books:
        AniIndicatorHide();
        if (MakerHostConfigured() && IsOnline())
            TVadOpen::Open(QStringLiteral("https://") + GetVYRURL_OK() + URLData[udBooks]);
        else
            MessageBoxFrameShow(OfflineText(), 140);
        return;
    default:
        break;
    }
    // Screens that later units register.
    if (const auto &open = SoftOpeners[size_t(action)])
        open();
    else
        AniIndicatorHide();
}

void TMainForm::ProgRun(const QString &Caption, const QString &SoftIDa)
{
    // A second start while a script runs must return before the two members below change: ProgEnd
    // still needs the caption and page name of the running one.
    if (!VadProg1->ProgStop)
        return;
    ProgCaption = Caption;
    ProgPageName = SoftIDa + QStringLiteral(".htm");
    const int lang = VadLang ? VadLang->LangID() : DidIriz1->SysOp->LangID;
    // The path is language folder, module folder, script. GotoSoft passes the ID of NowDidIriz, so
    // folder and script share one name: for an ID X, X/X.prg. The language number is clamped to
    // the table's range.
    const QString script = ProgPath + LangIDStr[qBound(0, lang, LangIDCount - 1)] + QLatin1Char('/') +
                           DidIrizIDa(DidIriz1->NowDidIriz) + QLatin1Char('/') + SoftIDa + QStringLiteral(".prg");
    if (VadProg1->LoadFromFile(script, false)) {
        VadProg1->ProgRun(true, TempFolder(), ProgPageName);
        return;
    }
    // A missing script says so instead of leaving the busy image up.
    AniIndicatorHide();
    MessageBoxFrameShow(VadFormat(Translate(QStringLiteral("NotFound")), {QString(SoftIDa + QStringLiteral(".prg"))}), 140);
}

// Three endings: a cancelled script gives a toast, one without a result only clears the selection,
// and one with a result opens the page under the names ProgRun stored.
void TMainForm::ProgEnd()
{
    AniIndicatorHide();
    if (VadProg1->ProgCancel) {
        SoftListView->clearSelection();
        VadToast(Translate(QStringLiteral("ProgStopped")), ToastNoteColor);
    } else if (VadProg1->DocResult.isEmpty())
        SoftListView->clearSelection();
    else
        HtmlViewFrameShow(ProgCaption, TempFolder(), ProgPageName, VadProg1->DocResult);
}

void TMainForm::HideMain() { SoftLayout->setVisible(false); }

// isHidden() reports only an explicit hide of the layout itself. A test of visibility would also
// answer "hidden" while the window as a whole is not shown.
bool TMainForm::IsHideMain() const { return SoftLayout->isHidden(); }

void TMainForm::ShowMain(bool ChkMem)
{
    SoftLayout->setVisible(true);
    FormResize();
    // Replaces whatever handler was set, so foreground updates come to this form again.
    DidIriz1->ForegroundUpdate = [this](QObject *) { ForegroundUpdate(); };
    if (ChkMem)
        CheckMemory();
}
