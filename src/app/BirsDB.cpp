/*
 * Lists the stored records that one birth record owns for the module in use, and opens, edits or
 * deletes them. BindRoot ties the frame to the program's root object through callbacks. DBToList
 * queries the module's table, turns each row into text and icon with BirsRowOf and keeps the row's
 * key in the list item. A click reads the record again by that key, loads it through LoadRecord
 * and then acts by DBFuncType, the mode which the tool bar buttons set and DBToList resets to
 * Next. Deletions pass through Confirm to Delete, which also refreshes the record count.
 */
#include "app/BirsDB.h"

#include "app/BirDBActions.h"
#include "app/DBFuncBars.h"
#include "calendar/DateFunc.h"
#include "core/Soft.h"
#include "core/SoftBirSub.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouse.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/FuncMath.h"
#include "foundation/FuncNum.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "ui/FrameworkAdd.h"
#include "ui/ListRowDelegate.h"
#include "ui/MessageBoxFrame.h"
#include "ui/Toast.h"
#include "ui/UiSettings.h"
#include "ui/VadApplication.h"

#include <QtGui/QPainter>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

// The key is what clicks and deletions use to find the database row again; the two details are
// read by the delegate for the second line.
enum : int { birsRowKey = Qt::UserRole, birsDetail1, birsDetail2 };

// These modules share one kind of record, the house record; ShowFrame hides the edit button for
// them.
constexpr int HouseModules[] = {8, 9, 10, 20, 21};

// C++ keeps the sign of the dividend, so -1 % 12 is -1; the second step makes it 11. This keeps
// table indexes within 0..n-1 for whatever number a record holds.
int fmod0(int v, int n) { return ((v % n) + n) % n; }

// One number of the sixty-step cycle gives both signs: 13 takes stem 3 and branch 1, and 60 is the
// same as 0.
QString stemBran(int v) { return StemStr[fmod0(v, 10)] + BranStr[fmod0(v, 12)]; }

QString dateText(double D, const TSysOp *Op)
{
    // A stored 0 means no fixed date and shows the present moment.
    const double d = D == 0 ? VadNow() : D;
    if (Op)
        return Op->ShowDateYMD1(d, true, Op->TaiwanYear);
    // Without the settings object there is no date style to follow, so the bare day number is
    // shown.
    return QString::number(d, 'f', 4);
}

// A column that is null or not in the record reads as 0, here and in recReal; the row texts below
// rely on that instead of testing for it.
int recInt(const QSqlRecord &R, const char *Name) { return R.value(QString::fromLatin1(Name)).toInt(); }
double recReal(const QSqlRecord &R, const char *Name) { return R.value(QString::fromLatin1(Name)).toDouble(); }

QString pillars(const QSqlRecord &R)
{
    return stemBran(recInt(R, "iYearFG")) + u'.' + stemBran(recInt(R, "iMonthFG")) + u'.' + stemBran(recInt(R, "iDayFG")) + u'.' +
           stemBran(recInt(R, "iHourFG"));
}

QString customPillars(const QSqlRecord &R)
{
    // Year and day are full stem and branch pairs, while month and hour are stored as a branch
    // alone; the branch in brackets comes from iUserMonthGen.
    return stemBran(recInt(R, "iUserYearFG")) + DateLabelStr[0] + u',' + BranStr[fmod0(recInt(R, "iUserMonthDG"), 12)] +
           DateLabelStr[1] + u',' + stemBran(recInt(R, "iUserDayFG")) + DateLabelStr[2] + u',' +
           BranStr[fmod0(recInt(R, "iUserHourDG"), 12)] + DateLabelStr[3] + u'(' +
           BranStr[fmod0(recInt(R, "iUserMonthGen"), 12)] + MpSixzMiscStr[5] + u')';
}

QString hexName(int Down, int Up)
{
    // Both halves are first renumbered by Divin8Chg1, then the lower one picks the row and the
    // upper one the column of an 8 by 8 table: renumbered 2 and 5 read cell 21. The cell holds the
    // index of the name.
    const int h = Divin8x8[Divin8Chg1[fmod0(Down, 8)] * 8 + Divin8Chg1[fmod0(Up, 8)]];
    return Divin64Str[h];
}

QString hexPair(const QSqlRecord &R)
{
    return VadFormat(QStringLiteral("%s=%s, %s=%s"),
                     {MpDivinMiscStr[0], hexName(recInt(R, "iGetSrcDown"), recInt(R, "iGetSrcUp")), MpDivinMiscStr[2],
                      hexName(recInt(R, "iGetChgDown"), recInt(R, "iGetChgUp"))});
}

QString inning(int v)
{
    // Negative means chosen automatically. Values 0 to 8 take the sign IYStr[1] with the number v
    // + 1, so 8 uses BigNumCStr[9]; from 9 on the other sign is used and the number is folded by
    // OneBaseMod.
    if (v < 0)
        return Translate(QStringLiteral("Auto"));
    if (v <= 8)
        return IYStr[1] + BigNumCStr[v + 1];
    return IYStr[0] + BigNumCStr[OneBaseMod(9, v + 1)];
}

// The flow-year and day/night parts of Jin Kou Jue and Da Liu Ren.
QString flowYear(const QSqlRecord &R)
{
    // A negative value means that no flow year was set. The empty result lets callers put this
    // part in front without a test, since the separating dot belongs to it.
    const int f = recInt(R, "iUserFlowYearDG");
    return f >= 0 ? BranStr[fmod0(f, 12)] + MpSixzMiscStr[13] + u'.' : QString();
}
QString dayNight(const QSqlRecord &R) { return recInt(R, "iHourType") == 0 ? MpMiscStr[21] : MpMiscStr[22]; }

// Image left, item text beside it, the two details below.
class TBirsDelegate : public TListRowDelegate {
public:
    explicit TBirsDelegate(QObject *Parent) : TListRowDelegate(Parent, 48) {}

protected:
    void PaintRow(QPainter *P, const QStyleOptionViewItem &Opt, const QModelIndex &Ix, const QRect &r,
                  const QImage &img) const override
    {
        if (!img.isNull())
            P->drawImage(QRect(r.left() + 2, r.top() + 2, 24, 24), img);
        // The selected row is filled with the highlight colour, so its text needs the matching
        // palette colour to stay readable.
        const bool selected = Opt.state & QStyle::State_Selected;
        P->setPen(selected ? Opt.palette.color(QPalette::HighlightedText) : Opt.palette.color(QPalette::Text));
        P->drawText(QRect(r.left() + 30, r.top(), r.width() - 30, r.height() / 2), Qt::AlignVCenter,
                    Ix.data(Qt::DisplayRole).toString());
        // The smaller font is set only after the item text is drawn, as it applies to everything
        // painted from here on. The details take the lower half of the row.
        QFont f = P->font();
        f.setPointSizeF(f.pointSizeF() * 0.8);
        P->setFont(f);
        P->drawText(QRect(r.left() + 30, r.top() + r.height() / 2, r.width() - 30, r.height() / 2), Qt::AlignVCenter,
                    Ix.data(birsDetail1).toString() + QStringLiteral("  ") + Ix.data(birsDetail2).toString());
    }
};

} // namespace

QImage BirsRowImage(int Index, int Size)
{
    // A rounded square in the kind's colour with its sign.
    static const char16_t *const signs[] = {u"六", u"數", u"時", u"文", u"干"};
    static const QRgb colors[] = {0xFF2E7D32, 0xFF1565C0, 0xFFEF6C00, 0xFF6A1B9A, 0xFFC62828};
    QImage img(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill the corners outside the rounded square
    // would show garbage.
    img.fill(Qt::transparent);
    // Both tables have five entries. Another index gives a fully transparent image of the asked
    // size, not a null one.
    if (Index < 0 || Index > 4)
        return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(colors[Index]));
    p.drawRoundedRect(QRectF(1, 1, Size - 2, Size - 2), Size / 5.0, Size / 5.0);
    QFont f;
    // Two thirds of the image height, at least 6 pixels: a size of 48 gives 32.
    f.setPixelSize(std::max(6, Size * 2 / 3));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, Size, Size), Qt::AlignCenter, QString::fromUtf16(signs[Index]));
    return img;
}

bool IsHouseModule(int Module) { return std::find(std::begin(HouseModules), std::end(HouseModules), Module) != std::end(HouseModules); }

QString BirsListSQL(const QString &Table, int LoadMax)
{
    // A table name cannot be a bound parameter, so it is joined into the text and must come from
    // the program's own table list, never from input. Newest records come first, so a limit drops
    // the oldest; LoadMax of 0 or less lists all.
    QString s = QStringLiteral("SELECT * FROM ") + Table + QStringLiteral(" WHERE (iBirKey=?) ORDER BY rDate DESC");
    if (LoadMax > 0)
        s += QStringLiteral(" LIMIT %1").arg(LoadMax);
    return s;
}

TBirsRow BirsRowOf(int Module, const QSqlRecord &R, const TSysOp *Op)
{
    TBirsRow w;
    w.Key = R.value(QStringLiteral("iKey")).toLongLong();
    w.Text = R.value(QStringLiteral("tItem")).toString();
    const QString date = dateText(recReal(R, "rDate"), Op);
    switch (Module) {
    case 5: {
        // The clamp keeps an odd stored type within the four-entry tables: 7 is treated as 3, and
        // -1 as 0.
        const int t = std::clamp(recInt(R, "iGetType"), 0, 3);
        // Maps the type to an icon of BirsRowImage. Type 3 uses icon 4, because icon 3 stands for
        // text input, which only module 15 has.
        static constexpr int img[] = {0, 1, 2, 4};
        w.Image = img[t];
        // With iUseFG set the record was made from given pillars, so these are shown in place of
        // the date.
        w.Detail1 = recInt(R, "iUseFG") != 0 ? pillars(R) : date;
        QString d = DivinGetTypeStr[t] + QStringLiteral(": ");
        if (t == 0) {
            for (const int v : IntToDivin6(recInt(R, "iGet6")))
                d += DivinSymbolStr[v];
        } else if (t == 1) {
            d += VadFormat(QStringLiteral("%d,%d,%d"), {recInt(R, "iGetN1"), recInt(R, "iGetN2"), recInt(R, "iGetN3")});
        } else if (t == 2) {
            d += dateText(recReal(R, "rGetDate"), Op);
        } else {
            d += hexPair(R);
        }
        w.Detail2 = d;
        break;
    }
    case 15: {
        const int t = std::clamp(recInt(R, "iGetType"), 0, 3);
        static constexpr int img[] = {1, 2, 3, 4};
        w.Image = img[t];
        w.Detail1 = recInt(R, "iUseFG") != 0 ? pillars(R) : date;
        QString d = PlumGetTypeStr[t] + QStringLiteral(": ");
        if (t == 0) {
            QStringList n;
            // A negative number means not given and is left out, while 0 counts: 5, -1, 8 gives
            // "5,8".
            for (const char *c : {"iGetN1", "iGetN2", "iGetN3"})
                if (recInt(R, c) >= 0)
                    n << QString::number(recInt(R, c));
            d += n.join(u',');
        } else if (t == 1) {
            d += dateText(recReal(R, "rGetDate"), Op);
        } else if (t == 2) {
            d += R.value(QStringLiteral("tGetText")).toString();
        } else {
            d += hexPair(R);
        }
        w.Detail2 = d;
        break;
    }
    case 16:
        w.Image = 2;
        w.Detail2 = date;
        break;
    case 2: {
        w.Image = 4;
        w.Detail1 = recInt(R, "iUseFG") != 0
                        ? pillars(R) + u'(' + GBStr[DivinToPos[size_t(fmod0(recInt(R, "iUserGon5"), 9))]] + u')'
                        : date;
        // Added after either form of the first detail; the clamp keeps the index on the two
        // entries.
        w.Detail1 += SexStr[std::clamp(recInt(R, "iSex"), 0, 1)];
        QStringList inns;
        for (const char *c : {"iUserInningYear", "iUserInningMonth", "iUserInningDay", "iUserInningHour"})
            inns << inning(recInt(R, c));
        w.Detail2 = inns.join(u'.');
        break;
    }
    case 11:
        w.Image = 4;
        w.Detail1 = recInt(R, "iUserGold") != 0 ? customPillars(R) : date;
        w.Detail2 = flowYear(R) + Gold4Str[0] + u':' + BranStr[fmod0(recInt(R, "iDF"), 12)] + u'.' + dayNight(R);
        break;
    case 12: {
        w.Image = 4;
        const bool custom = recInt(R, "iUserSixz") != 0;
        w.Detail1 = custom ? customPillars(R) : date;
        QString d;
        // These two settings are shown only with custom pillars. Negative means not set, and the
        // layout number counts from 0, so a stored 4 is shown as 5.
        if (custom) {
            if (recInt(R, "iUserTGGod") >= 0)
                d += MpSixzMiscStr[11] + BranStr[fmod0(recInt(R, "iUserTGGod"), 12)] + u'.';
            if (recInt(R, "iUserLayoutNum") >= 0)
                d += VadFormat(MpSixzMiscStr[9], {Num2Big(recInt(R, "iUserLayoutNum") + 1, false)}) + u'.';
        }
        w.Detail2 = d + flowYear(R) + dayNight(R);
        break;
    }
    case 8: case 9: case 10: case 20: case 21: {
        w.Image = 4;
        w.Detail1 = date;
        // Brings the angle into 0 up to 360 before the seat lookup: -30 becomes 330. The facing
        // side is the opposite one, where 330 + 180 folds to 150.
        double a = RealMod(recReal(R, "rAngle"), 360);
        if (a < 0)
            a += 360;
        const double t = RealMod(a + 180, 360);
        w.Detail2 = Seat24Str[AngleToSeat24(a)] + VadFormat(Translate(QStringLiteral("SeatAngle2")), {a}) + u' ' +
                    Seat24Str[AngleToSeat24(t)] + VadFormat(Translate(QStringLiteral("TowardAngle2")), {t});
        break;
    }
    default:
        break; // the Zi Wei cards: the item text alone
    }
    return w;
}

// ---- the screen ----

TBirsDBFrame::TBirsDBFrame() : TVadFrame(TFrameShowType::Margin, 320, 455), DBFuncType(TDBFuncType::Next)
{
    setObjectName(QStringLiteral("BirsDBFrame"));
    BuildWidgets();
    // Has to follow BuildWidgets, because it translates the widgets that exist by then.
    if (VadLang)
        VadLang->Translate(this);
    // The icons are drawn once and shared by the rows; the position in FBitmap is the Image number
    // that BirsRowOf gives.
    for (int k = 0; k < 5; ++k)
        FBitmap[size_t(k)] = BirsRowImage(k, 48);
}

TBirsDBFrame::~TBirsDBFrame()
{
    // Both message frames are created on first use, so either may still be null here, which delete
    // accepts.
    delete MessageBoxFrame;
    delete MessageDlgFrame;
    FreeSubScreens();
}

void TBirsDBFrame::BuildWidgets()
{
    QHBoxLayout *th = nullptr;
    auto *v = DBFrameTop(*this, th);
    DBMenuButton = DBBarButton(th->parentWidget(), QStringLiteral("+"), th);
    DBMenuButton->setObjectName(QStringLiteral("DBMenuButton"));
    QObject::connect(DBMenuButton, &QPushButton::clicked, this, [this] { DBMenuButtonClick(); });
    DBListView = new QListWidget(DialogPanel);
    DBListView->setItemDelegate(new TBirsDelegate(DBListView));
    v->addWidget(DBListView, 1);
    // A child of the list and in no layout, so DBToList has to size it whenever it is shown.
    AddLabel = new QLabel(Translate(QStringLiteral("AddSubHint")), DBListView);
    AddLabel->setAlignment(Qt::AlignCenter);
    AddLabel->hide();
    DBToolBar = DBButtonBar(DialogPanel,
                            {{&SelFuncSB, u"複選"}, {&EditFuncSB, u"修改"}, {&DelFuncSB, u"刪除"}, {&NextFuncSB, u"下一步"}});
    SetDBFuncCheckable(funcButtons());
    v->addWidget(DBToolBar);
    DBSelToolBar = DBButtonBar(DialogPanel,
                               {{&SelCloseSB, u"關選"}, {&SelDelSB, u"刪除"}, {&SelAllSB, u"全選"}, {&UnSelAllSB, u"全消"}});
    DBSelToolBar->hide();
    v->addWidget(DBSelToolBar);
    QObject::connect(SelFuncSB, &QPushButton::clicked, this, [this] { SelFuncSBClick(); });
    QObject::connect(EditFuncSB, &QPushButton::clicked, this, [this] { EditFuncSBClick(); });
    QObject::connect(DelFuncSB, &QPushButton::clicked, this, [this] { DelFuncSBClick(); });
    QObject::connect(NextFuncSB, &QPushButton::clicked, this, [this] { NextFuncSBClick(1); });
    QObject::connect(SelCloseSB, &QPushButton::clicked, this, [this] { NextFuncSBClick(2); });
    // The same handler serves both bars: it looks at the mode to tell deleting ticked rows from
    // switching to delete mode.
    QObject::connect(SelDelSB, &QPushButton::clicked, this, [this] { DelFuncSBClick(); });
    QObject::connect(SelAllSB, &QPushButton::clicked, this, [this] { TickAll(DBListView, true); });
    QObject::connect(UnSelAllSB, &QPushButton::clicked, this, [this] { TickAll(DBListView, false); });
    // In selection mode a click anywhere on the row flips its tick and opens nothing.
    QObject::connect(DBListView, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
        if (DBFuncType == TDBFuncType::Sel) {
            Item->setCheckState(Item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return;
        }
        DBListViewItemClick_();
    });
}

void TBirsDBFrame::BindRoot(TDidIriz *Root)
{
    // Without an argument the global root is taken; with neither, nothing is bound and Module()
    // stays 0. The callbacks keep the bare pointer, so the root must outlive their use.
    TDidIriz *r = Root ? Root : DidIriz1;
    if (!r)
        return;
    this->Root = r;
    BirDB = r->VadDB ? r->VadDB->VadBirDB.get() : nullptr;
    SysOp = r->SysOp.get();
    // Module and owner key are read at each call, not copied here, so a later change of either is
    // followed without binding again.
    NowDidIriz = [r] { return r->NowDidIriz; };
    BirKey = [r] { return r->VadFate->MyData->Key; };
    OnModify = [r] { r->SysOp->LastBirModify = true; };
    // Picks the store function by the module at the time of the call. A module without its own
    // case, the HouseModules among them, is stored as a house record.
    StoreRecord = [r](bool IsNew) -> qint64 {
        const qint64 owner = r->VadFate->MyData->Key;
        switch (r->NowDidIriz) {
        case 2: return r->MyCMDJToDB(*r->VadCMDJ->MyCMDJ, owner, IsNew);
        case 5: return r->MyDivinToDB(*r->VadDivin->MyDivin, owner, IsNew);
        case 11: return r->MyGoldToDB(*r->VadGold->MyGold, owner, IsNew);
        case 12: return r->MySixzToDB(*r->VadSixz->MySixz, owner, IsNew);
        case 15: return r->MyPlumToDB(*r->VadPlum->MyPlum, owner, IsNew);
        case 16: return r->MyBgDivinToDB(*r->VadBgDivin->MyBgDivin, owner, IsNew);
        case 22: return r->MyGvDivinToDB(*r->VadGvDivin->MyGvDivin, owner, IsNew);
        default: return r->MyHouseToDB(*r->VadHouse->MyHouse, owner, IsNew);
        }
    };
    NewHouse = [r](const QString &Item) {
        TMyHouse &h = *r->VadHouse->MyHouse;
        // Init comes first so that the item text and the date, taken over from the birth record,
        // are set on a fresh record.
        h.Init();
        h.ItemText = Item;
        h.Inter60MyData->FateDate->SetInputDateTime(r->VadFate->MyData->FateDate->InputDateTime());
    };
    // Loads into the same engine objects that StoreRecord reads from. A module with neither a case
    // nor a place in HouseModules loads nothing.
    LoadRecord = [r](const QSqlQuery &Row) {
        r->UseBirDB = true;
        switch (r->NowDidIriz) {
        case 2: r->DBToMyCMDJ(Row, *r->VadCMDJ->MyCMDJ, true); break;
        case 5: r->DBToMyDivin(Row, *r->VadDivin->MyDivin, true); break;
        case 11: r->DBToMyGold(Row, *r->VadGold->MyGold, true); break;
        case 12: r->DBToMySixz(Row, *r->VadSixz->MySixz, true); break;
        case 15: r->DBToMyPlum(Row, *r->VadPlum->MyPlum, true); break;
        case 16: r->DBToMyBgDivin(Row, *r->VadBgDivin->MyBgDivin, true); break;
        case 22: r->DBToMyGvDivin(Row, *r->VadGvDivin->MyGvDivin, true); break;
        default:
            if (IsHouseModule(r->NowDidIriz))
                r->DBToMyHouse(Row, *r->VadHouse->MyHouse, true);
        }
    };
}

int TBirsDBFrame::Module() const { return NowDidIriz ? NowDidIriz() : 0; }

QString TBirsDBFrame::Table() const
{
    // An empty name, given for a module number outside the table, tells DBToList that there is
    // nothing to list.
    const int m = Module();
    return m >= 0 && m < DidIrizCount ? QString::fromLatin1(DidIrizData[size_t(m)].TableName) : QString();
}

void TBirsDBFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    AttachToHost();
    if (!Caption.isEmpty())
        SetCaption(Caption);
    InstallKeys(DoClose1);
    ModalResult = mrNone;
    FinishShow();
    FrameResize();
    // Decided at every showing, since the module may have changed since the last one.
    EditFuncSB->setVisible(!IsHouseModule(Module()));
    DBToList(-1);
}

int TBirsDBFrame::DBToList(qint64 Key)
{
    // Done before any early return, so the frame is back in Next mode even when the list cannot be
    // read. The result is the number of rows, or -1 when nothing was read.
    NextFuncSBClick();
    // Guards against a second call while the list is being filled. Every way out below has to
    // clear the flag again, or later calls would all return -1.
    if (NowEdit)
        return -1;
    const QString table = Table();
    if (table.isEmpty() || !BirDB || !BirDB->Connected())
        return -1;
    NowEdit = true;
    AniIndicatorShow();
    const int n = SysOp ? SysOp->BirRecordLoadMax() : 200;
    QSqlQuery q(BirDB->Database());
    // Rows are read once from first to last, so the driver need not cache them; it only takes
    // effect when set before the query runs.
    q.setForwardOnly(true);
    // The comma expression binds the owner's key only after prepare succeeded and then runs the
    // query, so a failure of either step ends in this branch.
    if (!q.prepare(BirsListSQL(table, n)) || (q.addBindValue(BirKey ? BirKey() : 0), !q.exec())) {
        NowEdit = false;
        AniIndicatorHide();
        return -1; // the list stays as it was
    }
    const int m = Module();
    // Stops repainting for each added row; it must be switched on again below, or the list would
    // stay frozen.
    DBListView->setUpdatesEnabled(false);
    DBListView->clear();
    QListWidgetItem *sel = nullptr;
    while (q.next() && (n <= 0 || DBListView->count() < n)) {
        const TBirsRow w = BirsRowOf(m, q.record(), SysOp);
        auto *item = new QListWidgetItem(w.Text, DBListView);
        // With this flag Qt could flip the tick itself on a click on the box, and the click
        // handler would flip it back.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setData(birsRowKey, w.Key);
        if (w.Image >= 0)
            item->setData(Qt::DecorationRole, FBitmap[size_t(w.Image)]);
        item->setData(birsDetail1, w.Detail1);
        item->setData(birsDetail2, w.Detail2);
        if (w.Key == Key)
            sel = item;
    }
    if (sel)
        DBListView->setCurrentItem(sel);
    DBListView->setUpdatesEnabled(true);
    AddLabel->setVisible(DBListView->count() == 0);
    if (AddLabel->isVisible())
        AddLabel->setGeometry(DBListView->rect());
    NowEdit = false;
    AniIndicatorHide();
    return DBListView->count();
}

void TBirsDBFrame::DBListViewItemClick_()
{
    if (DBFuncType == TDBFuncType::Sel)
        return;
    QListWidgetItem *item = DBListView->currentItem();
    if (!item || !BirDB || !BirDB->Connected())
        return;
    AniIndicatorShow();
    // The record is read afresh, as the list item holds only the key and the shown texts.
    QSqlQuery q(BirDB->Database());
    q.prepare(QStringLiteral("SELECT * FROM ") + Table() + QStringLiteral(" WHERE iKey=?"));
    q.addBindValue(item->data(birsRowKey).toLongLong());
    if (!q.exec() || !q.next()) {
        AniIndicatorHide();
        return; // gone since it was listed
    }
    // Comes before the switch, so the engine holds the clicked record in delete mode too, not just
    // for editing and opening.
    if (LoadRecord)
        LoadRecord(q);
    switch (DBFuncType) {
    case TDBFuncType::Del:
        AniIndicatorHide();
        // Tag 10 stands for the current row and 11 for the ticked rows; Delete collects its keys
        // by it.
        Confirm(10, VadFormat(Translate(QStringLiteral("DBDelDlg")), {item->text()}));
        break;
    case TDBFuncType::Edit:
        if (!OpenEditor(false, EditType()))
            AniIndicatorHide();
        break;
    default:
        OpenPage();
        break;
    }
}

void TBirsDBFrame::SetListViewStyle()
{
    ShowDBFuncType(DBFuncType, funcButtons(), DBListView);
    if (UiSettings.IsStyleLight && DBFuncType != TDBFuncType::Sel) {
        const int m = Module();
        // A colour of 0 means no tint for this mode, and the list keeps the look set above.
        if (const QRgb c = DBFuncColor(DBFuncType, m >= 0 && m < DidIrizCount ? DidIrizData[size_t(m)].Color : 0))
            SetStyleColor(DBListView, c);
    }
}

TDBFuncButtons TBirsDBFrame::funcButtons() const
{
    return {DBToolBar, DBSelToolBar, SelFuncSB, EditFuncSB, DelFuncSB, NextFuncSB};
}

void TBirsDBFrame::SelFuncSBClick()
{
    // Only the mode changes here; what a later click on a row does follows from it.
    DBFuncType = TDBFuncType::Sel;
    SetListViewStyle();
    DBFuncToast(DBFuncType, this);
}

void TBirsDBFrame::EditFuncSBClick()
{
    DBFuncType = TDBFuncType::Edit;
    SetListViewStyle();
    DBFuncToast(DBFuncType, this);
}

void TBirsDBFrame::DelFuncSBClick()
{
    // In selection mode the ticked rows are counted and confirmed at once. In the other modes the
    // button only arms deletion, and the next click on a row asks.
    if (DBFuncType == TDBFuncType::Sel) {
        DBSelCount = 0;
        for (int k = 0; k < DBListView->count(); ++k)
            DBSelCount += DBListView->item(k)->checkState() == Qt::Checked;
        if (DBSelCount == 0)
            MessageBoxShow(Translate(QStringLiteral("DBNoSel")));
        else
            Confirm(11, VadFormat(Translate(QStringLiteral("DBSelDelDlg")), {DBSelCount}));
        SetListViewStyle();
        return;
    }
    DBFuncType = TDBFuncType::Del;
    SetListViewStyle();
    DBFuncToast(DBFuncType, this);
}

void TBirsDBFrame::NextFuncSBClick(int From)
{
    DBFuncType = TDBFuncType::Next;
    SetListViewStyle();
    // From tells who calls: 1, the Next button, opens the current row if there is one; 2, closing
    // the selection, shows the mode hint, as does 1 without a row; 0 resets the mode silently.
    if (From == 1 && DBListView->currentItem())
        DBListViewItemClick_();
    else if (From != 0)
        DBFuncToast(DBFuncType, this);
}

void TBirsDBFrame::MessageBoxShow(const QString &Text)
{
    if (!MessageBoxFrame)
        MessageBoxFrame = new TMessageBoxFrame();
    // The frame is detached, not deleted, because this runs inside its own close handler; it is
    // kept for the next message and freed by the destructor.
    MessageBoxFrame->ShowFrame(Text, [this](TVadFrame *) { MessageBoxFrame->DetachLater(); }, 140);
}

void TBirsDBFrame::Confirm(int Tag, const QString &Text)
{
    if (!MessageDlgFrame)
        MessageDlgFrame = new TMessageDlgFrame();
    MessageDlgFrame->ShowFrame(Text, [this, Tag](TVadFrame *) {
        // The answer is read before the frame is detached, and only OK leads to Delete.
        const bool ok = MessageDlgFrame->ModalResult == mrOk;
        MessageDlgFrame->DetachLater();
        if (ok)
            Delete(Tag);
    }, TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel, 140);
}

void TBirsDBFrame::Delete(int Tag)
{
    if (OnModify)
        OnModify();
    // The keys are gathered before anything is deleted, because the list may be rebuilt afterwards
    // and its items would be gone.
    QList<qint64> keys;
    if (Tag == 10) {
        if (const QListWidgetItem *item = DBListView->currentItem())
            keys << item->data(birsRowKey).toLongLong();
    } else {
        for (int k = 0; k < DBListView->count(); ++k)
            if (DBListView->item(k)->checkState() == Qt::Checked)
                keys << DBListView->item(k)->data(birsRowKey).toLongLong();
    }
    try {
        DeleteRowsByKey(BirDB, Table(), keys);
    } catch (const EVadDBError &e) {
        // One transaction: nothing was deleted. Say so and show what is stored.
        ShowActionError(ActionErrorText(e));
        DBToList(-1);
        return;
    }
    if (Tag == 10) {
        // Deleting the item also takes it out of the list widget, so a single row goes without a
        // new query and the rest of the list stays in place.
        delete DBListView->currentItem();
        AddLabel->setVisible(DBListView->count() == 0);
        // Leaves delete mode, so the next click on a row opens it instead of asking to delete it.
        NextFuncSBClick();
    } else {
        // Reading again also brings up older records that the limit had cut off: with a limit of
        // 200, deleting 5 makes room for 5 more.
        DBToList(-1);
    }
    // Reached only after a successful deletion, since the error path returns earlier.
    Recount();
}

void TBirsDBFrame::Recount()
{
    if (BirKey)
        BirsCountRefresh(BirDB, Module(), BirKey());
}
