/*
 * Shows a page of options as a list and carries edits between its rows and the option fields.
 * ShowFrame builds the rows through CreateOp, OpToForm reads the fields into them,
 * OpListViewItemClick picks an editor by the row's key and value, and FormToOp writes the row
 * values back. Sub-pages open in a nested instance of the same class. Dialogs and questions answer
 * through callbacks, and confirmed actions end in runAction. Close saves the option fields, not
 * the rows, so FormToOp has to run before it; IsModify decides whether leaving by key raises the
 * save question.
 */
#include "app/SysOpFrame.h"

#include "almanac/dates/LLFrame.h"
#include "almanac/screens/MenuA08Frame.h"
#include "app/CloudDriveAuth.h"
#include "app/SysOpBind.h"
#include "app/SysOpDesc.h"
#include "app/SysOpPages.h"
#include "calendar/TimeZone.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "core/SoftSysOp.h"
#include "engines/FateOp.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJOp.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateGvDivin.h"
#include "engines/fate/FateFate.h"
#include "engines/gold/FateGold.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseOp.h"
#include "engines/selday/FateSelday.h"
#include "engines/selday/FateSeldayOp.h"
#include "engines/sixz/FateSixz.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Func.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include "screens/Change4Frame.h"
#include "ui/ColorFrame.h"
#include "ui/DgHideFrame.h"
#include "ui/FontFrame.h"
#include "ui/InputQueryFrame.h"
#include "ui/FrameworkAdd.h"
#include "ui/GraphicsHelper.h"
#include "ui/MemoFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/StylesHelper.h"
#include "ui/Toast.h"
#include "ui/VadApplication.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QLabel>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeWidget>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

// Row icons: small drawings of our own, by name; an unknown name gives none.
QPixmap opIcon(const QString &Name, bool Large)
{
    // kNames and kGlyph run in parallel: the index found in one picks the badge in the other, so
    // an entry added to one needs its partner at the same place.
    static const QStringList kNames = {QStringLiteral("TG"),    QStringLiteral("Refresh"),  QStringLiteral("Doc"),
                                       QStringLiteral("Lang"),  QStringLiteral("Word"),     QStringLiteral("Star"),
                                       QStringLiteral("Love"),  QStringLiteral("Medical"),  QStringLiteral("Array"),
                                       QStringLiteral("Array2"), QStringLiteral("DateTime"), QStringLiteral("Time"),
                                       QStringLiteral("Power")};
    static const char *const kGlyph[] = {"干", "↻", "文", "語", "字", "★", "♥", "✚", "⇄", "⇆", "曆", "◷", "⏻"};
    QString glyph;
    QColor back(0x4A, 0x7A, 0xB0);
    if (const qsizetype i = kNames.indexOf(Name); i >= 0) {
        // The badges are Traditional characters: drawn in the interface's script.
        glyph = QString::fromUtf8(kGlyph[i]);
        if (VadLang)
            glyph = VadLang->ConvertC2C(glyph, true);
    } else if (Name.size() == 6 && Name.startsWith(QLatin1String("CMDJ"))) {
        // A name such as CMDJ12 gives the badge 12 with the hue 12 * 37 % 360 = 84; the step of 37
        // sets neighbouring numbers apart in colour. Numbers above 28 give no icon.
        bool ok = false;
        const int n = Name.mid(4).toInt(&ok);
        if (!ok || n < 0 || n > 28)
            return {};
        glyph = QString::number(n);
        back = QColor::fromHsv((n * 37) % 360, 140, 170);
    } else {
        return {};
    }
    const QSize sz = Large ? QSize(60, 80) : QSize(22, 29);
    QPixmap pm(sz);
    // A new QPixmap has undefined contents, so the corners outside the rounded badge have to be
    // cleared first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(back);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0.5, 0.5, sz.width() - 1, sz.height() - 1), 4, 4);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(Large ? 28 : 13);
    p.setFont(f);
    p.drawText(QRect(QPoint(0, 0), sz), Qt::AlignCenter, glyph);
    return pm;
}

// The colour swatch: a rounded rectangle in the row's colour, grey outline.
QPixmap swatch(QRgb Color, int Side)
{
    QPixmap pm(Side, Side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromRgba(Color));
    p.setPen(QPen(QColor::fromRgba(0xFF7B7B7B), 1));
    // The one-pixel pen is centred on the outline, and the half-pixel inset keeps the whole line
    // inside the pixmap: for Side 32 the rectangle is 31 wide and the radius 0.15 * 31 = 4.65.
    const QRectF r(0.5, 0.5, Side - 1, Side - 1);
    const double radius = 0.15 * std::min(r.width(), r.height());
    p.drawRoundedRect(r, radius, radius);
    return pm;
}

// Tells the rows that are edited through InputBox and gives the tag that picks their field there.
// The numbers have to agree with the cases and margin tags of InputBox. Tag keeps its old value
// when the key is not in the table.
bool isNumberKey(const QString &Key, int &Tag)
{
    static const std::pair<const char *, int> kTags[] = {
        {"MpOpSectName", 10}, {"InnDay", 12},           {"SKStartStarDeg", 13},   {"UserProSymbol", 14},
        {"PrintMarginLeft", 15}, {"PrintMarginTop", 16}, {"PrintMarginRight", 17}, {"PrintMarginBottom", 18}};
    for (const auto &[k, t] : kTags)
        if (Key == QLatin1String(k)) {
            Tag = t;
            return true;
        }
    return false;
}

QString fmt2(double v)
{
    return QString::asprintf("%0.2f", v);
}

// The row that shows and edits the options' zone, the default place.
const QLatin1String kPlaceKey("GlobeVadTimeZone");

// A place as the place rows show one: its name, then longitude , latitude.
QString placeText(const TVadLocation &Loc)
{
    const QString angles = Loc.Longitude().GetDisplayAngle() + QStringLiteral(" , ") + Loc.Latitude().GetDisplayAngle();
    return Loc.Toponym().isEmpty() ? angles : Loc.Toponym() + QChar(0x3000) + angles;
}

// The row the keys are on, while the list has them: the style's focus colour
// across the whole row, header rows too, its texts black or white on it. The
// list's selection (the pale gold of the options' palettes among them) is
// too close to its rows to tell it.
class TCurrentRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *Opt, const QModelIndex &Index) const override
    {
        // The base class fills Opt from the model and has to come first; what follows overrides
        // it.
        QStyledItemDelegate::initStyleOption(Opt, Index);
        const auto *view = qobject_cast<const QAbstractItemView *>(Opt->widget);
        const QModelIndex current = view ? view->currentIndex() : QModelIndex();
        // Row and parent are compared and the column is not, so each cell of the current row takes
        // the mark. When the list is without focus, its cells keep their usual look.
        if (!view || !view->hasFocus() || Index.row() != current.row() || Index.parent() != current.parent())
            return;
        const QRgb mark = StyleFocusColor();
        // Neither the selection nor the style's focus frame, whose tint would
        // dim the mark, is drawn over it.
        Opt->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        Opt->backgroundBrush = QColor::fromRgba(mark);
        Opt->palette.setColor(QPalette::Text, QColor::fromRgba(ReadableOn(Opt->palette.color(QPalette::Text).rgba(), mark, 21)));
    }
};

} // namespace

// Filled by RegisterSysOpOpeners; as long as Show is missing, a tap on a C4 row does nothing.
TSysOpFrame::TChange4Hook TSysOpFrame::Change4Hook;
// A plain page on the maker's short-link host (configuration of ConstsFolders).
std::function<QString()> TSysOpFrame::CMDJSectDocUrl = [] {
    const QString host = VYRURLAry[2];
    return host.isEmpty() ? QString() : QStringLiteral("https://") + host + URLData[udPage].arg(QStringLiteral("CMDJSectDoc"));
};

// Builds the widgets once and leaves the list empty; ShowFrame fills it at each showing. AOwner is
// the screen that opens this one as a sub-page, kept so that runAction can refresh its rows; it
// may be null.
TSysOpFrame::TSysOpFrame(TSysOpFrame *AOwner) : TVadToolFrame(TFrameShowType::Margin, 320, 456), OwnerFrame(AOwner)
{
    setObjectName(QStringLiteral("SysOpFrame"));
    OpListView = new QTreeWidget(ClientLayout);
    OpListView->setObjectName(QStringLiteral("OpListView"));
    OpListView->setColumnCount(3);
    OpListView->setHeaderHidden(true);
    OpListView->setRootIsDecorated(false);
    OpListView->setIndentation(0);
    // The row the keys are on is marked across its whole width: the list is
    // drawn anew when they move, not only the first column's cells.
    OpListView->setItemDelegate(new TCurrentRowDelegate(OpListView));
    QObject::connect(OpListView, &QTreeWidget::currentItemChanged, OpListView->viewport(), qOverload<>(&QWidget::update));
    OpListView->setUniformRowHeights(false);
    // Qt would otherwise stretch the last section whatever its resize mode, while column 0 is the
    // one that takes the spare width.
    OpListView->header()->setStretchLastSection(false);
    OpListView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    OpListView->header()->setSectionResizeMode(ColDetail, QHeaderView::ResizeToContents);
    OpListView->header()->setSectionResizeMode(ColMore, QHeaderView::Fixed);
    OpListView->header()->resizeSection(ColMore, 30);
    ClientBox->addWidget(OpListView, 1);
    CheckToolBar = AddBottomBar("CheckToolBar", 48);
    auto *bar = new QHBoxLayout(CheckToolBar);
    SelAllButton = new QPushButton(QStringLiteral("全選"), CheckToolBar);
    SelAllButton->setObjectName(QStringLiteral("SelAllButton"));
    UnSelAllButton = new QPushButton(QStringLiteral("全消"), CheckToolBar);
    UnSelAllButton->setObjectName(QStringLiteral("UnSelAllButton"));
    SelAllButton->setFixedWidth(70);
    UnSelAllButton->setFixedWidth(70);
    bar->addWidget(SelAllButton);
    bar->addStretch(1);
    bar->addWidget(UnSelAllButton);
    CheckToolBar->hide();
    // One drop-down serves all choice rows. It is a child of DialogPanel, is laid over the tapped
    // row and is hidden again after the choice.
    OpCB = new TDropDownBox(DialogPanel);
    OpCB->setObjectName(QStringLiteral("OpCB"));
    OpCB->hide();
    OpListView->installEventFilter(this);
    QObject::connect(OpListView, &QTreeWidget::itemClicked, this,
                     [this](QTreeWidgetItem *Row, int) { OpListViewItemClick(Row); });
    // The signal also comes when code changes the index; OpCBChange tells that case by NowEdit.
    QObject::connect(OpCB, &QComboBox::currentIndexChanged, this, [this](int i) { OpCBChange(i); });
    QObject::connect(SelAllButton, &QPushButton::clicked, this, [this] { SelAllButtonClick(true); });
    QObject::connect(UnSelAllButton, &QPushButton::clicked, this, [this] { SelAllButtonClick(false); });
    if (VadLang)
        VadLang->Translate(this);
}

TSysOpFrame::~TSysOpFrame() = default;

// Opens the screen on the page text OpStr. OpDidIriz1 is the module number that decides which
// option fields the keys are bound to. An empty Caption leaves the title as it was, and IsModify
// starts afresh at each showing.
void TSysOpFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, int OpDidIriz1, const QString &OpStr,
                            QRgb Color, bool LargeImage)
{
    AttachToHost();
    if (!Caption.isEmpty())
        CaptionLabel->setText(Caption + (DidIriz1 && DidIriz1->SysOp ? DidIriz1->SysOp->MpOpSectShow() : QString()));
    OpDidIriz = OpDidIriz1;
    IsModify = false;
    InstallKeys(DoClose1);
    FinishShow();
    if (DidIriz1 && DidIriz1->IsStyleLight)
        SetStyleColor(OpListView, Color);
    // RowHeight has to stand before CreateOp, which takes each row's height from it and draws
    // large icons when it equals 100.
    RowHeight = LargeImage ? 100 : 44;
    OpListView->setIconSize(LargeImage ? QSize(60, 80) : QSize(22, 29));
    OpListView->setWordWrap(LargeImage); // large rows wrap their captions
    FShown = true;
    CreateOp(VadLang ? VadLang->ConvertC2C(OpStr, false) : OpStr);
    // CreateOp makes the rows without their details; this pass reads the values and shows them.
    OpToForm();
}

// Rebuilds the tree rows and OpList together. Each item points to its tree row, and clearing the
// tree deletes those rows, so OpList is emptied with it and no item keeps a dangling pointer.
void TSysOpFrame::CreateOp(const QString &OpStr)
{
    OpListView->setUpdatesEnabled(false);
    OpListView->clear();
    OpList.clear();
    HaveDgHideData = false;
    CheckMode = false;
    for (TOpLine &line : ParseOpText(OpStr)) {
        auto it = std::make_unique<TOpItem>();
        it->KeyID = line.Key;
        it->Text = line.Text;
        it->Items = line.Items;
        const QString prefix = OpKeyPrefix(line.Key);
        // These numbers mark rows that have a dialog of their own. A suffix that is no number
        // gives -1, which the >= 0 tests elsewhere take as an ordinary row. A C4 key holding
        // [Color] is left out because it is a colour row.
        if (prefix == QLatin1String("SysFont"))
            it->Font = OpKeyNum(line.Key);
        else if (prefix == QLatin1String("DgHideData")) {
            it->DgHide = OpKeyNum(line.Key);
            HaveDgHideData = true;
        } else if (prefix == QLatin1String("C4") && !line.Key.contains(QLatin1String("[Color]")))
            it->C4TG = OpKeyNum(line.Key);
        auto *row = new QTreeWidgetItem(OpListView);
        row->setText(0, line.Text);
        row->setSizeHint(0, QSize(0, RowHeight));
        row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable); // a tap toggles, once
        // A line of just three fields has no choices and gets the › mark. A trailing comma gives
        // one empty choice, which is enough to leave the mark out.
        const bool more = line.Items.isEmpty();
        row->setData(0, Qt::UserRole, more); // "More"
        // A key of - makes a heading: enabled, so that it is not greyed, but not selectable.
        if (line.Key == QLatin1String("-")) {
            QFont f = row->font(0);
            f.setBold(true);
            row->setFont(0, f);
            row->setFlags(Qt::ItemIsEnabled);
        } else if (more) {
            row->setText(ColMore, QStringLiteral("›"));
        }
        // The first row with the icon v turns the page into one of check marks. That row and the
        // rows after it get no icon, and CheckMode stays set until the next CreateOp.
        if (!CheckMode && line.Icon == QLatin1String("v"))
            CheckMode = true;
        if (!line.Icon.isEmpty() && !CheckMode)
            row->setIcon(0, QIcon(opIcon(line.Icon, RowHeight == 100)));
        it->ListViewItem_ = row;
        // Without options the value is -1, as for an unbound key; a choice row then shows no
        // choice, since choices start at 0.
        it->Value = DidIriz1 ? GetOpVar(*DidIriz1, OpDidIriz, line.Key) : QVariant(-1);
        OpList.push_back(std::move(it));
    }
    CheckToolBar->setVisible(CheckMode);
    OpListView->setUpdatesEnabled(true);
}

// The first row with this key, or null. The colour dialog's callback looks its row up anew by key
// instead of holding a pointer, which a rebuilt OpList would leave dangling.
TOpItem *TSysOpFrame::Item(const QString &Key)
{
    for (auto &it : OpList)
        if (it->KeyID == Key)
            return it.get();
    return nullptr;
}

TOpItem *TSysOpFrame::rowOf(QTreeWidgetItem *Row)
{
    for (auto &it : OpList)
        if (it->ListViewItem_ == Row)
            return it.get();
    return nullptr;
}

// Puts the value of one row on the screen as text, swatch or check mark. The order of the tests
// matters: dialog and colour rows are told first, CheckMode then takes the remaining rows of its
// page, and plain choices come last. Several rows read the option objects directly and not
// It.Value, because their editors write there.
void TSysOpFrame::showDetail(TOpItem &It)
{
    QTreeWidgetItem *row = It.ListViewItem_;
    const QString &key = It.KeyID;
    const QString prefix = OpKeyPrefix(key);
    const bool light = !DidIriz1 || DidIriz1->IsStyleLight;
    // The colours are ARGB: blue on a light style, yellow on a dark one. Missing options count as
    // light.
    row->setForeground(ColDetail, QColor::fromRgba(light ? 0xFF0000FF : 0xFFFFFF00));
    QString detail;
    if (key == QLatin1String("-")) {
    } else if (It.Font >= 0) {
        detail = It.Value.toString();
    } else if (key.contains(QLatin1String("[Color]"))) {
        row->setIcon(ColDetail, QIcon(swatch(QRgb(It.Value.toUInt()), 32)));
    } else if (It.DgHide >= 0) {
        const QString v = It.Value.toString();
        // Each character is - for none or an index into StemStr counted from the code of 0, which
        // is 48. Prepending turns the order round: 12- shows none, StemStr[2], StemStr[1].
        for (int i = 0; i < 3 && i < v.size(); ++i) {
            const QString name = v[i] == u'-' ? Translate(QStringLiteral("NoDgHide")) : StemStr[v[i].unicode() - 48];
            detail.prepend(name + QChar(0x3000));
        }
    } else if (It.C4TG >= 0) {
        const QString v = It.Value.toString();
        QStringList pairs;
        // The k-th character belongs to the k-th entry of Change4Str, and its code less 48 is the
        // index into StarStr, so 7 gives 7 and the colon, which follows 9 in code order, gives 10.
        // The label is the entry's second character when it has one.
        for (int k = 0; k < 4 && k < v.size(); ++k) {
            const QString c4 = Change4Str[k];
            pairs << (c4.size() > 1 ? QString(c4[1]) : c4) + u':' + StarStr[v[k].unicode() - 48];
        }
        detail = pairs.join(u' ');
    } else if (prefix == QLatin1String("Star99Doc")) {
        // Markup is dropped before the length is measured: 15 characters of plain text show whole,
        // 16 show as the first 15 and three dots.
        const QString plain = QTextDocumentFragment::fromHtml(It.Value.toString()).toPlainText();
        detail = plain.size() >= 16 ? plain.left(15) + QStringLiteral("...") : plain;
    } else if (CheckMode) {
        row->setCheckState(0, It.Value.toInt() != 0 ? Qt::Checked : Qt::Unchecked);
    } else if (key == kPlaceKey) {
        // Read from the global zone and not from It.Value, because the place dialog writes the
        // zone itself.
        if (GlobeVadTimeZone)
            detail = placeText(GlobeVadTimeZone->Location());
    } else if (key == QLatin1String("MpOpSectName")) {
        detail = DidIriz1 ? DidIriz1->SysOp->MpOpSectName : QString();
    } else if (prefix == QLatin1String("TenStarShow")) {
        const int n = OpKeyNum(key);
        if (DidIriz1 && n >= 0 && n < 10)
            detail = DidIriz1->VadFate->VadFateOp->TenStarShowStr[n];
    } else if (key == QLatin1String("InnDay")) {
        detail = fmt2(DidIriz1->VadCMDJ->VadCMDJOp->InnDay);
    } else if (key == QLatin1String("SKStartStarDeg")) {
        detail = fmt2(DidIriz1->VadHouse->VadHouseOp->SKStartStarDeg);
    } else if (key.startsWith(QLatin1String("PrintMargin"))) {
        const TMarginRect &m = DidIriz1->SysOp->PrintMargin;
        // PrintMargin has 11 letters, so the rest of the key names the side; a side other than
        // Left, Top or Right is read as Bottom.
        const QString side = key.mid(11);
        detail = fmt2(side == QLatin1String("Left") ? m.Left : side == QLatin1String("Top") ? m.Top
                      : side == QLatin1String("Right") ? m.Right : m.Bottom);
    } else if (key == QLatin1String("UserProSymbol")) {
        detail = DidIriz1->VadFate->VadFateOp->ProSymbol;
    } else if (It.Value.typeId() != QMetaType::QString && It.Value.toInt() >= 0 && !It.Items.isEmpty()) {
        if (It.Value.toInt() >= It.Items.size())
            It.Value = 0; // a stored choice beyond the list shows and stores the first
        detail = It.Items[It.Value.toInt()];
    }
    row->setText(ColDetail, detail);
}

// Reads the options into the rows anew. Row values that FormToOp has not written yet are lost, so
// the dialog callbacks that set Value call FormToOp first.
void TSysOpFrame::OpToForm()
{
    for (auto &it : OpList) {
        if (DidIriz1)
            it->Value = GetOpVar(*DidIriz1, OpDidIriz, it->KeyID);
        showDetail(*it);
    }
}

// Writes the row values back to the option fields, in memory only; the file follows when the
// screen closes.
void TSysOpFrame::FormToOp()
{
    if (!DidIriz1)
        return;
    TVadFateOp *f = DidIriz1->VadFate ? DidIriz1->VadFate->VadFateOp.get() : nullptr;
    // The entry of the open branch and level is cleared before the rows are written; the other
    // order would wipe whatever they had just stored there. Outside those pages an index is -1 and
    // nothing is cleared.
    if (f && NowProDataDG >= 0 && NowProDataDG < 12 && NowProDataID >= 0 && NowProDataID < 14)
        f->ProData[NowProDataDG][NowProDataID].clear();
    for (auto &it : OpList)
        if (it->KeyID != QLatin1String("-"))
            SetOpVar(*DidIriz1, OpDidIriz, it->KeyID, it->Value);
    // Comes after the loop, so that it works on the values just written.
    if (HaveDgHideData && f)
        f->SyncDgHideData();
}

// The rows go into the option fields first, because Close saves the fields and knows nothing of
// the rows.
void TSysOpFrame::OkButtonAction()
{
    FormToOp();
    if (DidIriz1)
        DidIriz1->SyncDateOp();
    ModalResult = mrOk;
    Close();
}

void TSysOpFrame::Close()
{
    // Each Close steps back one level: branch 5 with level 3 becomes 5 and -1, and the next Close
    // makes it -1 and -1. Both are globals, shared by the nested screens.
    if (NowProDataDG >= 0 && NowProDataID >= 0)
        NowProDataID = -1;
    else if (NowProDataDG >= 0)
        NowProDataDG = -1;
    OpCB->hide();
    FShown = false;
    // The screen goes even where the options cannot be written; the user is
    // told after it has handed its keys back (unless the save question that
    // follows will tell).
    const QString failed = saveOptions();
    // Emptied before the base class closes, so that tellUnsaved reports only what was added during
    // this close.
    FAlsoUnsaved.clear();
    TVadFrame::Close();
    tellUnsaved(FQuestionFollows ? QString() : failed);
}

// Returns the failure as text instead of letting the exception out, so that Close can finish
// before the user is told. An empty result means that nothing failed or that there are no options
// to write.
QString TSysOpFrame::saveOptions()
{
    if (!DidIriz1)
        return {};
    try {
        DidIriz1->OpSaveChanged();
    } catch (const EVadError &e) {
        return e.message();
    }
    return {};
}

// Tells in one box what could not be written. The options' own failure comes first and is not
// repeated while OpSaveFailureTold stays set; the entries of FAlsoUnsaved are taken out of the
// list as they are told.
void TSysOpFrame::tellUnsaved(const QString &Failed)
{
    QStringList said = std::exchange(FAlsoUnsaved, {});
    if (!Failed.isEmpty() && DidIriz1 && !DidIriz1->OpSaveFailureTold) {
        DidIriz1->OpSaveFailureTold = true;
        said.prepend(Failed);
    }
    if (!said.isEmpty())
        ShowActionError(said.join(QStringLiteral("\n\n")));
}

namespace {
bool isChooseKey(int Key) { return Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Space; }
} // namespace

bool TSysOpFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // Enter and Space on the current row: taken here (no selection, no check
    // mark of the list's own), acted on at the release.
    if (Watched == OpListView && Event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(Event);
        const QTreeWidgetItem *row = OpListView->currentItem();
        // Right opens a row marked › (a page or a step of its own) as well.
        const bool right = k->key() == Qt::Key_Right && row && !row->text(ColMore).isEmpty();
        if (isChooseKey(k->key()) || right) {
            // A held key repeats its press: the repeats are swallowed like the first but do not
            // arm FChoosePressed again. Without a current row the press is swallowed too, and 0
            // leaves nothing for the release to act on.
            if (!k->isAutoRepeat())
                FChoosePressed = row ? k->key() : 0;
            Event->accept();
            return true;
        }
    }
    return TVadToolFrame::eventFilter(Watched, Event);
}

// Acts on the release of the choosing key that eventFilter remembered, swallows Alt, and leaves
// the screen on Escape or Back. Key is set to 0 when it has been dealt with; other keys pass
// unchanged.
void TSysOpFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    // The row opens as a tap opens it; on the release, so that what it opens
    // never sees the key.
    if (FChoosePressed && Key == FChoosePressed) {
        // Cleared even when the list has lost the focus since the press; the row then stays shut.
        FChoosePressed = 0;
        QTreeWidgetItem *row = OpListView->currentItem();
        if (row && OpListView->hasFocus()) {
            Key = 0;
            // A tap would have selected the row, and MessageDlgFrameClose needs the selection to
            // find the caption for its toast.
            row->setSelected(true);
            OpListViewItemClick(row);
            return;
        }
    }
    if (Key == vkAlt) {
        Key = 0;
        return;
    }
    if (Key != vkEscape && Key != vkBack)
        return;
    const bool ask = IsModify;
    CancelButton->setFocus();
    // While the virtual keyboard shows, the key does not close the screen here: with changes it
    // raises the save question, without them Key is left as it is.
    if (VKHandler && VKHandler->IsKeyboardShow) {
        if (ask) {
            Key = 0;
            MessageDlgShow(Translate(QStringLiteral("SaveOp")), QStringLiteral("SaveOp"));
        }
        return;
    }
    Key = 0;
    // The screen goes first, so that the question is asked over what lies
    // beneath it and takes the keys from there.
    const QPointer<TSysOpFrame> self(this);
    FQuestionFollows = ask;
    // This runs the closing code of whoever opened the screen, which may delete it; from here on
    // members are touched only while self still points to it.
    CancelButtonClick();
    if (self)
        FQuestionFollows = false;
    if (ask && self)
        MessageDlgShow(Translate(QStringLiteral("SaveOp")), QStringLiteral("SaveOp"));
}

// Opens the editor of the tapped row. The tests run from special to general: rows with a dialog of
// their own, check marks, the drop-down, the questions, the input boxes and last a nested page. A
// new kind of row has to be tested before any branch that would also accept it. Dialog frames are
// made at first use and kept.
void TSysOpFrame::OpListViewItemClick(QTreeWidgetItem *Row)
{
    if (NowEdit)
        return;
    TOpItem *it = rowOf(Row);
    if (!it || !DidIriz1)
        return;
    const QString &key = it->KeyID;
    const QString prefix = OpKeyPrefix(key);
    int tag = 0;
    if (prefix == QLatin1String("Star99Doc")) {
        const int ab = OpKeySuffix(key).toInt();
        // The suffix holds two digits; one that is no number gives 0 and opens nothing.
        if (ab < 11 || ab > 99)
            return;
        if (!MemoFrame)
            MemoFrame = std::make_unique<TMemoFrame>();
        MemoFrame->Tag = ab;
        MemoFrame->ShowFrame(it->Text, [this](TVadFrame *S) {
            if (S->ModalResult == mrOk) {
                // The tag is split into its digits: 47 gives Star99Doc[4][7]. The text goes
                // straight into the house options, not through the row, and OpToForm then reads it
                // back. Plain text is stored with CR LF line ends.
                const int a = S->Tag / 10, b = S->Tag % 10;
                if (a >= 1 && b >= 1 && DidIriz1 && DidIriz1->VadHouse)
                    DidIriz1->VadHouse->VadHouseOp->Star99Doc[a][b] =
                        MemoFrame->UseHtmlEdit ? MemoFrame->HtmlEditor1->toHtml()
                                               : MemoFrame->TextMemo->toPlainText().split(u'\n').join(QStringLiteral("\r\n"));
                OpToForm();
            }
            afterDialog(S, false);
        }, DidIriz1->SysOp->IsHtmlEdit(), it->Value.toString());
    } else if (it->Font >= 0) {
        if (!FontFrame)
            FontFrame = std::make_unique<TFontFrame>();
        FontFrame->Tag = it->Font;
        // The panel makes way for the dialog. The callback shows it again before looking at the
        // answer, so that it also returns after a Cancel.
        DialogPanel->hide();
        FontFrame->ShowFrame(it->Text, [this](TVadFrame *S) {
            DialogPanel->show();
            if (S->ModalResult == mrOk) {
                DidIriz1->SysOp->RestartSoft = true;
                for (auto &r : OpList)
                    if (r->Font == S->Tag)
                        r->Value = FontFrame->SelectedFamily();
                // Written first and read afterwards: OpToForm alone would put the old family back
                // into the rows.
                FormToOp();
                OpToForm();
                IsModify = true;
            }
            afterDialog(S, true);
        }, it->Value.toString());
    } else if (key.contains(QLatin1String("[Color]"))) {
        if (!ColorFrame)
            ColorFrame = std::make_unique<TColorFrame>();
        FDlgTag = key;
        DialogPanel->hide();
        ColorFrame->ShowFrame(it->Text, [this](TVadFrame *S) {
            DialogPanel->show();
            if (S->ModalResult == mrOk)
                if (TOpItem *r = Item(FDlgTag)) {
                    r->Value = uint(ColorFrame->Color());
                    showDetail(*r);
                    FormToOp();
                    IsModify = true;
                }
            afterDialog(S, true);
        }, QRgb(it->Value.toUInt()));
    } else if (it->DgHide >= 0) {
        if (!DgHideFrame)
            DgHideFrame = std::make_unique<TDgHideFrame>();
        DialogPanel->hide();
        DgHideFrame->ShowFrame(it->Text, [this](TVadFrame *S) {
            DialogPanel->show();
            if (S->ModalResult == mrOk) {
                // The row is found by the number the dialog reports, not by the row that opened
                // it.
                for (auto &r : OpList)
                    if (r->DgHide == DgHideFrame->DG)
                        r->Value = DgHideFrame->DgHideData;
                FormToOp();
                OpToForm();
                IsModify = true;
            }
            afterDialog(S, true);
        }, it->DgHide, it->Value.toString());
    } else if (it->C4TG >= 0) {
        if (!Change4Hook.Show)
            return; // no four-transformation dialog registered
        DialogPanel->hide();
        Change4Hook.Show(Change4Frame, it->Text, it->C4TG, it->Value.toString(), [this](TVadFrame *S) {
            DialogPanel->show();
            if (S->ModalResult == mrOk && Change4Hook.Result) {
                int tg = -1;
                const QString c4 = Change4Hook.Result(S, tg);
                for (auto &r : OpList)
                    if (r->C4TG == tg)
                        r->Value = c4;
                FormToOp();
                OpToForm();
                IsModify = true;
            }
            afterDialog(S, true);
        });
    } else if (CheckMode) {
        // The checkable flag is off, so Qt changes nothing by itself and this is the one toggle.
        // The new state waits in Value until FormToOp writes it.
        const bool on = Row->checkState(0) != Qt::Checked;
        Row->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        it->Value = on;
    } else if (it->Value.typeId() != QMetaType::QString && it->Value.toInt() >= 0 && !it->Items.isEmpty() &&
               !isNumberKey(key, tag) && prefix != QLatin1String("TenStarShow")) {
        // Filling the box and setting its index both signal a change; NowEdit keeps OpCBChange
        // from taking them for the user's choice.
        NowEdit = true;
        OpCB->clear();
        OpCB->addItems(it->Items);
        OpCB->setCurrentIndex(std::min<int>(it->Value.toInt(), int(it->Items.size()) - 1));
        NowEdit = false;
        // The rectangle is in viewport coordinates and is mapped to DialogPanel, the parent of
        // OpCB. The box covers four tenths of the row: for a row 300 wide at x 10 it starts at 10
        // + 90 = 100 and is 120 wide.
        QRect r = OpListView->visualItemRect(Row);
        r.moveTopLeft(OpListView->viewport()->mapTo(DialogPanel, r.topLeft()));
        OpCB->setGeometry(r.left() + r.width() * 3 / 10, r.top(), r.width() * 4 / 10, r.height());
        OpCB->show();
        OpCB->raise();
        OpCB->setFocus();
        OpCB->showPopup();
    } else if (prefix == QLatin1String("Def")) {
        // The suffix becomes the tag that runAction gets after OK: Def.All asks first and then
        // runs All.
        MessageDlgShow(it->Text, OpKeySuffix(key));
    } else if (prefix == QLatin1String("CMDJSectDoc")) {
        const QString url = CMDJSectDocUrl ? CMDJSectDocUrl() : QString();
        if (url.startsWith(QLatin1String("https://")))
            QDesktopServices::openUrl(QUrl(url));
        OpListView->clearSelection();
    } else if (prefix == QLatin1String("CMDJSect")) {
        // Kept in a member because the question carries only the name of the action; runAction
        // hands the number to InitOp.
        CMDJSect = OpKeyNum(key);
        MessageDlgShow(it->Text, QStringLiteral("CMDJSect"));
    } else if (prefix == QLatin1String("NowCMDJOp")) {
        MessageDlgShow(it->Text, QStringLiteral("NowCMDJOp"));
    } else if (key == kPlaceKey) {
        LLFrameShow(it->Text);
    } else if (key == QLatin1String("MpOpSectName")) {
        InputBox(it->Text + u':', 10);
    } else if (isNumberKey(key, tag)) {
        const QString why = InputBox(it->Text, tag);
        // InputBox has already shown the old value again, so the reason is added behind it and
        // stays until showDetail next fills the row.
        if (!why.isEmpty())
            it->ListViewItem_->setText(ColDetail, it->ListViewItem_->text(ColDetail) + QStringLiteral("  ") + why);
    } else if (prefix == QLatin1String("TenStarShow")) {
        const int n = OpKeyNum(key);
        if (n < 0 || n >= 10)
            return;
        // s refers to the option itself, so the answer is stored at once. Unlike in InputBox, an
        // empty answer is accepted and stored.
        QString &s = DidIriz1->VadFate->VadFateOp->TenStarShowStr[n];
        QString text = s;
        if (RunInputQuery(it->Text + u':' + s, text)) {
            s = VadTrim(text);
            OpToForm();
        }
    } else if (key != QLatin1String("-")) {
        // The remaining keys may name a nested page; for a key without one nothing happens.
        SysOpFrameShow(*it);
    }
}

// Takes the choice into the current row, which is the one the box was opened over. Emptying the
// box reports -1, which is no choice. The value waits in the row for FormToOp, except for
// ProSymbol: that is written at once, and OpToForm then refreshes rows such as UserProSymbol that
// show the option itself.
void TSysOpFrame::OpCBChange(int Index)
{
    if (NowEdit || Index < 0)
        return;
    QTreeWidgetItem *row = OpListView->currentItem();
    TOpItem *it = row ? rowOf(row) : nullptr;
    NowEdit = true;
    if (it) {
        it->Value = Index;
        row->setText(ColDetail, OpCB->itemText(Index));
        IsModify = true;
    }
    OpListView->clearSelection();
    OpCB->hide();
    NowEdit = false;
    if (it && it->KeyID == QLatin1String("ProSymbol")) {
        FormToOp();
        OpToForm();
    }
}

// Serves the pages of check marks, the only ones that show the two buttons. Headings are skipped,
// and the options stay as they are until FormToOp.
void TSysOpFrame::SelAllButtonClick(bool Checked)
{
    for (auto &it : OpList) {
        if (it->KeyID == QLatin1String("-"))
            continue;
        it->ListViewItem_->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
        it->Value = Checked;
    }
}

// Asks for one text or number and stores it straight in its option field, past the row's Value.
// The result is the reason when a number is refused, and empty when the answer was stored, left
// blank or cancelled.
QString TSysOpFrame::InputBox(const QString &Caption, int Tag)
{
    TSysOp &sys = *DidIriz1->SysOp;
    TMarginRect &m = sys.PrintMargin;
    // The four margins share the default branches below. An unknown tag leaves margin null and
    // returns in the first switch, so the second may rely on the pointer.
    float *margin = Tag == 15 ? &m.Left : Tag == 16 ? &m.Top : Tag == 17 ? &m.Right : Tag == 18 ? &m.Bottom : nullptr;
    QString text;
    switch (Tag) {
    case 10: text = sys.MpOpSectName; break;
    case 12: text = fmt2(DidIriz1->VadCMDJ->VadCMDJOp->InnDay); break;
    case 13: text = fmt2(DidIriz1->VadHouse->VadHouseOp->SKStartStarDeg); break;
    case 14: text = DidIriz1->VadFate->VadFateOp->ProSymbol; break;
    default:
        if (!margin)
            return {};
        text = fmt2(*margin);
    }
    if (!RunInputQuery(Caption, text))
        return {};
    const QString t = VadTrim(text);
    if (t.isEmpty())
        return {};
    bool ok = false;
    const double num = t.toDouble(&ok); // C locale: "." as decimal point
    // "nan", "inf" and numbers beyond the field's range (the margins are floats):
    // the value stays. Any other text that is no number takes the default.
    const double limit = margin ? double(std::numeric_limits<float>::max()) : std::numeric_limits<double>::max();
    // Comparisons with NaN are false, so the negated form refuses NaN along with numbers that are
    // too large. Text that is no number converts to 0, passes this test and leaves ok false, which
    // picks the default below.
    if (Tag != 10 && Tag != 14 && !(std::abs(num) <= limit)) {
        OpToForm();
        return VadFormat(Translate(QStringLiteral("NumberRefused")), {t});
    }
    switch (Tag) {
    case 10: sys.MpOpSectName = t; break;
    case 12: DidIriz1->VadCMDJ->VadCMDJOp->InnDay = ok ? num : 9; break;
    case 13: DidIriz1->VadHouse->VadHouseOp->SKStartStarDeg = ok ? num : 3; break;
    case 14: {
        // Spaces are removed, then the text is filled up from ProSymbolStr[4] and cut to the
        // length of ProSymbolStr[1]: if that is 5, the entry AB keeps its two characters and takes
        // the first three of ProSymbolStr[4].
        QString s = t;
        s.remove(u' ');
        DidIriz1->VadFate->VadFateOp->ProSymbol = QString(s + ProSymbolStr[4]).left(ProSymbolStr[1].size());
        break;
    }
    default: *margin = ok ? float(num) : 15.0f;
    }
    OpToForm();
    return {};
}

// Common end of the dialog callbacks. It runs inside the dialog's own callback, so the frame is
// detached through DetachLater and not on the spot.
void TSysOpFrame::afterDialog(TVadFrame *Dialog, bool)
{
    OpListView->clearSelection();
    Dialog->DetachLater();
}

void TSysOpFrame::LLFrameShow(const QString &Caption)
{
    if (!GlobeVadTimeZone)
        return;
    if (!LLFrame)
        LLFrame = std::make_unique<TLLFrame>();
    DialogPanel->hide();
    // OK has written the zone; Cancel has put back what it was. The options
    // file takes it when the screen closes, as it takes every option.
    LLFrame->ShowFrame(Caption, [this](TVadFrame *S) {
        DialogPanel->show();
        if (S->ModalResult == mrOk) {
            OpToForm();
            IsModify = true;
        }
        afterDialog(S, true);
    }, GlobeVadTimeZone, false);
}

// Opens the sub-page of a row in a second screen of this class, made once and used again. Each
// instance holds a nested one of its own, so pages can go several levels deep.
void TSysOpFrame::SysOpFrameShow(TOpItem &It)
{
    SysOpPages::TNestedPage page;
    if (!SysOpPages::NestedPage(It.KeyID, page))
        return;
    QString caption = It.Text;
    // The index is -1 while no branch is open and must not reach BranStr then.
    if (OpKeyPrefix(It.KeyID) == QLatin1String("ProDataID") && NowProDataDG >= 0)
        caption = u'(' + BranStr[NowProDataDG] + MpBgMiscStr[30] + QStringLiteral(") ") + caption;
    if (!SysOpFrame)
        SysOpFrame = std::make_unique<TSysOpFrame>(this);
    SysOpFrame->ShowFrame(caption, [this](TVadFrame *S) { SysOpFrameClose(S); }, page.Module, page.Text, page.Color,
                          page.Large);
    DialogPanel->hide();
}

// The sub-page may have changed fields that this page shows, so the rows are read again.
void TSysOpFrame::SysOpFrameClose(TVadFrame *Sender)
{
    DialogPanel->show();
    OpListView->clearSelection();
    OpToForm();
    Sender->DetachLater();
}

// Asks for confirmation. Tag travels as a property of the frame and comes back in
// MessageDlgFrameClose, which passes it to runAction. One frame serves all the questions, so the
// latest Tag counts.
void TSysOpFrame::MessageDlgShow(const QString &Caption, const QString &Tag)
{
    if (!MessageDlgFrame) {
        MessageDlgFrame = std::make_unique<TMessageDlgFrame>();
        // The program may end while the save question waits (a TERM, a
        // log-out): unanswered, the change is not written, and is named on
        // standard error as what a close could not save is.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, MessageDlgFrame.get(),
                         [this] { sayUnsavedAtQuit(); });
    }
    MessageDlgFrame->setProperty("TagString", Tag);
    MessageDlgFrame->ShowFrame(Caption, [this](TVadFrame *S) { MessageDlgFrameClose(S); },
                               TMsgDlgButtons(TMsgDlgBtn::mbOK) | TMsgDlgBtn::mbCancel, 140, 0);
}

void TSysOpFrame::MessageDlgFrameClose(TVadFrame *Sender)
{
    ModalResult = Sender->ModalResult;
    QString caption;
    // Has to be read before the selection is cleared. When no row is selected the caption stays
    // empty and no toast appears.
    if (QTreeWidgetItem *row = OpListView->currentItem(); row && row->isSelected())
        caption = row->text(0);
    OpListView->clearSelection();
    const QString tag = Sender->property("TagString").toString();
    if (ModalResult == mrCancel) {
        IsClose = false;
    } else if (ModalResult == mrOk) {
        // Set before runAction, because an action may take it back, as Login does.
        IsClose = true;
        runAction(tag);
        if (tag != QLatin1String("SaveOp") && !caption.isEmpty())
            VadToastStatic(caption, 0xD9000000);
    }
    // The screen closes 100 ms after the question has been detached. The timer has this screen as
    // its context, so it does nothing if the screen is deleted in the meantime.
    Sender->DetachLater([this] {
        if (IsClose) {
            IsClose = false;
            QTimer::singleShot(100, this, [this] { Close(); });
        }
    });
}

namespace {
// Whether a row's value differs from what the options hold: numbers (a
// choice, a switch, a colour) by value, the rest as text.
bool differs(const QVariant &A, const QVariant &B)
{
    // A tapped switch holds a bool where the options may hand back an int, so true and 1 have to
    // count as equal. A QString would convert to a number too but is kept out, so that texts
    // compare character by character.
    const auto number = [](const QVariant &V) { return V.typeId() != QMetaType::QString && V.canConvert<double>(); };
    if (number(A) && number(B))
        return A.toDouble() != B.toDouble();
    return A.toString() != B.toString();
}
} // namespace

// Captions of the rows whose values the options do not hold. Comparing with the fields, instead of
// noting edits, leaves out a value that was changed and changed back.
QStringList TSysOpFrame::unsavedRows()
{
    QStringList rows;
    if (!DidIriz1)
        return rows;
    for (const auto &it : OpList)
        if (it->KeyID != QLatin1String("-") && differs(it->Value, GetOpVar(*DidIriz1, OpDidIriz, it->KeyID)))
            rows << it->Text;
    return rows;
}

void TSysOpFrame::sayUnsavedAtQuit()
{
    // The same frame also asks about resets, so the tag has to be checked; only an attached SaveOp
    // question is still waiting for an answer.
    if (!MessageDlgFrame->IsAttached() || MessageDlgFrame->property("TagString").toString() != QLatin1String("SaveOp"))
        return;
    const QStringList rows = unsavedRows();
    if (rows.isEmpty())
        return;
    const QString text = VadFormat(Translate(QStringLiteral("SaveOpUnanswered")), {rows.join(QStringLiteral(", "))});
    std::fprintf(stderr, "velmora: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// Carries out a confirmed action by its tag. All, Login and SaveOp return early; the other tags
// set IsModify and reset or replace one group of options in memory, which the Close that follows
// saves. The tags are the suffixes of Def keys and the names given to MessageDlgShow, so both
// sides have to agree.
void TSysOpFrame::runAction(const QString &Tag)
{
    TDidIriz &s = *DidIriz1;
    TVadFateOp &f = *s.VadFate->VadFateOp;
    auto is = [&Tag](const char *t) { return Tag == QLatin1String(t); };
    if (is("All")) {
        s.SysOp->Init(true);
        f.Init();
        s.VadDivin->VadDivinOp->Init();
        s.VadPlum->VadPlumOp->Init();
        s.VadBgDivin->VadBgDivinOp->Init();
        s.VadGvDivin->VadGvDivinOp->Init();
        s.VadCMDJ->VadCMDJOp->Init();
        s.VadGold->VadGoldOp->Init();
        s.VadSixz->VadSixzOp->Init();
        s.VadSelday->VadSeldayOp->Init();
        s.VadHouse->VadHouseOp->Init();
        s.SyncDateOp();
        // Written at once, although the Close that follows saves as well. A failure is told here
        // and not again while OpSaveFailureTold stays set.
        tellUnsaved(saveOptions());
        s.UpdateLangID(s.SysOp->LangID);
        // The style again, when its file is there; the rest is reset anyway.
        const QString file = s.SysOp->StyleFile.isEmpty() ? QString() : StylePath + StyleFileName(s.SysOp->StyleFile);
        TVadStyle style;
        // Tested from left to right: without a name, a file or a successful load, the present
        // style and FontScaleLast stay as they are.
        if (!file.isEmpty() && QFileInfo::exists(file) && LoadStyleFile(file, style)) {
            ApplyStyle(style);
            s.SysOp->FontScaleLast = s.SysOp->FontScale;
        }
        // The rows still hold the values from before the reset; with the flag cleared, no save
        // question follows that would write them back.
        IsModify = false;
        return;
    }
    if (is("Login")) {
        for (const char *name : {"GoogleDrive.ini", "OneDrive.ini", "DropBox.ini"})
            DropDriveTokens(BackupFolder(), QLatin1String(name));
        // The caller set IsClose before this call; taking it back keeps the screen open.
        IsClose = false;
        return;
    }
    if (is("SaveOp")) {
        // Written by the close that follows the answer, which tells in one box
        // whatever its owner could not write besides.
        FormToOp();
        IsModify = false;
        return;
    }
    IsModify = true;
    if (is("Bg")) f.InitBg();
    else if (is("Gv")) f.InitGv(true);
    else if (is("Name")) f.InitName();
    else if (is("ZZGV")) f.InitOp_ZZGV();
    else if (is("ZYGV")) f.InitOp_ZYGV();
    else if (is("SHGV")) f.InitOp_SHGV();
    else if (is("DJGV")) f.InitOp_DJGV();
    else if (is("Selday")) s.VadSelday->VadSeldayOp->Init();
    else if (is("Divin")) s.VadDivin->VadDivinOp->Init();
    else if (is("Plum")) s.VadPlum->VadPlumOp->Init();
    else if (is("BgDivin")) s.VadBgDivin->VadBgDivinOp->Init();
    else if (is("CMDJ")) s.VadCMDJ->VadCMDJOp->Init();
    else if (is("Gold")) s.VadGold->VadGoldOp->Init();
    else if (is("Sixz")) s.VadSixz->VadSixzOp->Init();
    else if (is("House21")) s.VadHouse->VadHouseOp->Init21();
    else if (is("House61")) s.VadHouse->VadHouseOp->Init61();
    else if (is("House22")) s.VadHouse->VadHouseOp->Init22();
    else if (is("House23")) s.VadHouse->VadHouseOp->Init23();
    else if (is("House60")) s.VadHouse->VadHouseOp->Init60();
    else if (is("Star99Doc")) s.VadHouse->VadHouseOp->Init22_Star99Doc();
    else if (is("CMDJSect")) {
        // The number was stored when the row was tapped. The owner's rows are read again, as they
        // may show values that this reset has changed.
        s.VadCMDJ->VadCMDJOp->InitOp(CMDJSect, false);
        if (OwnerFrame)
            OwnerFrame->OpToForm();
    } else if (is("NowCMDJOp")) {
        // Without a current set there is nothing to take over, and the options stay as they are.
        if (s.NowCMDJOp)
            s.VadCMDJ->VadCMDJOp->Assign(*s.NowCMDJOp);
    }
}

// Fills the hooks through which the almanac menu opens this screen and this screen opens the
// four-transformation dialog. It has to run before either is used.
void RegisterSysOpOpeners()
{
    // The almanac menu: the date-selection page of module 4 (its own option
    // lines are the plain page's, used when no options screen is set).
    MenuA08SysOpShow = [](std::unique_ptr<TVadFrame> &Frame, const QString &Caption, int, const QString &,
                          const TVadFrame::TNotify &DoClose) {
        // The frame belongs to the caller, is made at the first call and used again. The
        // static_cast below relies on the caller keeping no other kind of frame in this pointer.
        if (!Frame)
            Frame = std::make_unique<TSysOpFrame>();
        constexpr int module = 4;
        // A module whose colour is 0 takes opaque yellow.
        const QRgb color = DidIrizData[module].Color ? DidIrizData[module].Color : 0xFFFFFF00;
        static_cast<TSysOpFrame *>(Frame.get())
            ->ShowFrame(Caption, DoClose, module, SysOpPages::ModulePage(module), color, false);
    };
    // The user's four transformations: the Zi Wei screens' dialog.
    TSysOpFrame::Change4Hook.Show = [](std::unique_ptr<TVadFrame> &Frame, const QString &Caption, int TG,
                                       const QString &C4, const TVadFrame::TNotify &DoClose) {
        // dynamic_cast gives null for a null pointer too, so one test covers an empty holder and a
        // frame of another kind, which is replaced.
        if (!dynamic_cast<TChange4Frame *>(Frame.get()))
            Frame = std::make_unique<TChange4Frame>();
        static_cast<TChange4Frame *>(Frame.get())->ShowFrame(Caption, DoClose, TG, C4);
    };
    TSysOpFrame::Change4Hook.Result = [](TVadFrame *Frame, int &TG) {
        const auto *f = dynamic_cast<TChange4Frame *>(Frame);
        if (!f)
            return QString();
        TG = f->TG;
        return f->C4;
    };
}
