/*
 * Runs the screen that lists birth records beside a tree of groups. Choosing a group counts its
 * records, builds a query from the search text and settings, and fills the list; a tap on a row
 * then opens, edits, deletes or ticks that record, depending on DBFuncType. Rows holds the listed
 * records in the same order as the list items, and NowEdit keeps the change handlers quiet while
 * the code itself sets widgets. BindRoot has to connect the database, settings and host before
 * ShowFrame can show records. Changes to records end in a fresh listing, and other screens are
 * made on first use, kept, and destroyed with this one.
 */
#include "app/BirDB.h"

#include "app/BackupArchive.h"
#include "app/BackupFrame.h"
#include "app/BirDBActions.h"
#include "app/BirExport.h"
#include "app/BirFrameShow.h"
#include "app/BirsDB.h"
#include "app/DBFuncBars.h"
#include "app/AppStart.h"
#include "app/BirGroup.h"
#include "app/SoftProgHost.h"
#include "script/canvas/ProgCanvas.h"
#include "script/dialogs/ProgStopper.h"
#include "core/Soft.h"
#include "core/DBBir.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "engines/Word.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/ProgramNames.h"
#include "foundation/FuncC2C.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/HeldFolder.h"
#include "foundation/UserFolders.h"
#include "foundation/VadFormat.h"
#include "script/runner/Prog.h"
#include "ui/DialogHooks.h"
#include "ui/FrameworkAdd.h"
#include "ui/GraphicsHelper.h"
#include "ui/HtmlViewFrame.h"
#include "ui/InputQueryFrame.h"
#include "ui/ListRowDelegate.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/ProgressFrame.h"
#include "ui/BusyHold.h"
#include "ui/TreeFrame.h"
#include "ui/UiSettings.h"
#include "script/catalogue/ProgListFrame.h"
#include "ui/Toast.h"
#include "ui/VadApplication.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtCore/QDate>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cstdio>

// The destructor resets this when it points at the frame being destroyed, so it does not dangle.
TBirDBFrame *BirDBFrame_ = nullptr;

namespace {

// Item data of the list.
enum : int { roleKey = Qt::UserRole, roleSex, roleGroup, roleDetail1, roleDetail2, roleDetail3 };

// The order must match the values of TBirOrderBy, because the box's index is cast to that type and
// back.
constexpr const char16_t *OrderTexts[] = {u"中文姓名（小到大）", u"中文姓名（大到小）", u"陽曆生日（小到大）",
                                          u"陽曆生日（大到小）", u"建檔日期（小到大）", u"建檔日期（大到小）"};
// The index is stored as BirRecordLoadMode, 0 to 6. ShowFrame rewrites the text of entry 6 with
// the number of days that is set.
constexpr const char16_t *LoadTexts[] = {u"全部（耗時）", u"前 200 筆（建議）", u"前 400 筆", u"前 600 筆",
                                         u"前 800 筆", u"前 1000 筆", u"3 天內生日"};
// Modules that open the natal page, the sub-record list, or run their script.
constexpr int FateModules[] = {1, 3, 6};
constexpr int BirsModules[] = {2, 5, 8, 9, 10, 11, 12, 15, 16, 20, 21, 22};
constexpr int ProgModules[] = {18, 19, 33, 34, 35, 36, 37, 38};
// These are also in BirsModules; DidIrizName2 gives them one shared name.
constexpr int FengShuiModules[] = {8, 9, 10, 20, 21};

template <std::size_t N> bool isIn(const int (&List)[N], int m) { return std::find(List, List + N, m) != List + N; }

// Stroke count of a name's first character; -1 for an empty name.
int firstStroke(const QString &S) { return S.isEmpty() ? -1 : int(StrokeModern(S.at(0))); }

// Flips the three colours and keeps the alpha: blue 0xFF0000FF becomes yellow 0xFFFFFF00. It turns
// colours chosen for a light style into ones for a dark style.
QRgb invertRgb(QRgb c) { return (c & 0xFF000000u) | (~c & 0x00FFFFFFu); }

// Name left, in the sex colour; the three detail lines stacked on the right.
class TBirItemDelegate : public TListRowDelegate {
public:
    // Light is a pointer so that each painting sees the present style, without a new delegate when
    // the style changes.
    TBirItemDelegate(QObject *Parent, const bool *Light) : TListRowDelegate(Parent, 44), FLight(Light) {}
    int IconSize = 30;

protected:
    QRgb RowFill(const QStyleOptionViewItem &Opt) const override
    {
        const bool selected = Opt.state & QStyle::State_Selected;
        const bool alternate = Opt.features & QStyleOptionViewItem::Alternate;
        // The list's own colours when it has them: a palette the style sheet
        // puts back on a repolish must not change the rows between openings.
        const TListViewColors own = ListViewColors(qobject_cast<const QAbstractItemView *>(Opt.widget));
        // A SelectionStyleColor of 0 means that the list has no colours of its own, and the base
        // class decides.
        if (own.SelectionStyleColor)
            return selected ? own.SelectionStyleColor : alternate ? own.ItemStyleFillAltColor : own.ItemStyleFillColor;
        return TListRowDelegate::RowFill(Opt);
    }

    void PaintRow(QPainter *P, const QStyleOptionViewItem &Opt, const QModelIndex &I, const QRect &r,
                  const QImage &img) const override
    {
        const bool light = *FLight;
        // roleSex runs from 0 to 3: AddItem adds 2 for a record listed outside its own group, so
        // the sex is in the parity.
        const bool male = I.data(roleSex).toInt() % 2 == 1;
        // On the selection's colour the texts take the style's text colour for it,
        // or blue and red details would vanish in a blue highlight. Each text keeps
        // to what stands out from the row's fill.
        const bool selected = Opt.state & QStyle::State_Selected;
        const TListViewColors own = ListViewColors(qobject_cast<const QAbstractItemView *>(Opt.widget));
        const QRgb fill = RowFill(Opt);
        const QRgb onSelection =
            own.SelectionTextColor ? own.SelectionTextColor : Opt.palette.color(QPalette::HighlightedText).rgba();
        if (!img.isNull())
            P->drawImage(QRect(r.left() + 2, r.top() + (r.height() - IconSize) / 2, IconSize, IconSize), img);
        const auto pen = [&](QRgb c) {
            return QColor::fromRgba(ReadableOn(selected ? onSelection : light ? c : invertRgb(c), fill));
        };
        QRgb nameColor = male ? 0xFF0000FF : 0xFFFF0000;
        P->setPen(pen(nameColor));
        const QRect nameRect(r.left() + IconSize + 6, r.top(), r.width() / 2, r.height());
        P->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft, I.data(Qt::DisplayRole).toString());
        const QRgb detailColors[3] = {0xFF808080, 0xFF0000FF, 0xFFFF0000};
        QFont f = P->font();
        f.setPointSizeF(f.pointSizeF() * 0.8);
        P->setFont(f);
        for (int k = 0; k < 3; ++k) {
            // Multiplying before dividing spreads the rounding: a row 44 high puts its lines at 0,
            // 14 and 29.
            const QRect dr(r.left(), r.top() + k * r.height() / 3, r.width() - 4, r.height() / 3);
            P->setPen(pen(detailColors[k]));
            // Adding k works because roleDetail1 to roleDetail3 follow one another in the enum.
            P->drawText(dr, Qt::AlignVCenter | Qt::AlignRight, I.data(roleDetail1 + k).toString());
        }
    }

private:
    const bool *FLight;
};

// Set by ShowFrame from the settings and read by the delegate through its pointer, and by
// SetListViewStyle.
bool StyleLight = true;

// A row of the list whose icon is its thumbnail, decoded when the row is
// first drawn (so a list costs the rows on screen) and then kept; without a
// thumbnail it can show, the sex image. An icon set on the item wins.
class TBirListItem : public QListWidgetItem {
public:
    TBirListItem(QListWidget *View, const QByteArray &Thumb, const QImage &Sex, int Size,
                 std::function<void()> Unreadable)
        : QListWidgetItem(View), FThumb(Thumb), FSex(Sex), FSize(Size), FUnreadable(std::move(Unreadable))
    {
    }
    // Called by the view while it paints, and const, which is why the decoding state is mutable. A
    // decoration set later with setData is found first and replaces the lazy icon.
    QVariant data(int Role) const override
    {
        const QVariant own = QListWidgetItem::data(Role);
        if (Role != Qt::DecorationRole || own.isValid())
            return own;
        if (!FDecoded) {
            // Marked before decoding, so bytes that cannot be read are tried once and not on each
            // repaint.
            FDecoded = true;
            const QImage thumb = ReadPicture(FThumb, QSize(FSize, FSize), BirThumbnailMaxPixels);
            FIcon = thumb.isNull() ? FSex : CreateCircle(thumb, FSize, FSize, 0, 0, 0.16f);
            // Reported only for bytes that are there but give no picture. An empty thumbnail just
            // shows the sex image.
            if (thumb.isNull() && !FThumb.isEmpty() && FUnreadable)
                FUnreadable();
            // The icon is kept from here on, so the encoded bytes can be let go.
            FThumb.clear();
        }
        return FIcon;
    }

private:
    mutable QByteArray FThumb;
    QImage FSex;
    int FSize;
    std::function<void()> FUnreadable;
    mutable bool FDecoded = false;
    mutable QImage FIcon;
};

} // namespace

// ---- statements ----

QString BirLikePattern(const QString &Text)
{
    // Puts a backslash before the signs that LIKE reads specially: "50%_a" becomes "%50\%\_a%". It
    // goes together with the ESCAPE clause in BirListQuery; without it a typed "%" would match any
    // text.
    QString e;
    e.reserve(Text.size() + 4);
    for (const QChar c : Text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            e += u'\\';
        e += c;
    }
    return u'%' + e + u'%';
}

QString BirListColumns(const TBirListParams &P)
{
    QString c = QStringLiteral("iKey,iGroup,tName,tEName,iSex,iUseFG,iYearFG,rBirDate,iYearDays,iUseTimeZone,tMemo");
    // length() of a blob is read without reading the blob.
    if (P.Photos)
        c += QStringLiteral(",CASE WHEN length(bPhotos)<=%1 THEN bPhotos END AS bPhotos,%2 AS nPhotoLength")
                 .arg(BirThumbnailMaxBytes)
                 .arg(BirPhotoLengthSQL());
    // This goes into the SQL as it is, not as a bound value, so it has to be a column name;
    // UpdateBirCount takes it from DidIrizData.
    if (!P.CountField.isEmpty())
        c += u',' + P.CountField;
    return c;
}

TBirQuery BirListQuery(const TBirListParams &P)
{
    TBirQuery q;
    QStringList terms;
    if (!P.Search.isEmpty()) {
        // The search runs with the text as typed and with what ConvertC2C makes of it, on both
        // name columns. The binds are positional, so t, c, t, c must keep the order of the
        // question marks in the term.
        const QString t = BirLikePattern(P.Search);
        const QString c = BirLikePattern(ConvertC2C(P.Search));
        terms << QStringLiteral("(tName LIKE ? ESCAPE '\\' OR tName LIKE ? ESCAPE '\\' OR "
                                "tEName LIKE ? ESCAPE '\\' OR tEName LIKE ? ESCAPE '\\')");
        q.Binds << t << c << t << c;
    }
    // Group 1 stands for all records and adds no condition.
    if (P.Group != 1)
        terms << BirWhere(P.Group, P.UseBirTag);
    // A negative LoadMax is not a number of rows but a choice of birthdays near Today; such a
    // query has no LIMIT.
    if (P.LoadMax < 0)
        terms << u'(' + TVadDB::YearDaysCountSQL(P.LoadMax, P.Today) + u')';
    q.SQL = QStringLiteral("SELECT ") + BirListColumns(P) + QStringLiteral(" FROM Bir");
    if (!terms.isEmpty())
        q.SQL += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    q.SQL += QStringLiteral(" ORDER BY ") + BirOrderByText(int(P.Order));
    // SQL sorts before it limits, so with 200 the list gets the first 200 in the chosen order and
    // not just any 200.
    if (P.LoadMax >= 0)
        q.SQL += QStringLiteral(" LIMIT %1").arg(P.LoadMax);
    return q;
}

// Counts the group alone, without the search text or the birthday window, so the header can show
// the group's total beside the number listed.
QString BirCountSQL(int Group, bool UseBirTag)
{
    if (Group == 1)
        return QStringLiteral("SELECT COUNT(*) FROM Bir");
    return QStringLiteral("SELECT COUNT(*) FROM Bir WHERE ") + BirWhere(Group, UseBirTag);
}

// Orders by the stroke count of the first character. An empty name counts as -1 and comes first;
// characters with count 0 come next and are compared as whole strings. A first character of 4
// strokes comes before one of 7.
int NameCompare_ASC(const QString &A, const QString &B)
{
    const int sa = firstStroke(A), sb = firstStroke(B);
    if (sa == 0 && sb == 0) {
        const int c = QString::compare(A, B, Qt::CaseSensitive);
        return c == 0 ? 0 : (c < 0 ? -1 : 1);
    }
    if (sa == sb) {
        // With the same positive stroke count only the first characters decide, by their code. Two
        // names that begin alike are equal here, whatever follows.
        if (sa < 0 || A.at(0) == B.at(0))
            return 0;
        return A.at(0).unicode() < B.at(0).unicode() ? -1 : 1;
    }
    return sa < sb ? -1 : 1;
}

// Turning the sign reverses the order as a whole, so empty names come last.
int NameCompare_DESC(const QString &A, const QString &B) { return -NameCompare_ASC(A, B); }

// The comparison must be strict, below 0, as std::sort demands. std::sort does not promise to keep
// the order of names that compare equal.
void SortBirData(std::vector<TBirData> &List, bool Descending)
{
    std::sort(List.begin(), List.end(), [Descending](const TBirData &a, const TBirData &b) {
        return (Descending ? NameCompare_DESC(a.tName, b.tName) : NameCompare_ASC(a.tName, b.tName)) < 0;
    });
}

// Index is coded like roleSex: odd for male, 2 and above for the hollow forms.
QImage BirSexImage(int Index, int Size)
{
    // A disc in the sex colour with its sign; the tag forms are hollow.
    QImage img(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const bool male = Index % 2 == 1;
    const QColor c = male ? QColor(0x1E, 0x64, 0xDC) : QColor(0xDC, 0x32, 0x64);
    const QRectF r(1, 1, Size - 2, Size - 2);
    if (Index >= 2) {
        // The ring grows with the image but stays at least 1.5 wide: size 30 gives 2.5, size 12
        // would give 1 and is raised.
        p.setPen(QPen(c, std::max(1.5, Size / 12.0)));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
    }
    p.drawEllipse(r);
    QFont f;
    // Two thirds of the image, 20 pixels at size 30, and not below 6 so that the sign remains a
    // sign.
    f.setPixelSize(std::max(6, Size * 2 / 3));
    p.setFont(f);
    p.setPen(Index >= 2 ? c : QColor(Qt::white));
    p.drawText(r, Qt::AlignCenter, male ? QStringLiteral("\u2642") : QStringLiteral("\u2640"));
    return img;
}

// ---- the screen ----

TBirDBFrame::TBirDBFrame() : TVadFrame(TFrameShowType::Margin, 616, 488), DBFuncType(TDBFuncType::Next)
{
    setObjectName(QStringLiteral("BirDBFrame"));
    BuildWidgets();
    if (VadLang)
        VadLang->Translate(this);
    FAgeData = std::make_unique<TMyData>();
    // FAgeBase is given the bare pointer to FAgeData, so the data must exist first and live as
    // long.
    FAgeBase = std::make_unique<TVadFateBase>(FAgeData.get());
    VadProg1 = std::make_unique<TVadProg>(nullptr);
    // The canvas and the stopper hold on to the runner by reference, so it is made before them.
    ProgCanvas1 = std::make_unique<TProgCanvas>(*VadProg1);
    ProgStopper1 = std::make_unique<TProgStopper>(*VadProg1);
    // A script's result comes back through this hook, whether it ran to its end or was stopped.
    VadProg1->OnProgEnd = [this](TVadProg &) { ProgEnd(); };
}

TBirDBFrame::~TBirDBFrame()
{
    // These frames are made on demand and may have no parent while detached, so no widget tree can
    // be relied on to free them. Those never opened are null, which delete accepts.
    delete HtmlViewFrame;
    delete MenuFrame;
    delete MessageDlgFrame;
    delete MessageBoxFrame;
    delete TreeFrame;
    delete ProgListFrame;
    delete BackupFrame;
    delete BirsDBFrame;
    delete ProgressFrame;
    if (BirDBFrame_ == this)
        BirDBFrame_ = nullptr;
}

void TBirDBFrame::BuildWidgets()
{
    // Connections made below name this frame as their context, so they end with it. Widgets whose
    // signals lead to a new listing are already wired before ShowFrame sets their values, which is
    // why ShowFrame holds NowEdit meanwhile.
    QHBoxLayout *th = nullptr;
    auto *v = DBFrameTop(*this, th);
    CaptionLabel->setText(QStringLiteral("生日資料"));
    RecordsSetLabel = new QLabel(DialogPanel);
    RecordsSetLabel->setObjectName(QStringLiteral("RecordsSetLabel"));
    RecordsSetLabel->setWordWrap(true);
    RecordsSetLabel->hide();
    v->addWidget(RecordsSetLabel);

    auto *body = new QWidget(DialogPanel);
    auto *bh = new QHBoxLayout(body);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->setSpacing(0);
    v->addWidget(body, 1);

    // Group side.
    FGroupSide = new QWidget(body);
    auto *gv = new QVBoxLayout(FGroupSide);
    gv->setContentsMargins(0, 0, 0, 0);
    auto *gpanel = new QWidget(FGroupSide);
    gpanel->setFixedHeight(30);
    auto *gph = new QHBoxLayout(gpanel);
    gph->setContentsMargins(0, 0, 0, 0);
    BirGroupSB = DBBarButton(gpanel, QStringLiteral("≡"), gph);
    BirGroupSB->setFixedWidth(30);
    BirGroupSB->setObjectName(QStringLiteral("BirGroupSB"));
    QObject::connect(BirGroupSB, &QPushButton::clicked, this, [this] { BirGroupSBClick(); });
    BirGroupLabel = new QLabel(gpanel);
    gph->addWidget(BirGroupLabel, 1);
    gv->addWidget(gpanel);
    BirGroupTreeView = new QTreeWidget(FGroupSide);
    BirGroupTreeView->setHeaderHidden(true);
    DoApplyStyleLookup(BirGroupTreeView);
    gv->addWidget(BirGroupTreeView, 1);
    // A grid as many columns wide as the group side has room for (FrameResize).
    auto *gbar = new QWidget(FGroupSide);
    FGroupGrid = new QGridLayout(gbar);
    FGroupGrid->setContentsMargins(0, 0, 0, 0);
    FGroupGrid->setSpacing(2);
    // The position in this array is the button's meaning: the connects below take 0 to 7 as add,
    // find, edit, up, down, left, right and delete. FrameResize lays them out in the same order.
    const char16_t *groupButtons[] = {u"＋", u"🔍", u"✎", u"↑", u"↓", u"←", u"→", u"✕"};
    std::array<QPushButton *, 8> &gb = FGroupButtons;
    for (int k = 0; k < 8; ++k) {
        gb[k] = new QPushButton(QString::fromUtf16(groupButtons[k]), gbar);
        gb[k]->setObjectName(QStringLiteral("BirGroupSB%1").arg(k));
        gb[k]->setStyleSheet(QStringLiteral("padding: 2px;"));
        // The buttons share the group side's width and never widen it.
        gb[k]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    gv->addWidget(gbar);
    bh->addWidget(FGroupSide);
    BirGroup = std::make_unique<TBirGroupTree>(BirGroupTreeView);
    // OnModify is looked up when a change happens, because BindRoot sets it after the constructor
    // has run.
    BirGroup->OnModify = [this] {
        if (OnModify)
            OnModify();
    };
    QObject::connect(gb[0], &QPushButton::clicked, this, [this] { BirGroupAddSBClick(); });
    QObject::connect(gb[1], &QPushButton::clicked, this, [this] { BirGroupFindSBClick(); });
    QObject::connect(gb[2], &QPushButton::clicked, this, [this] { BirGroupEditSBClick(); });
    QObject::connect(gb[3], &QPushButton::clicked, this, [this] { BirGroup->Up(); });
    QObject::connect(gb[4], &QPushButton::clicked, this, [this] { BirGroup->Down(); });
    QObject::connect(gb[5], &QPushButton::clicked, this, [this] { BirGroup->Left(); });
    QObject::connect(gb[6], &QPushButton::clicked, this, [this] { BirGroup->Right(); });
    QObject::connect(gb[7], &QPushButton::clicked, this, [this] { BirGroupDelSBClick(); });
    // Each change of the current group, by mouse, key or code, leads to a new listing through this
    // one connection.
    QObject::connect(BirGroupTreeView, &QTreeWidget::currentItemChanged, this,
                     [this] { BirGroupTreeViewChange(); });

    // Record side.
    FBirSide = new QWidget(body);
    auto *rv = new QVBoxLayout(FBirSide);
    rv->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(FBirSide);
    panel->setFixedHeight(30);
    auto *ph = new QHBoxLayout(panel);
    ph->setContentsMargins(0, 0, 0, 0);
    BirOrderByCB = new QComboBox(panel);
    for (const char16_t *t : OrderTexts)
        BirOrderByCB->addItem(QString::fromUtf16(t));
    ph->addWidget(BirOrderByCB);
    BirRecordLoadCB = new QComboBox(panel);
    for (const char16_t *t : LoadTexts)
        BirRecordLoadCB->addItem(QString::fromUtf16(t));
    ph->addWidget(BirRecordLoadCB);
    BirLabel = new QLabel(panel);
    BirLabel->setAutoFillBackground(true);
    ph->addWidget(BirLabel, 1);
    rv->addWidget(panel);
    SearchEdit = new QLineEdit(FBirSide);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(Translate(QStringLiteral("FindText")));
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->installEventFilter(this);
    rv->addWidget(SearchEdit);
    BirListView = new QListWidget(FBirSide);
    BirListView->setItemDelegate(new TBirItemDelegate(BirListView, &StyleLight));
    rv->addWidget(BirListView, 1);
    AddLabel = new QLabel(Translate(QStringLiteral("AddFileHint")), BirListView);
    AddLabel->setObjectName(QStringLiteral("AddLabel"));
    AddLabel->setAlignment(Qt::AlignCenter);
    AddLabel->setWordWrap(true);
    AddLabel->hide();
    bh->addWidget(FBirSide, 1);
    // Function modes, and the bar of multi-selection in their place.
    BirToolBar = DBButtonBar(FBirSide, {{&BirMenuButton, u"+"},
                                        {&BirSelFuncSB, u"複選"},
                                        {&BirEditFuncSB, u"修改"},
                                        {&BirDelFuncSB, u"刪除"},
                                        {&BirNextFuncSB, u"下一步"}});
    BirMenuButton->setObjectName(QStringLiteral("BirMenuButton"));
    QObject::connect(BirMenuButton, &QPushButton::clicked, this, [this] { BirMenuButtonClick(); });
    SetDBFuncCheckable(funcButtons());
    BirNextFuncSB->setChecked(true);
    rv->addWidget(BirToolBar);
    BirSelFuncToolBar = DBButtonBar(FBirSide, {{&BirSelMenuButton, u"功能"},
                                               {&BirSelCloseSB, u"關選"},
                                               {&BirSelGroupSB, u"轉類"},
                                               {&BirSelDelSB, u"刪除"},
                                               {&BirSelAllSB, u"全選"},
                                               {&BirUnSelAllSB, u"全消"}});
    BirSelFuncToolBar->hide();
    rv->addWidget(BirSelFuncToolBar);
    QObject::connect(BirSelFuncSB, &QPushButton::clicked, this, [this] { BirSelFuncSBClick(); });
    QObject::connect(BirDelFuncSB, &QPushButton::clicked, this, [this] { BirDelFuncSBClick(); });
    QObject::connect(BirSelMenuButton, &QPushButton::clicked, this, [this] { BirSelMenuButtonClick(); });
    // The 2 leaves multi-selection and goes back to the group's last record without opening it.
    // The button of the normal bar passes 1, which opens the current row.
    QObject::connect(BirSelCloseSB, &QPushButton::clicked, this, [this] { BirNextFuncSBClick(2); });
    QObject::connect(BirSelGroupSB, &QPushButton::clicked, this, [this] { BirSelGroupSBClick(); });
    // The same handler as the single delete button; it sees from DBFuncType that ticked records
    // are meant.
    QObject::connect(BirSelDelSB, &QPushButton::clicked, this, [this] { BirDelFuncSBClick(); });
    QObject::connect(BirSelAllSB, &QPushButton::clicked, this, [this] { BirSelAllSBClick(true); });
    QObject::connect(BirUnSelAllSB, &QPushButton::clicked, this, [this] { BirSelAllSBClick(false); });
    // A tap on an item's image opens the record menu: remember where the press was.
    BirListView->viewport()->installEventFilter(this);
    QObject::connect(BirEditFuncSB, &QPushButton::clicked, this, [this] { BirEditFuncSBClick(); });
    QObject::connect(BirNextFuncSB, &QPushButton::clicked, this, [this] { BirNextFuncSBClick(1); });
    // Each change of the text runs the list query again. The group's total does not depend on the
    // search, so it is not counted anew.
    QObject::connect(SearchEdit, &QLineEdit::textChanged, this, [this] {
        NowSearchEdit = true;
        UpdateBirCount();
        NowSearchEdit = false;
    });
    // The image strip is the icon plus 4 pixels: with an icon of 30, presses at x 0 to 33 open the
    // record menu. In multi-selection a tap anywhere on the row ticks it.
    QObject::connect(BirListView, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
        const auto *d = static_cast<TBirItemDelegate *>(BirListView->itemDelegate());
        if (DBFuncType != TDBFuncType::Sel && FPressX >= 0 && FPressX < d->IconSize + 4)
            BirRecordMenuShow();
        else
            rowChosen(Item);
    });
    BirListView->installEventFilter(this);
    QObject::connect(BirOrderByCB, &QComboBox::currentIndexChanged, this, [this] { BirOrderByCBChange(); });
    QObject::connect(BirRecordLoadCB, &QComboBox::currentIndexChanged, this, [this] { BirRecordLoadCBChange(); });
}

// Falls back on the global root when given none, and binds nothing if that is null too. The hooks
// capture the bare pointer, so the root has to outlive their use. They are separate functions, and
// most callers test them for being set before they call.
void TBirDBFrame::BindRoot(TDidIriz *Root)
{
    TDidIriz *r = Root ? Root : DidIriz1;
    if (!r)
        return;
    VadDB = r->VadDB.get();
    SysOp = r->SysOp.get();
    // The frame owns this host; ProgHost is just a view of it and could be pointed elsewhere.
    FRootHost = std::make_unique<TSoftProgHost>(r);
    ProgHost = FRootHost.get();
    NowDidIriz = [r] { return r->NowDidIriz; };
    LoadPerson = [r](const QSqlQuery &Row) { r->DBToMyData(Row, *r->VadFate->MyData, true); };
    SetNowDidIriz = [r](int m) { r->NowDidIriz = m; };
    OnModify = [r] { r->SysOp->LastBirModify = true; };
    OpenBirs = [this](const QString &Caption) { BirsDBFrameShow(Caption); };
    // The range is checked before the table is read, so an unknown module counts as disabled.
    ModuleEnabled = [](int m) { return m >= 0 && m < DidIrizCount && DidIrizData[m].Enabled; };
    LoadPersonList = [r](const QList<qint64> &Keys) { return LoadBirPersons(*r, Keys); };
}

// Without a bound root the module is 0.
int TBirDBFrame::Module() const { return NowDidIriz ? NowDidIriz() : 0; }

QString TBirDBFrame::DidIrizName2() const
{
    const int m = Module();
    if (isIn(FengShuiModules, m))
        return Translate(QStringLiteral("FengShui"));
    return DidIrizName2Str[m];
}

// Prepares the screen for one showing: mode and style first, then row sizes and sex images, then
// the settings and the group tree, and last the choice of a group, which lists the records. The
// earlier steps must be done by then, because AddItem uses the icon size and the images.
void TBirDBFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    AttachToHost();
    if (!Caption.isEmpty())
        SetCaption(Caption);
    InstallKeys(DoClose1);
    ModalResult = mrNone;
    DBFuncType = TDBFuncType::Next;
    StyleLight = UiSettings.IsStyleLight;
    SetListViewStyle(); // the list's colours before anything is drawn
    const int photo = SysOp ? SysOp->ShowBirPhoto : 1;
    // Photo mode 2 has large pictures, 50 in rows of 60; the other modes keep 30 in rows of 44.
    const int itemHeight = photo == 2 ? 60 : 44;
    const int iconSize = photo == 2 ? 50 : 30;
    // Pictures are made in device pixels: an icon of 30 at a scale of 2 is rendered at 60. A scale
    // below 1 is treated as 1.
    FBirIconSize = int(std::nearbyint(iconSize * std::max(1.0f, RetinaScale)));
    auto *d = static_cast<TBirItemDelegate *>(BirListView->itemDelegate());
    d->ItemHeight = itemHeight;
    d->IconSize = iconSize;
    for (int k = 0; k < 4; ++k)
        FSexBitmap[k] = BirSexImage(k, FBirIconSize);
    // Without this, setting the boxes and loading the tree would run the change handlers, which
    // relist and save the settings.
    NowEdit = true;
    if (SysOp) {
        BirOrderByCB->setCurrentIndex(int(SysOp->LastBirOrderBy));
        BirRecordLoadCB->setCurrentIndex(std::clamp(SysOp->BirRecordLoadMode, 0, 6));
        BirRecordLoadCB->setItemText(6, VadFormat(Translate(QStringLiteral("FindYearDays")), {SysOp->FindYearDays}));
    }
    BirGroup->Load(GroupFileName.isEmpty() ? BirGroupFileName() : GroupFileName);
    ShowGroupCount();
    ShowRecordsSet();
    NowEdit = false;
    FinishShow();
    FrameResize();
    // With no current item first, going to the remembered group is a change even if that group was
    // current before, and the change is what fills the list.
    BirGroupTreeView->setCurrentItem(nullptr);
    BirGroup->Goto(SysOp ? SysOp->LastBirGroup : 1);
}

// The record side starts at 48 x a step: at step 2 the least, at the step of
// (frame width - 24) / 48, rounded, the most; the group side fills the room left of it.
int TBirDBFrame::MaxSplitStep() const { return std::max(2, int(std::nearbyint((width() - 24) / 48.0))); }

// Lays out the group side in steps of 48 pixels. It is called on a resize, when the group line's
// text changes and when the menu picks a new width. The saved width itself is not altered, so a
// wider window can show it again.
void TBirDBFrame::FrameResize()
{
    TVadFrame::FrameResize();
    // A saved width too large for this window shows as the largest that fits.
    const float saved = SysOp ? SysOp->LastBirSplitX : 96;
    // Nothing is laid out until the group side and the last of its buttons exist.
    if (!FGroupSide || !FGroupButtons.back())
        return;
    // Never narrower than the group line's button and text at the present font.
    const int need = BirGroupLabel->parentWidget()->minimumSizeHint().width();
    // The width the text needs is rounded up and wins over the saved step: a saved 96 is step 2,
    // but a need of 130 gives (130 + 47) / 48 = 3, so 144 pixels.
    const int step = std::max(std::clamp(int(std::nearbyint(saved / 48.0)), 2, MaxSplitStep()), (need + 47) / 48);
    FGroupSide->setFixedWidth(48 * step);
    // One column per 48 px: each sign keeps room in its button.
    const int columns = std::min(step, 8);
    for (int k = 0; k < 8; ++k) {
        // A button is taken out before it is placed again, or the grid would hold it twice. With 3
        // columns button 7 lands in row 2, column 1.
        FGroupGrid->removeWidget(FGroupButtons[k]);
        FGroupGrid->addWidget(FGroupButtons[k], k / columns, k % columns);
    }
}

void TBirDBFrame::Close()
{
    // The screen closes even when its groups cannot be written; the user is told
    // once, after the screen has handed its keys back.
    QString failed;
    // Caught here, because an exception leaving this block would skip TVadFrame::Close() below.
    try {
        SaveBirGroup();
    } catch (const EVadError &) {
        // The file's name; the system's words stay out of what the user reads.
        failed = VadFormat(Translate(QStringLiteral("GroupSaveError")), {ShownPath(groupFile()).Words()});
    }
    TVadFrame::Close();
    if (!failed.isEmpty())
        ShowSaveErrorOnce(groupFile(), failed);
}

QString TBirDBFrame::groupFile() const { return GroupFileName.isEmpty() ? BirGroupFileName() : GroupFileName; }

void TBirDBFrame::SaveBirGroup()
{
    // A save that answers false leaves a remembered error as it was.
    if (BirGroup->Save(groupFile()))
        ForgetSaveError(groupFile());
}

// For steps that should go on although the groups cannot be written. The tree on the screen keeps
// its changes, and Close tries again and tells the user.
void TBirDBFrame::saveBirGroupOrLater()
{
    try {
        SaveBirGroup();
    } catch (const EVadError &) {
    }
}

// The entry point for a new listing: after a change of group, and whenever records or settings
// changed. It remembers the group, counts it, and then lets UpdateBirCount read the rows.
void TBirDBFrame::BirGroupTreeViewChange()
{
    // Both flags matter: this screen's own, set while it fills widgets, and the tree's, set while
    // the tree is being changed by its own code.
    if (NowEdit || BirGroup->NowEdit)
        return;
    TVadTreeViewItem *g = BirGroup->Selected();
    if (!g)
        return;
    const int n = g->Tag;
    if (SysOp)
        SysOp->LastBirGroup = n;
    // Stays 0 when the database is closed or the count fails.
    BirRecordCount = 0;
    if (VadDB && VadDB->VadBirDB && VadDB->VadBirDB->Connected()) {
        QSqlQuery q(VadDB->VadBirDB->Database());
        if (q.exec(BirCountSQL(n, SysOp && SysOp->UseBirTag)) && q.next())
            BirRecordCount = q.value(0).toInt();
    }
    g->SetData_(QStringLiteral("Count"), BirRecordCount);
    // Back to the normal mode before the rows are made, because AddItem gives items a check mark
    // according to the mode. Relist sets FKeepSel to stay in multi-selection.
    if (!FKeepSel)
        BirNextFuncSBClick();
    UpdateBirCount();
}

void TBirDBFrame::UpdateBirCount()
{
    // With no group chosen only the header is emptied; the rows stay.
    TVadTreeViewItem *g = BirGroup->Selected();
    if (!g) {
        BirLabel->clear();
        return;
    }
    TBirListParams p;
    p.Search = SearchEdit->text();
    p.Group = g->Tag;
    p.UseBirTag = SysOp && SysOp->UseBirTag;
    // Positive is a number of rows, negative the birthday window; 200 applies when there are no
    // settings.
    p.LoadMax = SysOp ? SysOp->BirRecordLoadMax() : 200;
    p.Today = YearDays(VadNow());
    p.Order = SysOp ? SysOp->LastBirOrderBy : TBirOrderBy::Name_ASC;
    const int m = Module();
    if (m >= 0 && m < DidIrizCount)
        p.CountField = QString::fromLatin1(DidIrizData[m].CountField);
    p.Photos = !SysOp || SysOp->ShowBirPhoto != 0;
    const int L = p.LoadMax;
    int read = BirToList(p.Group, BirListQuery(p), true, L);
    if (read < 0)
        return; // the list stays as it was
    // Set by the editor's OnSaved; it is -1 when nothing was just saved.
    const qint64 saved = ModifyBirKey;
    const bool listed = std::any_of(Rows.begin(), Rows.end(), [saved](const TBirData &d) { return d.iKey == saved; });
    // True when the listing stopped at its limit and the saved record is not among the rows. With
    // 350 records and a limit of 200, the one record is fetched by its key and added at the end
    // without clearing, and the header then reads 350/201.
    if (ModifyBirKey >= 0 && !listed && BirRecordCount != read && L > 0 && read == L) {
        // The record just saved lies beyond the limit: show it at the end.
        TBirQuery one{QStringLiteral("SELECT ") + BirListColumns(p) + QStringLiteral(" FROM Bir WHERE (iKey=?)"),
                      {ModifyBirKey}};
        const int more = BirToList(p.Group, one, false, L);
        if (more > 0) {
            read += more;
            GotoBir(ModifyBirKey);
        }
    }
    // Spent after one listing, so a later one does not add the record again.
    ModifyBirKey = -1;
    ShowBirLabel(read, L);
}

void TBirDBFrame::ShowBirLabel(int Read, int LoadMax)
{
    // Kept so that a renamed group can redraw its header without asking the database again.
    FBirRead = Read;
    FBirLoadMax = LoadMax;
    const TVadTreeViewItem *g = BirGroup->Selected();
    if (!g)
        return;
    QString line = g->text(0) + QStringLiteral(" (") + QString::number(BirRecordCount);
    // The number read is shown only when it differs from the group's total: "(350/200)", but
    // "(12)" when all 12 are listed.
    if (Read != BirRecordCount)
        line += u'/' + QString::number(Read);
    line += u')';
    const QRgb band = LoadMax < 0 ? 0xFFFF0000 : 0xFF808080;
    if (LoadMax < 0)
        line = BirRecordLoadCB->itemText(6) + QStringLiteral("：") + line;
    // The label's own style sheet, not its palette: the style applied again (the
    // window coming back to the front) would put the style's window colour back.
    const auto hex = [](QRgb c) { return QColor::fromRgba(c).name(QColor::HexArgb); };
    const QString look = QStringLiteral("QLabel { background-color: %1; color: %2; }")
                             .arg(hex(band), hex(ReadableOn(0xFFFFFFFF, band)));
    // Setting a style sheet makes Qt style the label anew, so it is done only when the look has
    // changed.
    if (BirLabel->styleSheet() != look)
        BirLabel->setStyleSheet(look);
    BirLabel->setText(line);
}

// Runs a list query and adds its rows to the screen. Returns how many were added, or -1 when
// nothing was read, in which case rows already on screen stay. ClearFirst false adds to what is
// there, as UpdateBirCount does for a single saved record.
int TBirDBFrame::BirToList(int Group, const TBirQuery &Q, bool ClearFirst, int LoadMax)
{
    if (NowEdit)
        return -1;
    if (!VadDB || !VadDB->VadBirDB || !VadDB->VadBirDB->Connected()) {
        // Closed records: the empty list says why, naming the file and what to do.
        if (VadDB && !VadDB->OpenError().isEmpty()) {
            // The usual hint is put aside once, the first time. On a second failure the label
            // holds the error text, which must not be saved as the hint.
            if (!AddLabel->property("AddHint").isValid())
                AddLabel->setProperty("AddHint", AddLabel->text());
            AddLabel->setText(Translate(QStringLiteral("BirDBClosedHint")) + u'\n' + VadDB->OpenError());
            AddLabel->setGeometry(BirListView->rect());
            AddLabel->show();
        }
        return -1;
    }
    // The database answers again, so the usual hint comes back.
    if (const QVariant hint = AddLabel->property("AddHint"); hint.isValid())
        AddLabel->setText(hint.toString());
    QSqlQuery q(VadDB->VadBirDB->Database());
    // The rows are read once from first to last, so Qt need not keep them for going back.
    q.setForwardOnly(true);
    if (!q.prepare(Q.SQL))
        return -1;
    for (const QVariant &b : Q.Binds)
        q.addBindValue(b);
    if (!q.exec()) {
        // A list that cannot be read (another user's pipe at the journal) stays as it was, and says why.
        MessageBoxFrameShow(Translate(QStringLiteral("DBReadError")) + u'\n' + DBErrorText(q.lastError()));
        return -1;
    }
    // Set after the last early return, so the flag cannot stay on when a query fails.
    NowEdit = true;
    const int m = Module();
    const QString countField = m >= 0 && m < DidIrizCount ? QString::fromLatin1(DidIrizData[m].CountField) : QString();
    // Columns are looked up by name once, before the loop. The optional ones, photo and count,
    // give -1 when the query did not ask for them and are tested below.
    const QSqlRecord rec = q.record();
    const int cGroup = rec.indexOf(QStringLiteral("iGroup")), cName = rec.indexOf(QStringLiteral("tName")),
              cEName = rec.indexOf(QStringLiteral("tEName")), cKey = rec.indexOf(QStringLiteral("iKey")),
              cSex = rec.indexOf(QStringLiteral("iSex")), cUseFG = rec.indexOf(QStringLiteral("iUseFG")),
              cYearFG = rec.indexOf(QStringLiteral("iYearFG")), cBir = rec.indexOf(QStringLiteral("rBirDate")),
              cDays = rec.indexOf(QStringLiteral("iYearDays")), cZone = rec.indexOf(QStringLiteral("iUseTimeZone")),
              cMemo = rec.indexOf(QStringLiteral("tMemo")), cPhotos = rec.indexOf(QStringLiteral("bPhotos")),
              cPhotoLength = rec.indexOf(QStringLiteral("nPhotoLength")),
              cCount = countField.isEmpty() ? -1 : rec.indexOf(countField);
    const bool photos = !SysOp || SysOp->ShowBirPhoto != 0;
    std::vector<TBirData> rows;
    // A limit of 0 or less means no limit here; the birthday window passes a negative one.
    while (q.next() && (LoadMax <= 0 || int(rows.size()) < LoadMax)) {
        TBirData d;
        d.iGroup = q.value(cGroup).toInt();
        d.tName = q.value(cName).toString();
        d.tEName = q.value(cEName).toString();
        d.iKey = q.value(cKey).toLongLong();
        d.iSex = q.value(cSex).toInt();
        d.iUseFG = q.value(cUseFG).toInt();
        d.iYearFG = q.value(cYearFG).toInt();
        d.rBirDate = q.value(cBir).toDouble();
        d.iYearDays = q.value(cDays).toInt();
        d.iUseTimeZone = q.value(cZone).toInt();
        // Line breaks go, because the memo is shown as one short line in the row.
        d.tMemo = q.value(cMemo).toString().remove(QStringLiteral("\r\n"));
        if (cCount >= 0)
            d.BirsCount = q.value(cCount).toInt();
        if (photos && cPhotos >= 0)
            d.Photos = q.value(cPhotos).toByteArray(); // null past the byte bound
        if (photos && cPhotoLength >= 0)
            d.PhotoLength = q.value(cPhotoLength).toLongLong();
        rows.push_back(std::move(d));
    }
    const TBirOrderBy order = SysOp ? SysOp->LastBirOrderBy : TBirOrderBy::Name_ASC;
    // Stroke order is beyond the database, so names are sorted again here. This touches just the
    // rows that were read; which ones those are was settled by the query's own order and limit.
    if (order == TBirOrderBy::Name_ASC || order == TBirOrderBy::Name_DESC)
        SortBirData(rows, order == TBirOrderBy::Name_DESC);
    BirListView->setUpdatesEnabled(false);
    if (ClearFirst) {
        // Items and Rows are emptied together and filled in the same order below, so item k
        // belongs to Rows[k]. thumbnailMade depends on that.
        BirListView->clear();
        Rows.clear();
    }
    for (const TBirData &d : rows)
        AddItem(d, Group);
    BirListView->setUpdatesEnabled(true);
    // Must come before the photos are cleared, since an empty Photos is how it finds records that
    // lack a thumbnail.
    queueThumbnails(rows);
    // The items keep the thumbnails until their rows are drawn.
    for (TBirData &d : rows)
        d.Photos.clear();
    Rows.insert(Rows.end(), rows.begin(), rows.end());
    AddLabel->setVisible(BirListView->count() == 0);
    if (AddLabel->isVisible())
        AddLabel->setGeometry(BirListView->rect());
    NowEdit = false;
    const TVadTreeViewItem *g = BirGroup->Selected();
    // Goes to the record last chosen in this group, or else to the first row. A group without a
    // stored key gives 0, which normally matches no row.
    if (!g || !GotoBir(g->GetData_(QStringLiteral("Last")).toLongLong())) {
        if (BirListView->count() > 0)
            BirListView->setCurrentRow(0);
    }
    return int(rows.size());
}

void TBirDBFrame::queueThumbnails(const std::vector<TBirData> &Listed)
{
    // The rows listed last come first; a new list replaces what waits.
    FThumbQueue.clear();
    // Takes records that have a photo of a size worth reading but came without a thumbnail, either
    // because none is stored or because it is over the bound, and that were not tried before.
    for (const TBirData &d : Listed)
        if (d.Photos.isEmpty() && d.PhotoLength > 0 && d.PhotoLength <= PictureMaxBytes &&
            !FThumbTried.contains(d.iKey))
            FThumbQueue << d.iKey;
    makeNextThumbnail();
}

// Reached through a queued call from TBirListItem, after the painting that found the bad bytes.
// The key may have left the list by then, and then nothing happens.
void TBirDBFrame::thumbnailUnreadable(qint64 Key)
{
    // A thumbnail that is no picture or past the list's bound: made anew from the photo.
    for (const TBirData &d : Rows)
        if (d.iKey == Key && d.PhotoLength > 0 && d.PhotoLength <= PictureMaxBytes && !FThumbTried.contains(Key) &&
            !FThumbQueue.contains(Key)) {
            FThumbQueue << Key;
            makeNextThumbnail();
            return;
        }
}

// Works through the queue with one job at a time. Reading the photo stays on this thread, because
// a Qt database connection may be used only in the thread that opened it; just the decoding and
// encoding go to the pool. Records without a photo are skipped, and the loop ends once a job is
// under way.
void TBirDBFrame::makeNextThumbnail()
{
    while (!FThumbBusy && !FThumbQueue.isEmpty()) {
        const qint64 key = FThumbQueue.takeFirst();
        if (FThumbTried.contains(key) || !VadDB || !VadDB->VadBirDB || !VadDB->VadBirDB->Connected())
            continue;
        // Noted before the work begins, so a photo that yields no thumbnail is not tried again at
        // each listing.
        FThumbTried << key;
        QSqlDatabase db = VadDB->VadBirDB->Database();
        const QByteArray photo = ReadBirPhoto(db, key);
        if (photo.isEmpty())
            continue;
        FThumbBusy = true;
        // The frame may be gone when the job ends. The worker merely passes the pointer along; it
        // is tested on the main thread, where the frame is also destroyed.
        const QPointer<TBirDBFrame> self(this);
        QThreadPool::globalInstance()->start([self, key, photo] {
            const QByteArray jpg = BirThumbnailJPEG(ReadPicture(photo, QSize(60, 60)));
            // The result is stored and shown on the main thread only.
            QMetaObject::invokeMethod(
                qApp,
                [self, key, photo, jpg] {
                    if (self)
                        self->thumbnailMade(key, photo, jpg);
                },
                Qt::QueuedConnection);
        });
    }
}

void TBirDBFrame::thumbnailMade(qint64 Key, const QByteArray &Photo, const QByteArray &Jpeg)
{
    // Cleared first, since makeNextThumbnail does nothing while it is set.
    FThumbBusy = false;
    // Nothing is stored while an import runs: the list made afterwards asks again.
    if (FImporting) {
        // Forgotten as tried, so the next listing can queue it again. The queue rests until then.
        FThumbTried.removeAll(Key);
        return;
    }
    // Stored only while the row still holds the photo it was made from.
    if (!Jpeg.isEmpty() && VadDB && VadDB->VadBirDB && VadDB->VadBirDB->Connected()) {
        QSqlDatabase db = VadDB->VadBirDB->Database();
        if (WriteBirThumbnail(db, Key, Jpeg, Photo)) {
            const QImage thumb = ReadPicture(Jpeg, QSize(FBirIconSize, FBirIconSize), BirThumbnailMaxPixels);
            // Finds the item by its place in Rows, bounded by both lengths in case they differ for
            // a moment. The icon set here outranks the one the item would decode itself.
            for (size_t k = 0; k < Rows.size() && int(k) < BirListView->count(); ++k) {
                if (Rows[k].iKey != Key || thumb.isNull())
                    continue;
                BirListView->item(int(k))->setData(Qt::DecorationRole,
                                                   CreateCircle(thumb, FBirIconSize, FBirIconSize, 0, 0, 0.16f));
            }
        }
    }
    // Goes on with the queue whether or not this thumbnail could be stored.
    makeNextThumbnail();
}

// Builds the first line on the right of a row: marks, then the year or date. In date mode 2 it
// leaves the record's date in FAgeData, which AddItem uses right afterwards.
QString TBirDBFrame::Detail1(const TBirData &D)
{
    QString s;
    if (D.iUseTimeZone != 0)
        s += QStringLiteral("⊕ ");
    const int findDays = SysOp ? SysOp->FindYearDays : 3;
    // The cake marks a birthday within the set number of days, and only when reminders are on.
    if (SysOp && SysOp->BirRemind && TVadDB::IsYearDays(findDays, D.iYearDays))
        s += QStringLiteral("🎂 ");
    const bool taiwan = SysOp && SysOp->TaiwanYear;
    // For these records just the place in the cycle of years is shown, so the method ends before
    // any date is worked out. An iYearFG of 13 takes StemStr[3] and BranStr[1].
    if (D.iUseFG != 0)
        return s + StemStr[D.iYearFG % 10] + BranStr[D.iYearFG % 12] + u' ' + DateLabelStr[0];
    if (SysOp && SysOp->ShowBirDateMode == 2) {
        TVadDate &date = *FAgeData->FateDate;
        date.SetInputDateTime(D.rBirDate);
        // The Taiwan year is the common year less 1911: 1985 is shown as 74.
        if (taiwan)
            s += QStringLiteral("民") + QString::number(date.Year() - 1911) + u'/';
        TVadFate *fate = ProgHost ? ProgHost->VadFate() : nullptr;
        if (fate) {
            // The age is reckoned against the flow date of the host's chart and by its age mode.
            // Without a host the line goes without an age.
            std::array<int, 13> ages{};
            s += QString::number(FAgeBase->AccAgeBase(*fate->FlowDate, ages, fate->VadFateOp->AgeMode)) + AgeStr[1] +
                 u' ';
        }
        return s + SysOp->ShowDate(date, 1, false, false);
    }
    const int year = VadYearOf(D.rBirDate);
    s += QString::number(year) + u' ';
    if (taiwan)
        s += QStringLiteral("(民") + QString::number(year - 1911) + QStringLiteral(") ");
    return s + DateLabelStr[0];
}

// Appends one row to the list; the item adds itself by being given the list as its parent.
// BirToList calls it in the order of Rows.
QListWidgetItem *TBirDBFrame::AddItem(const TBirData &D, int Group)
{
    // 0 or 1 for the sex, plus 2 when the record's own group is not the one shown: a male record
    // of group 3 listed under group 5 gets 3, the hollow male sign. Under group 1 nothing is
    // added.
    const int sex = (D.iSex != 0 ? 1 : 0) + (Group != 1 && D.iGroup != Group ? 2 : 0);
    // The item's callback is queued, so it may run after the frame is gone and has to test for
    // that.
    const QPointer<TBirDBFrame> self(this);
    const qint64 key = D.iKey;
    // Found while the row is drawn: its thumbnail is made after the drawing.
    auto *item = new TBirListItem(BirListView, D.Photos, FSexBitmap[sex], FBirIconSize, [self, key] {
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self, key] { self->thumbnailUnreadable(key); }, Qt::QueuedConnection);
    });
    // Check marks change only by a tap on the item (the screen's own toggle).
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    // Qt draws a check box as soon as an item has a check state, so it is given in multi-selection
    // only.
    if (DBFuncType == TDBFuncType::Sel)
        item->setCheckState(Qt::Unchecked);
    QString text = D.tName;
    if (!D.tEName.isEmpty())
        text += QStringLiteral(" (") + D.tEName + u')';
    item->setText(text);
    item->setData(roleKey, D.iKey);
    item->setData(roleSex, sex);
    item->setData(roleGroup, D.iGroup);
    item->setData(roleDetail1, Detail1(D));
    const int mode = SysOp ? SysOp->ShowBirDateMode : 0;
    // The list of all records mixes groups, so the second line names the record's own.
    if (Group == 1) {
        QString d2 = VadFormat(Translate(QStringLiteral("BirGroup")), {BirGroup->GroupText(D.iGroup)});
        // FateDate still holds this record's date from the Detail1 call above; the conditions are
        // those under which Detail1 sets it. Moving that call would show another person's date
        // here.
        if (mode == 2 && D.iUseFG == 0 && SysOp)
            d2 += DateType1Str[0] + u' ' + SysOp->ShowDate(*FAgeData->FateDate, 0, false, false);
        item->setData(roleDetail2, d2);
    }
    // The module's count of sub-records takes the third line before the memo does. A memo over 10
    // characters is cut and gets dots.
    if (D.BirsCount >= 1)
        item->setData(roleDetail3, QString(DidIrizName2() + QStringLiteral(" : ") + QString::number(D.BirsCount)));
    else if (mode == 1 || mode == 2)
        item->setData(roleDetail3, D.tMemo.size() > 10 ? QString(D.tMemo.left(10) + QStringLiteral("...")) : D.tMemo);
    return item;
}

// Searches the items one by one for the key. When it is not listed, the current row stays and the
// answer is false, so callers can choose a row of their own.
bool TBirDBFrame::GotoBir(qint64 Key)
{
    for (int k = 0; k < BirListView->count(); ++k)
        if (BirListView->item(k)->data(roleKey).toLongLong() == Key) {
            BirListView->setCurrentRow(k);
            BirListView->scrollToItem(BirListView->item(k));
            return true;
        }
    return false;
}

// Acts on the current row according to DBFuncType: edits it, asks before deleting it, or opens
// what the present module calls for. In multi-selection it does nothing, as rowChosen has ticked
// the row by then.
void TBirDBFrame::BirListViewChange_()
{
    if (DBFuncType == TDBFuncType::Sel)
        return;
    QListWidgetItem *item = BirListView->currentItem();
    if (!item)
        return;
    // The busy image while the choice loads; a screen that opens hides it
    // as well, and a choice that opens nothing must not leave it up.
    AniIndicatorShow();
    // The destructor hides the image on each way out of this method, early returns included.
    struct THide {
        ~THide() { AniIndicatorHide(); }
    } hide;
    SelKey = item->data(roleKey).toLongLong();
    SelName = item->text();
    // The screen serves as a picker here: it closes with mrOk, and the choice stands in SelKey and
    // SelName.
    if (OnlySelBir) {
        ModalResult = mrOk;
        Close();
        return;
    }
    if (!VadDB || !VadDB->VadBirDB)
        return;
    // The list query reads only the columns a row shows, so the whole person is fetched by key.
    QSqlQuery q(VadDB->VadBirDB->Database());
    q.prepare(QStringLiteral("SELECT ") + BirPersonColumns() + QStringLiteral(" FROM Bir WHERE iKey=?"));
    q.addBindValue(SelKey);
    if (!q.exec() || !q.next()) {
        // Gone since it was listed says nothing; a page that cannot be read is told.
        if (q.lastError().isValid())
            MessageBoxFrameShow(Translate(QStringLiteral("DBReadError")) + u'\n' + DBErrorText(q.lastError()));
        return;
    }
    // Stored in the tree item, so that the next listing of this group returns to this record.
    if (TVadTreeViewItem *g = BirGroup->Selected()) {
        g->SetData_(QStringLiteral("Last"), SelKey);
        BirGroup->Remember = true;
    }
    if (LoadPerson)
        LoadPerson(q);
    if (DBFuncType == TDBFuncType::Edit) {
        BirFrameShowGet().BirFrameShow(q.value(QStringLiteral("iUseFG")).toInt() != 0 ? 13 : 11);
        return;
    }
    if (DBFuncType == TDBFuncType::Del) {
        // A record shown through its tag from another group gets its own question before it is
        // deleted.
        const bool viaTag = SysOp && SysOp->UseBirTag && item->data(roleSex).toInt() >= 2;
        // The number tells MessageDlgFrameClose what to do on OK: 11 deletes the current record,
        // 12 the ticked ones.
        MessageDlgFrameShow(11, VadFormat(Translate(viaTag ? QStringLiteral("DBDelDlg1") : QStringLiteral("DBDelDlg")),
                                          {item->text()}));
        return;
    }
    if (DBFuncType != TDBFuncType::Next)
        return;
    const int m = Module();
    // The three lists do not overlap, so their order here does not matter. A module in none of
    // them opens nothing.
    if (isIn(FateModules, m)) {
        if (OpenFate)
            OpenFate();
    } else if (isIn(BirsModules, m)) {
        if (OpenBirs)
            OpenBirs(DidIrizName2() + Translate(QStringLiteral("File")) + u':' + q.value(QStringLiteral("tName")).toString());
    } else if (isIn(ProgModules, m)) {
        ProgRun(DidIrizNameStr[m], DidIrizIDa(m));
    }
}

void TBirDBFrame::ProgRun(const QString &Caption, const QString &Name)
{
    if (!VadProg1->ProgStop)
        return; // a run is still going
    // Caption and page name are kept for ProgEnd, which runs after this method's arguments are
    // gone.
    ProgCaption = Caption;
    ProgPageName = Name + QStringLiteral(".htm");
    const int lang = SysOp ? std::clamp(SysOp->LangID, 0, LangIDCount - 1) : 0;
    // Scripts lie in a folder per language and module, with the name plus ".prg". LangID is
    // clamped above so that it cannot index past the language table.
    const QString file = ProgPath + LangIDStr[lang] + u'/' + DidIrizIDa(Module()) + u'/' + Name + QStringLiteral(".prg");
    VadProg1->SetHost(ProgHost);
    // A script that does not load is not run, so ProgEnd is not reached through this call.
    if (VadProg1->LoadFromFile(file, true))
        VadProg1->ProgRun(true, TempFolder(), ProgPageName);
}

void TBirDBFrame::ProgEnd()
{
    // A stopped run opens no page: the list stays, with a word why.
    if (VadProg1->ProgCancel) {
        VadToast(Translate(QStringLiteral("ProgStopped")), ToastNoteColor, this);
        return;
    }
    // One viewer, kept for the next report.
    if (!HtmlViewFrame) {
        AppInitBrowser();
        HtmlViewFrame = new THtmlViewFrame();
    }
    // The panel gives way to the viewer and comes back in the viewer's closing callback.
    DialogPanel->hide();
    HtmlViewFrame->ShowFrame(ProgCaption, [this](TVadFrame *) { DialogPanel->show(); }, QString(), TempFolder(),
                             ProgPageName, VadProg1->DocResult, SysOp && SysOp->IsDocText(),
                             SysOp ? SysOp->HtmlViewScale : 1.0f);
}

void TBirDBFrame::BirEditFuncSBClick()
{
    // Only the mode changes here; the next tap on a row opens the editor.
    DBFuncType = TDBFuncType::Edit;
    SetListViewStyle();
    DBFuncToast(DBFuncType, this);
}

void TBirDBFrame::BirSelFuncSBClick()
{
    DBFuncType = TDBFuncType::Sel;
    SetListViewStyle();
    DBFuncToast(DBFuncType, this);
}

// Has two meanings. In multi-selection it asks at once about the ticked records; otherwise it
// turns on delete mode, in which the next tap on a row asks about that one.
void TBirDBFrame::BirDelFuncSBClick()
{
    if (DBFuncType == TDBFuncType::Sel) {
        // AccBirSelCount also stores the number in BirSelCount, which the question below shows.
        if (AccBirSelCount() == 0)
            MessageBoxFrameShow(Translate(QStringLiteral("DBNoSel")));
        else
            MessageDlgFrameShow(12, VadFormat(Translate(QStringLiteral("DBSelDelDlg")), {BirSelCount}));
        SetListViewStyle();
        return;
    }
    DBFuncType = TDBFuncType::Del;
    SetListViewStyle();
    DBFuncToast(DBFuncType, this);
}

// Returns to the normal mode. From says what else: 1 opens the current row, 2 goes back to the
// group's last record or the first row, and other values change just the mode, as a new listing
// needs.
void TBirDBFrame::BirNextFuncSBClick(int From)
{
    DBFuncType = TDBFuncType::Next;
    SetListViewStyle();
    if (From == 1 && BirListView->currentItem()) {
        BirListViewChange_();
    } else if (From == 2) {
        const TVadTreeViewItem *g = BirGroup->Selected();
        if (!g || !GotoBir(g->GetData_(QStringLiteral("Last")).toLongLong()))
            if (BirListView->count() > 0)
                BirListView->setCurrentRow(0);
        DBFuncToast(DBFuncType, this);
    }
}

void TBirDBFrame::SetListViewStyle()
{
    ShowDBFuncType(DBFuncType, funcButtons(), BirListView);
    // Tints the list in the mode's colour, in a light style and outside multi-selection.
    if (StyleLight && DBFuncType != TDBFuncType::Sel)
        SetStyleColor(BirListView, DBFuncColor(DBFuncType, 0xFFFFFF00));
}

TDBFuncButtons TBirDBFrame::funcButtons() const
{
    return {BirToolBar, BirSelFuncToolBar, BirSelFuncSB, BirEditFuncSB, BirDelFuncSB, BirNextFuncSB};
}

// Counts the ticks anew and keeps the number in BirSelCount, since ticks change without telling
// anyone.
int TBirDBFrame::AccBirSelCount()
{
    BirSelCount = int(CheckedKeys().size());
    return BirSelCount;
}

QList<qint64> TBirDBFrame::CheckedKeys() const
{
    // Gives the keys in the order of the list. Outside multi-selection items have no check state,
    // so the result is empty.
    QList<qint64> keys;
    for (int k = 0; k < BirListView->count(); ++k)
        if (BirListView->item(k)->checkState() == Qt::Checked)
            keys << BirListView->item(k)->data(roleKey).toLongLong();
    return keys;
}

void TBirDBFrame::BirSelAllSBClick(bool All)
{
    TickAll(BirListView, All);
}

void TBirDBFrame::rowChosen(QListWidgetItem *Item)
{
    if (DBFuncType == TDBFuncType::Sel) {
        // Toggled by hand because AddItem takes away the flag that would let Qt do it; with both,
        // one tap on the box could switch it twice.
        Item->setCheckState(Item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return;
    }
    BirListViewChange_();
}

void TBirDBFrame::FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift)
{
    // Enter or Space on the current row acts as a tap on it; on the release,
    // so that what it opens never sees the key.
    if (FChoosePressed && Key == FChoosePressed) {
        // Cleared before acting, so one press leads to one choice.
        FChoosePressed = 0;
        QListWidgetItem *row = BirListView->currentItem();
        // The list must still have the focus, or the release belongs to another widget. Setting
        // Key to 0 marks it as used.
        if (row && BirListView->hasFocus()) {
            Key = 0;
            rowChosen(row);
            return;
        }
    }
    TVadFrame::FrameKeyUp(Key, KeyChar, Shift);
}

bool TBirDBFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // Enter and Space on the list: taken here (no selection of the list's
    // own), acted on at the release.
    if (Watched == BirListView && Event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(Event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space) {
            // Auto-repeat is swallowed but not noted. With no current row nothing is armed, and
            // the release goes the normal way.
            if (!k->isAutoRepeat())
                FChoosePressed = BirListView->currentItem() ? k->key() : 0;
            Event->accept();
            return true;
        }
    }
    // The search prompt in the style's prompt colour where that is readable on the
    // box, else darkened or lightened: again whenever the style changes the box.
    if (Watched == SearchEdit && (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::StyleChange ||
                                  Event->type() == QEvent::Polish))
        SearchPromptColor();
    // The empty list's words cover the list at whatever size the layout gives it.
    if (Watched == BirListView && Event->type() == QEvent::Resize && AddLabel)
        AddLabel->setGeometry(BirListView->rect());
    // The filter sees the mouse event before the list does, so FPressX is set by the time
    // itemClicked arrives. The event is passed on.
    if (Watched == BirListView->viewport() &&
        (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease))
        FPressX = int(static_cast<QMouseEvent *>(Event)->position().x());
    return TVadFrame::eventFilter(Watched, Event);
}

void TBirDBFrame::SearchPromptColor()
{
    QPalette pal = SearchEdit->palette();
    const QRgb base = pal.color(QPalette::Base).rgba();
    // The prompt colour is often the text's at half opacity: judge it as drawn.
    const QRgb p = pal.color(QPalette::PlaceholderText).rgba();
    const int a = qAlpha(p);
    // Mixes the prompt colour over the box by its alpha, rounded: black at alpha 128 on white
    // gives (0 * 128 + 255 * 127 + 127) / 255 = 127.
    const auto over = [a](int f, int b) { return (f * a + b * (255 - a) + 127) / 255; };
    const QRgb prompt = qRgb(over(qRed(p), qRed(base)), over(qGreen(p), qGreen(base)), over(qBlue(p), qBlue(base)));
    const QRgb readable = ReadableOn(prompt, base);
    // setPalette raises another PaletteChange, which leads back here through eventFilter. Leaving
    // when the colour is already readable ends that round.
    if (readable == prompt)
        return;
    pal.setColor(QPalette::PlaceholderText, QColor::fromRgba(readable));
    SearchEdit->setPalette(pal);
}

// Lists again after records changed. KeepSel stays in multi-selection, but with the ticks cleared
// and BirSelCount brought back in line, because the ticked records may be gone or moved.
void TBirDBFrame::Relist(bool KeepSel)
{
    FKeepSel = KeepSel;
    BirGroupTreeViewChange();
    FKeepSel = false;
    if (KeepSel) {
        BirSelAllSBClick(false);
        AccBirSelCount();
    }
}

void TBirDBFrame::MessageBoxFrameShow(const QString &Text)
{
    if (!MessageBoxFrame)
        MessageBoxFrame = new TMessageBoxFrame();
    // Words not yet read stay: what follows them (the list read after an
    // import, failing) goes below, never in their place.
    QString words = Text;
    if (MessageBoxFrame->IsAttached() && !MessageBoxFrame->IsClosing()) {
        const QString up = MessageBoxFrame->CaptionLabel->text();
        // A message that is already on show is not added a second time.
        words = up.contains(Text) ? up : up + u'\n' + Text;
    }
    MessageBoxFrame->ShowFrame(words, [this](TVadFrame *) { MessageBoxFrame->DetachLater(); }, 140);
}

void TBirDBFrame::MessageDlgFrameShow(int Tag, const QString &Text)
{
    if (!MessageDlgFrame)
        MessageDlgFrame = new TMessageDlgFrame();
    // One frame serves all questions; Tag is captured so that the answer finds its action.
    MessageDlgFrame->ShowFrame(Text, [this, Tag](TVadFrame *) { MessageDlgFrameClose(Tag); },
                               TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel, 140);
}

void TBirDBFrame::MessageDlgFrameClose(int Tag)
{
    // The answer is read before the frame is detached.
    const bool ok = MessageDlgFrame->ModalResult == mrOk;
    MessageDlgFrame->DetachLater();
    if (!ok)
        return;
    // The records are marked as changed before the deletion is tried, so this also happens when it
    // then fails.
    if (OnModify)
        OnModify();
    if (Tag == 11) {
        // The row current at the time of the answer is the one deleted.
        if (QListWidgetItem *item = BirListView->currentItem())
            DeleteKeys({item->data(roleKey).toLongLong()}, false);
    } else if (Tag == 12) {
        DeleteKeys(CheckedKeys(), true);
    }
}

// Deletes records by key and lists again. An empty list of keys does nothing.
void TBirDBFrame::DeleteKeys(const QList<qint64> &Keys, bool KeepSel)
{
    if (Keys.isEmpty() || !VadDB)
        return;
    try {
        DeleteRowsByKey(VadDB->VadBirDB.get(), QStringLiteral("Bir"), Keys);
    } catch (const EVadDBError &e) {
        // Nothing was deleted (one transaction): say so and show the database as it is.
        ShowActionError(ActionErrorText(e));
        Relist(KeepSel);
        return;
    }
    if (!KeepSel) {
        // Taking the item out makes Qt move on to a neighbour, whose key is stored as the group's
        // last. The new listing then stands beside the deleted record instead of at the top.
        delete BirListView->currentItem();
        if (const QListWidgetItem *next = BirListView->currentItem())
            if (TVadTreeViewItem *g = BirGroup->Selected()) {
                g->SetData_(QStringLiteral("Last"), next->data(roleKey));
                BirGroup->Remember = true;
            }
    }
    Relist(KeepSel);
}

void TBirDBFrame::BirSelGroupSBClick()
{
    if (AccBirSelCount() == 0) {
        MessageBoxFrameShow(Translate(QStringLiteral("DBNoSel")));
        return;
    }
    // Groups that cannot be written do not keep the picker shut: it offers the
    // groups as the screen has them.
    saveBirGroupOrLater();
    if (!TreeFrame)
        TreeFrame = new TTreeFrame();
    // The picker is filled from the tree on the screen and not from the file, so unsaved groups
    // are offered too.
    FillBirGroupPicker(TreeFrame->TreeView1, BirGroupTreeView);
    DialogPanel->hide();
    TreeFrame->ShowFrame(Translate(QStringLiteral("ChangeBirGroup")), [this](TVadFrame *) { TreeFrameClose(); }, false);
}

void TBirDBFrame::TreeFrameClose()
{
    DialogPanel->show();
    const bool ok = TreeFrame->ModalResult == mrOk;
    // Selection and result are read before the picker is detached. The cast gives null when
    // nothing is selected, which the test below handles.
    const auto *g = dynamic_cast<const TVadTreeViewItem *>(TreeFrame->TreeView1->currentItem());
    TreeFrame->DetachLater();
    if (!ok)
        return;
    if (!g || g->Tag < 1) {
        VadToast(Translate(QStringLiteral("NoSelBirGroup")), ToastNoteColor, this);
        return;
    }
    const int group = g->Tag;
    const QString name = g->text(0);
    if (OnModify)
        OnModify();
    // Counted before Relist, which clears the ticks the message speaks of.
    const int count = AccBirSelCount();
    try {
        // On failure the list is read again all the same, so that it shows what the database
        // holds.
        MoveBirToGroup(VadDB ? VadDB->VadBirDB.get() : nullptr, CheckedKeys(), group);
    } catch (const EVadDBError &e) {
        ShowActionError(ActionErrorText(e));
        Relist(true);
        return;
    }
    Relist(true);
    MessageBoxFrameShow(VadFormat(Translate(QStringLiteral("BirGroupChgMsg")), {count, name}));
}

void TBirDBFrame::BirSelMenuButtonClick()
{
    AccBirSelCount();
    if (!MenuFrame)
        MenuFrame = new TMenuFrame();
    // MenuTag tells MenuFrameClose which menu was open, as all of them share one frame.
    MenuTag = 2;
    MenuFrame->MenuClear();
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuBirMulti")));
    // The divider takes up a row number, so export is row 2, and MenuFrameClose tests for that.
    // Adding a row means changing the numbers there.
    MenuFrame->AddMenu(u'-' + Translate(QStringLiteral("Func")));
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuBirExport")));
    const QRect r(BirSelMenuButton->mapTo(this, QPoint(0, 0)), BirSelMenuButton->size());
    MenuFrame->ShowFrame([this](TVadFrame *) { MenuFrameClose(); }, QRectF(r), (SysOp ? SysOp->FontScale : 1) * 160,
                         false, SysOp ? SysOp->StyleFile : QString());
}

void TBirDBFrame::BirGroupSBClick()
{
    if (!MenuFrame)
        MenuFrame = new TMenuFrame();
    MenuTag = 0;
    MenuFrame->MenuClear();
    // Rows 0 to 2 change the width, 3 is the divider, and 4 to 7 move in the tree or open and shut
    // it. MenuFrameClose counts them the same way.
    for (const char *k : {"MenuBirGroupMin", "MenuBirGroupMax", "MenuBirGroupWidth"})
        MenuFrame->AddMenu(Translate(QString::fromLatin1(k)));
    MenuFrame->AddMenu(u'-' + Translate(QStringLiteral("Func")));
    for (const char *k : {"MenuBirGroupLast", "MenuBirGroupFirst", "MenuBirGroupExpandAll", "MenuBirGroupCollapseAll"})
        MenuFrame->AddMenu(Translate(QString::fromLatin1(k)));
    const QRect r(BirGroupSB->mapTo(this, QPoint(0, 0)), BirGroupSB->size());
    MenuFrame->ShowFrame([this](TVadFrame *) { MenuFrameClose(); }, QRectF(r), (SysOp ? SysOp->FontScale : 1) * 160,
                         false, SysOp ? SysOp->StyleFile : QString());
}

void TBirDBFrame::BirRecordMenuShow()
{
    QListWidgetItem *item = BirListView->currentItem();
    if (!item || DBFuncType == TDBFuncType::Sel)
        return;
    // Holds the meaning of the rows in order, so the menu's answer can be looked up by index. The
    // value 1000 stands for going to the record's own group, which is offered just in the list of
    // all records.
    LongTapSoft.clear();
    const TVadTreeViewItem *g = BirGroup->Selected();
    if (g && g->Tag == 1)
        LongTapSoft << 1000;
    for (const int m : {18, 19})
        if (!ModuleEnabled || ModuleEnabled(m))
            LongTapSoft << m;
    if (!MenuFrame)
        MenuFrame = new TMenuFrame();
    MenuTag = 3;
    MenuFrame->MenuClear();
    for (const int m : LongTapSoft)
        MenuFrame->AddMenu(m == 1000 ? Translate(QStringLiteral("MenuGotoBir")) : DidIrizNameStr[m]);
    QRect r = BirListView->visualItemRect(item);
    // The item's rectangle is in list coordinates and the menu wants the frame's. The width is cut
    // to twice the height, so the menu opens near the picture.
    r.moveTopLeft(BirListView->viewport()->mapTo(this, r.topLeft()));
    r.setWidth(2 * r.height());
    MenuFrame->ShowFrame([this](TVadFrame *) { MenuFrameClose(); }, QRectF(r), (SysOp ? SysOp->FontScale : 1) * 215,
                         false, SysOp ? SysOp->StyleFile : QString());
}

void TBirDBFrame::BirsDBFrameShow(const QString &Caption)
{
    if (!BirsDBFrame) {
        BirsDBFrame = new TBirsDBFrame();
        // Bound once, when the frame is made.
        BirsDBFrame->BindRoot();
    }
    DialogPanel->hide();
    BirsDBFrame->ShowFrame(Caption, [this](TVadFrame *) {
        DialogPanel->show();
        BirsDBFrame->DetachLater();
        // The person's count of this module, as the list left it.
        QListWidgetItem *item = BirListView->currentItem();
        const int m = Module();
        // Modules without a count column have nothing to refresh.
        if (!item || !VadDB || !VadDB->VadBirDB || m < 0 || m >= DidIrizCount || !*DidIrizData[size_t(m)].CountField)
            return;
        // Just the one count is read again and written into the row, so the list keeps its place.
        QSqlQuery q(VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("SELECT ") + QString::fromLatin1(DidIrizData[size_t(m)].CountField) +
                  QStringLiteral(" FROM Bir WHERE iKey=?"));
        q.addBindValue(item->data(roleKey));
        if (!q.exec() || !q.next())
            return;
        const int n = q.value(0).toInt();
        item->setData(roleDetail3, n >= 1 ? QString(DidIrizName2() + QStringLiteral(" : ") + QString::number(n)) : QString());
    });
}

void TBirDBFrame::BirMultiDoc()
{
    // The ticked persons are loaded before the list of scripts opens.
    const QList<qint64> keys = CheckedKeys();
    if (LoadPersonList)
        LoadPersonList(keys);
    if (!ProgListFrame)
        ProgListFrame = new TProgListFrame();
    const int lang = SysOp ? std::clamp(SysOp->LangID, 0, LangIDCount - 1) : 0;
    const QString dir = ProgPath + LangIDStr[lang] + u'/' + DidIrizIDa(0) + QStringLiteral(".multi");
    DialogPanel->hide();
    ProgListFrame->ShowFrame(Translate(QStringLiteral("ProgList")), {dir}, false, QString(), {}, [this](TVadFrame *) {
        DialogPanel->show();
        ProgListFrame->DetachLater();
    });
}

// Opens the backup screen for the given type. When an import was confirmed there, its closing
// callback does the importing, reports on it and lists again; for the other types the callback
// only brings the panel back.
void TBirDBFrame::BackupFrameShow(int Type)
{
    if (!BackupFrame)
        BackupFrame = new TBackupFrame();
    DialogPanel->hide();
    BackupFrame->ShowFrame(TBackupType(Type), [this, Type](TVadFrame *) {
        DialogPanel->show();
        const bool ok = BackupFrame->ModalResult == mrOk;
        // The staged archive is taken over before the screen is detached. It belongs to this
        // callback from here and is released at its end, on the early returns too.
        const std::unique_ptr<TImportStaging> staged = std::move(BackupFrame->Imported);
        const QString notice = BackupFrame->ImportNotice;
        BackupFrame->DetachLater();
        if (!ok || TBackupType(Type) != TBackupType::Import || !VadDB || !staged)
            return;
        // Marked before the import starts, so a failed one counts as a change as well.
        if (OnModify)
            OnModify();
        QString error;
        const TVadTreeViewItem *g = BirGroup->Selected();
        // A negative result means failure. It starts at -1 so that it reads so until BirImport has
        // answered.
        int present = 0, imported = -1;
        {
            // The window answers and shows how far the import is; nothing
            // else changes the records meanwhile, and a close waits for its end.
            TBusyHold hold(this);
            // Tells thumbnailMade, which can be called while the window is being served, not to
            // write to the database now.
            FImporting = true;
            // Shown at once: the file's check comes before its persons are counted.
            ImportProgressShow(Translate(QStringLiteral("ImportChecking")), 0, 0);
            // Lets the first message be drawn before the work begins.
            hold.Turn();
            imported = BirImport(*VadDB, *staged, g ? g->Tag : 1, error, OutsideDBTimeLimitMs, &present,
                                 [this, &hold](int Done, int Total) {
                                     // BirImport may report often; the window is redrawn only when
                                     // it is due.
                                     if (!hold.Due())
                                         return;
                                     ImportProgressShow(
                                         VadFormat(Translate(QStringLiteral("ImportProgress")), {Done, Total}), Done, Total);
                                     hold.Turn();
                                 });
            FImporting = false;
        }
        if (ProgressFrame && ProgressFrame->IsAttached())
            ProgressFrame->Close();
        // The words follow the outcome in order: failure with its reason, success with a remark in
        // error, an archive of the other set with the number already present, and plain success.
        QString said;
        if (imported < 0)
            said = Translate(QStringLiteral("ImportError")) + u'\n' + error;
        else if (!error.isEmpty())
            said = error;
        else if (staged->OtherSet())
            said = VadFormat(Translate(QStringLiteral("ImportDoneOther")), {imported, present});
        else
            said = VadFormat(Translate(QStringLiteral("ImportDone")), {imported});
        // What stood beside the other set and was left out, whatever came of the import.
        if (const QString leftOut = staged->LeftOutWords(); !leftOut.isEmpty())
            said += u'\n' + leftOut;
        // What the backup screen set aside on the way.
        if (!notice.isEmpty())
            said += u'\n' + notice;
        // Nobody may be there to read a box (a TERM, a log-out, no screen):
        // the words go on standard error too, as one line.
        if (!BoxesAnswerable())
            std::fprintf(stderr, "velmora: %s\n", qPrintable(QString(said).replace(u'\n', u' ')));
        MessageBoxFrameShow(said);
        // A failed import left the records as they were, and their list too:
        // read again, it would only say once more what the words just said.
        if (imported >= 0)
            BirGroupTreeViewChange();
    });
}

void TBirDBFrame::ImportProgressShow(const QString &Words, int Done, int Total)
{
    if (!ProgressFrame)
        ProgressFrame = new TProgressFrame();
    // Used for the first message too, with 0 of 0 while the number of persons is not known.
    ProgressFrame->ShowWork(Words, Done, Total);
}

// ---- group tool bar ----

void TBirDBFrame::ShowGroupCount()
{
    BirGroupLabel->setText(VadFormat(Translate(QStringLiteral("BirGroupLabel")), {BirGroup->Count()}));
    FrameResize(); // the group side makes room for a longer line
}

void TBirDBFrame::ShowRecordsSet()
{
    // Asked afresh each time, without opening the other folder; with the
    // entry that brings its persons here, as the menu below shows it.
    const bool two = OtherRecordsStand();
    RecordsSetLabel->setText(two ? VadFormat(Translate(QStringLiteral("RecordsShownOfTwo")),
                                             {DocFolder().Shown(ProgramFileName(TProgramName::Records)).Words(),
                                              OtherRecordsShown().Words(), Translate(QStringLiteral("MenuBirImport"))})
                                 : QString());
    // With a single set the label is emptied and hidden, so it takes no room.
    RecordsSetLabel->setVisible(two);
}

void TBirDBFrame::BirGroupAddSBClick()
{
    QString name;
    if (!RunInputQuery(Translate(QStringLiteral("BirGroupAdd")), name))
        return;
    BirGroup->Add(name);
    ShowGroupCount();
}

void TBirDBFrame::BirGroupEditSBClick()
{
    TVadTreeViewItem *g = BirGroup->Selected();
    // Without a chosen group there is nothing to rename.
    if (!g)
        return;
    QString name = g->text(0);
    // Only the header is redrawn, from the numbers kept by ShowBirLabel; the records are not read
    // again. A cancelled question or a refused name leaves it alone.
    if (RunInputQuery(Translate(QStringLiteral("BirGroupEdit")), name) && BirGroup->Rename(name))
        ShowBirLabel(FBirRead, FBirLoadMax); // the header names the group it lists
}

void TBirDBFrame::BirGroupFindSBClick()
{
    // Starts from the text of the last search, so repeating it takes just an OK. Text of blanks
    // alone is ignored and not remembered.
    QString text = FBirGroupFindStr;
    if (!RunInputQuery(Translate(QStringLiteral("BirGroupFind")), text) || text.trimmed().isEmpty())
        return;
    FBirGroupFindStr = text.trimmed();
    BirGroup->Find(FBirGroupFindStr);
}

void TBirDBFrame::BirGroupDelSBClick()
{
    TVadTreeViewItem *g = BirGroup->Selected();
    if (!g)
        return;
    // Group 1 stands for all records and cannot be deleted.
    if (g->Tag == 1) {
        PlatformShowMessage(this, Translate(QStringLiteral("BirGroupAllDel")));
        return;
    }
    if (!PlatformConfirm(this, VadFormat(Translate(QStringLiteral("BirGroupDelDlg")), {g->text(0)})))
        return;
    BirGroup->Delete();
    ShowGroupCount();
}

void TBirDBFrame::BirOrderByCBChange()
{
    if (NowEdit || !SysOp)
        return;
    // The index is clamped because a box without a choice gives -1, which is no value of the type.
    SysOp->LastBirOrderBy = TBirOrderBy(std::clamp(BirOrderByCB->currentIndex(), 0, BirOrderByCount - 1));
    BirGroupTreeViewChange();
    // Saved after the listing, so the group it remembered in the settings is written along with
    // the order.
    SysOp->OpSave();
}

void TBirDBFrame::BirRecordLoadCBChange()
{
    if (NowEdit || !SysOp)
        return;
    // The index is the stored mode; BirRecordLoadMax turns it into a number of rows or the
    // birthday window.
    SysOp->BirRecordLoadMode = std::clamp(BirRecordLoadCB->currentIndex(), 0, 6);
    BirGroupTreeViewChange();
    SysOp->OpSave();
}

// Makes the editor on first use and keeps it. The hooks join it to this screen: groups are saved
// and offered from the tree here, and a saved record comes back by its key.
TBirFrameShow &TBirDBFrame::BirFrameShowGet()
{
    if (!BirFrameShow) {
        BirFrameShow = std::make_unique<TBirFrameShow>();
        // Groups that cannot be written do not keep the editor shut.
        BirFrameShow->SaveGroupTree = [this] { saveBirGroupOrLater(); };
        BirFrameShow->LoadGroupTree = [this](QTreeWidget *Tree) { FillBirGroupPicker(Tree, BirGroupTreeView); };
        BirFrameShow->OnSaved = [this](qint64 Key) {
            // The key is set before the listing below, which reads it to add the record when it
            // falls beyond the limit. Last makes that listing choose the record.
            ModifyBirKey = Key;
            if (TVadTreeViewItem *g = BirGroup->Selected())
                g->SetData_(QStringLiteral("Last"), Key);
            // This also returns to the normal mode, so the call below opens the record and does
            // not edit it again.
            BirGroupTreeViewChange();
            // The saved record is chosen at once: its reading opens.
            const QListWidgetItem *item = BirListView->currentItem();
            // If a search or another group keeps the record out of the list, some other row is
            // current and must not be opened in its place.
            if (item && item->data(roleKey).toLongLong() == Key)
                BirListViewChange_();
        };
        BirFrameShow->OnNext = [this] { BirNextFuncSBClick(); };
    }
    return *BirFrameShow;
}

void TBirDBFrame::BirMenuButtonClick()
{
    if (!MenuFrame)
        MenuFrame = new TMenuFrame();
    MenuTag = 1;
    MenuFrame->MenuClear();
    for (const QString &r : TBirFrameShow::AddMenuRows())
        MenuFrame->AddMenu(r);
    MenuFrame->AddMenu(u'-' + Translate(QStringLiteral("Func")));
    // MenuFrameClose takes row 3 as the import. That holds while AddMenuRows gives two rows, with
    // the divider as row 2.
    MenuFrame->AddMenu(Translate(QStringLiteral("MenuBirImport")));
    const QRect r(BirMenuButton->mapTo(this, QPoint(0, 0)), BirMenuButton->size());
    const float scale = DidIriz1 ? DidIriz1->SysOp->FontScale : 1;
    MenuFrame->ShowFrame([this](TVadFrame *) { MenuFrameClose(); }, QRectF(r), scale * 160, false,
                         DidIriz1 ? DidIriz1->SysOp->StyleFile : QString());
}

void TBirDBFrame::MenuFrameClose()
{
    // A menu without a parent has been taken off the screen already, so a second closing is
    // ignored.
    if (!MenuFrame->parentWidget())
        return;
    // The index is read before the menu is detached; a closing without a choice matches no row
    // below.
    const int i = MenuFrame->MenuIndex;
    MenuFrame->DetachLater();
    // The tag was set when the menu opened: 0 group side, 1 adding, 2 ticked records, 3 a single
    // record.
    switch (MenuTag) {
    case 0: {
        QTreeWidget *t = BirGroupTreeView;
        if (i >= 0 && i <= 2 && SysOp) {
            // Row 0 takes the narrowest step, row 1 the widest, and row 2 one step more than
            // saved. From 96 that is step 3, or 144 pixels; in a frame 616 wide step 12 (576)
            // still fits in 592, and step 13 (624) goes back to 2.
            int step = i == 0 ? 2 : i == 1 ? MaxSplitStep() : int(std::nearbyint(SysOp->LastBirSplitX / 48.0)) + 1;
            // A step further than the frame width minus 24: back to the narrowest.
            if (i == 2 && 48 * step > width() - 24)
                step = 2;
            SysOp->LastBirSplitX = 48 * std::max(2, step);
            FrameResize();
        } else if (i == 4 && t->topLevelItemCount() > 0) {
            // Row 4 goes to the first group at the top level.
            t->setCurrentItem(t->topLevelItem(0));
        } else if (i == 5 && t->topLevelItemCount() > 0) {
            QTreeWidgetItem *it = t->topLevelItem(t->topLevelItemCount() - 1);
            // Row 5 follows the last child downwards, so it ends on the last group of the whole
            // tree and not just of its top level.
            while (it->childCount() > 0)
                it = it->child(it->childCount() - 1);
            t->setCurrentItem(it);
        } else if (i == 6) {
            t->expandAll();
        } else if (i == 7) {
            t->collapseAll();
        }
        return;
    }
    case 1:
        // The editor takes the rows that are its own; what it does not know is tested here.
        if (BirFrameShowGet().AddMenuChoose(i))
            return;
        // The exchange archive comes from a local folder first: no network asked.
        if (i == 3)
            BackupFrameShow(int(TBackupType::Import));
        return;
    case 2:
        if (i == 0) {
            // A document for several persons needs at least two ticks.
            if (AccBirSelCount() < 2)
                MessageBoxFrameShow(Translate(QStringLiteral("DBNoSel")));
            else
                BirMultiDoc();
        } else if (i == 2) {
            if (AccBirSelCount() == 0) {
                MessageBoxFrameShow(Translate(QStringLiteral("DBNoSel")));
                return;
            }
            QString error, notice;
            // The archive is made first, and the backup screen opens only if that worked. A notice
            // is shown after the screen, so that it is not covered.
            if (!VadDB || !BirExport(*VadDB, CheckedKeys(), error, &notice)) {
                MessageBoxFrameShow(error);
            } else {
                BackupFrameShow(int(TBackupType::Export));
                if (!notice.isEmpty())
                    MessageBoxFrameShow(notice);
            }
        }
        return;
    case 3: {
        // LongTapSoft has one entry per row, so this also catches a menu closed without a choice.
        if (i < 0 || i >= LongTapSoft.size())
            return;
        const QListWidgetItem *item = BirListView->currentItem();
        if (!item)
            return;
        const int m = LongTapSoft[i];
        if (m == 1000) {
            // The key is read before Goto, because choosing another group lists again and destroys
            // this item.
            const qint64 key = item->data(roleKey).toLongLong();
            BirGroup->Goto(item->data(roleGroup).toInt());
            GotoBir(key);
        } else {
            // The module is switched first, since BirListViewChange_ looks at it to decide what to
            // open.
            if (SetNowDidIriz)
                SetNowDidIriz(m);
            BirListViewChange_();
        }
        return;
    }
    }
}
