/*
 * Shows and edits one record of the character base as a two-column list, with its Kangxi text on a
 * second tab. ShowFrame loads the record into VadWord1, then CreateOp turns the descriptor lines
 * of OpText into OpList entries and tree rows, fetching the values through GetOpVar. A click
 * changes only the entry: RowClick asks for text or opens the one shared combo box, whose choice
 * OpCBChange stores. VadWord1 receives the edits only when OkButtonAction runs FormToOp, and
 * saving it is left to the owner.
 */
#include "screens/WordFrame.h"

#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "screens/WordQuery.h"
#include "ui/FrameworkAdd.h"
#include "ui/HtmlZoom.h"
#include "ui/InputQueryFrame.h"

#include <QtGui/QDesktopServices>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTreeWidget>

namespace {

// Holds a row's index in OpList. Section headers take an index too, so tree rows and entries stay
// in step.
constexpr int OpRole = Qt::UserRole;

// The rows' icon "Word": our own, the character 字 on a disc.
const QIcon &WordIcon()
{
    // Built on the first call and then shared by the rows. Waiting until then matters, because a
    // QPixmap needs the running GUI application.
    static const QIcon icon = [] {
        QPixmap pm(32, 32);
        // A new pixmap has undefined contents, so the corners outside the disc must be cleared
        // first.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xB0, 0x30, 0x30));
        p.drawEllipse(QRectF(1, 1, 30, 30));
        QFont f(QStringLiteral("Noto Sans CJK TC"));
        f.setPixelSize(20);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("字"));
        return QIcon(pm);
    }();
    return icon;
}

} // namespace

TWordFrame::TWordFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("WordFrame"));
    TabControl1 = new QTabWidget(ClientLayout);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    ClientBox->addWidget(TabControl1, 1);
    OpTab = new QWidget;
    auto *opBox = new QVBoxLayout(OpTab);
    opBox->setContentsMargins(0, 0, 0, 0);
    OpListView = new QTreeWidget(OpTab);
    OpListView->setObjectName(QStringLiteral("OpListView"));
    OpListView->setColumnCount(2);
    OpListView->setHeaderHidden(true);
    OpListView->setRootIsDecorated(false);
    OpListView->setIconSize(QSize(24, 24));
    OpListView->header()->setStretchLastSection(false);
    OpListView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    OpListView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    opBox->addWidget(OpListView);
    TabControl1->addTab(OpTab, WordDisplayScript(QStringLiteral("內容")));
    KXTab = new QWidget;
    auto *kxBox = new QVBoxLayout(KXTab);
    kxBox->setContentsMargins(0, 0, 0, 0);
    KXHtml = new QTextBrowser(KXTab);
    KXHtml->setObjectName(QStringLiteral("KXHtml"));
    // With this off the browser does not load a clicked link itself but still emits anchorClicked,
    // which the handler below filters by scheme.
    KXHtml->setOpenLinks(false);
    THtmlZoom::Attach(KXHtml);
    // Web links only: the system opener would also run local files.
    QObject::connect(KXHtml, &QTextBrowser::anchorClicked, this, [](const QUrl &Url) {
        if (Url.scheme() == QLatin1String("http") || Url.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(Url);
    });
    kxBox->addWidget(KXHtml);
    TabControl1->addTab(KXTab, WordDisplayScript(QStringLiteral("康熙字典")));

    // A child of the viewport, so RowClick can place it in the same coordinates that
    // visualItemRect returns. It is not tied to a row, so clearing the tree does not delete it.
    OpCB = new QComboBox(OpListView->viewport());
    OpCB->setObjectName(QStringLiteral("OpCB"));
    OpCB->hide();
    // The activated signal comes from the user's choice and also when the current entry is picked
    // again, so the box closes in that case too.
    QObject::connect(OpCB, &QComboBox::activated, this, [this](int Index) { OpCBChange(Index); });
    QObject::connect(OpListView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *Item) { RowClick(Item); });
}

// Each line is key, icon name, label, then the choices, split by commas; a label or choice
// therefore cannot contain one. A line without choices is a text row, and the key "-" makes a
// section header. The order of choices is data: their position is the index that GetOpVar and
// SetOpVar convert.
QString TWordFrame::OpText()
{
    QString strokes;
    // The list starts at one stroke, so index 0 is stroke 1 and index 11 is stroke 12.
    for (int i = 1; i <= 80; ++i)
        strokes += QString::number(i) + u' ' + MpNameMiscStr[6] + u',';
    // Drops the last comma, which would otherwise add an empty 81st choice.
    strokes.chop(1);
    const QStringList lines = {
        QStringLiteral("iRadical,Word,部首,") + RadicalStr.list().join(u','),
        QStringLiteral("-,,筆劃"),
        QStringLiteral("iStrokeKX,Word,康熙筆劃,") + strokes,
        QStringLiteral("iStroke,Word,現代筆劃,") + strokes,
        QStringLiteral("-,,簡繁"),
        QStringLiteral("tCT,Word,繁體"),
        QStringLiteral("tCS,Word,簡體"),
        QStringLiteral("-,,命名"),
        QStringLiteral("iNameUse,Word,取名用字,不用,女用字,男用字,男女通用"),
        QStringLiteral("iFive,Word,文字五行 (非納音),木,火,土,金,水"),
        QStringLiteral("tIWord,Word,陰邊 (生肖姓名學)"),
        QStringLiteral("tYWord,Word,陽邊 (生肖姓名學)"),
        QStringLiteral("-,,拼音"),
        QStringLiteral("tPhonetic,Word,注音"),
        QStringLiteral("tPinyin,Word,漢語拼音"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QString TWordFrame::KXDocHtml(const QString &tKXDoc)
{
    // The documents are our shipped data and hold markup of their own.
    QString doc = tKXDoc;
    // Book titles keep their marks and gain a styled span: 《說文》 becomes the span's opening tag,
    // 《說文》 and its closing tag.
    doc.replace(QStringLiteral("《"), QStringLiteral("<span class=\"BrownB\">《"));
    doc.replace(QStringLiteral("》"), QStringLiteral("》</span>"));
    doc.replace(QStringLiteral("。又"), QStringLiteral("。又<p>"));
    const TSysOp *op = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    return WordPageHtml(doc, QStringLiteral("BackYellow.png"), op ? op->Font[2] : QString(),
                        op ? op->HtmlViewScale : 1.0f);
}

// The record must be loaded before CreateOp, which copies its values into the rows. The frame may
// be shown again for another character, so the result, the modified flag, the tab and the
// dictionary page are all set anew.
void TWordFrame::ShowFrame(const QString &Caption1, quint32 U, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    IsModify = false;
    ShowCommon(Caption1, DoClose1);
    if (DidIriz1 && DidIriz1->IsStyleLight)
        SetStyleColor(OpListView, 0xFFFF0000);
    VadWord1.iUnicode = 0; // always reload
    const TSysOp *op = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    if (DidIriz1 && DidIriz1->VadDB)
        DidIriz1->VadDB->LoadVadWordBase(U, VadWord1, op ? op->UseWordStroke : 0, op ? op->UseWordFive : 0,
                                         op ? op->UseWordFiveSound : 0, 0);
    // The record keeps the asked character even when the base has no row.
    VadWord1.iUnicode = U;
    VadWord1.Unicode = UCS4CharToString(U);
    SetCaption(VadFormat(Translate(QStringLiteral("WordEdit")), {VadWord1.Unicode}));
    // The dictionary lives in a database of its own. When that is not connected, the Kangxi tab
    // and the tab bar are hidden and the rows remain usable.
    const bool docOpen = DidIriz1 && DidIriz1->VadDB && DidIriz1->VadDB->VadWordDocDB &&
                         DidIriz1->VadDB->VadWordDocDB->Connected();
    TabControl1->tabBar()->setVisible(docOpen);
    TabControl1->setTabVisible(1, docOpen);
    // Returns to the rows, as the dictionary tab may have been left open by the previous
    // character.
    TabControl1->setCurrentIndex(0);
    if (docOpen)
        KXHtml->setHtml(KXDocHtml(VadWord1.tKXDoc));
    else
        KXHtml->clear();
    CreateOp(OpText());
    OpToForm();
}

// Rebuilds rows and entries together. OpList holds pointers to tree items that clear() deletes, so
// both must be emptied before either is filled.
void TWordFrame::CreateOp(const QString &Text)
{
    OpCB->hide();
    OpListView->clear();
    OpList.clear();
    for (const QString &line : Text.split(QStringLiteral("\r\n"))) {
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(u',');
        TWordOpItem op;
        op.KeyID = f.value(0);
        op.Text = WordDisplayScript(f.value(2));
        // Fields from the fourth on are the choices; a text row has none and gets an empty list.
        op.Items = f.mid(3);
        auto *item = new QTreeWidgetItem(OpListView);
        item->setText(0, op.Text);
        if (op.KeyID == QStringLiteral("-")) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
            // Enabled but not selectable, so a header cannot be highlighted like a row.
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(0, QColor(0xE0, 0xE0, 0xE0));
            item->setBackground(1, QColor(0xE0, 0xE0, 0xE0));
        } else {
            // Only whether the name is empty counts; the text itself is not looked up.
            if (!f.value(1).isEmpty())
                item->setIcon(0, WordIcon());
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            op.Value = GetOpVar(op.KeyID);
        }
        item->setData(0, OpRole, int(OpList.size()));
        op.ListViewItem = item;
        OpList << op;
    }
}

// The type held in Value decides the display: a string is shown as it is, a number is looked up in
// Items. A negative number, such as the index -1 of a stroke count of 0, leaves the column blank.
void TWordFrame::ShowDetail(const TWordOpItem &Op)
{
    if (!Op.ListViewItem || Op.KeyID == QStringLiteral("-"))
        return;
    QString detail;
    if (Op.Value.typeId() == QMetaType::QString) {
        detail = Op.Value.toString();
    } else {
        const int i = Op.Value.toInt();
        if (i >= 0)
            detail = Op.Items.value(i); // a stored value beyond the choices shows nothing
    }
    Op.ListViewItem->setText(1, detail);
}

void TWordFrame::OpToForm()
{
    for (const TWordOpItem &op : OpList)
        ShowDetail(op);
}

// Writes every row back, changed or not, so GetOpVar and SetOpVar must be exact inverses. A field
// whose key has no row keeps its loaded value.
void TWordFrame::FormToOp()
{
    for (const TWordOpItem &op : OpList)
        if (op.KeyID != QStringLiteral("-"))
            SetOpVar(op.KeyID, op.Value);
}

// Turns a record field into a row value, a string for text and a choice index for the rest. Stroke
// counts are one above their index: 12 strokes give 11, and SetOpVar adds the one back. An unknown
// key gives -1, which shows nothing and cannot be edited.
QVariant TWordFrame::GetOpVar(const QString &Key) const
{
    const TVadWord &w = VadWord1;
    if (Key == QLatin1String("iRadical")) return w.iRadical;
    if (Key == QLatin1String("iStrokeKX")) return w.iStrokeKX - 1;
    if (Key == QLatin1String("iStroke")) return w.iStroke - 1;
    // The record counts from -1 while the choices count from 0: -1 selects 不用, 0 女用字, 1 男用字 and 2
    // 男女通用.
    if (Key == QLatin1String("iNameUse")) return w.iNameUse + 1;
    if (Key == QLatin1String("iFive")) return w.iFive;
    if (Key == QLatin1String("iPageKX")) return w.iPageKX;
    if (Key == QLatin1String("iBIG5")) return w.iBIG5;
    if (Key == QLatin1String("iGB2312")) return w.iGB2312;
    if (Key == QLatin1String("tCT")) return w.tCT;
    if (Key == QLatin1String("tCS")) return w.tCS;
    if (Key == QLatin1String("tIWord")) return w.tIWord;
    if (Key == QLatin1String("tYWord")) return w.tYWord;
    if (Key == QLatin1String("tPhonetic")) return w.tPhonetic;
    if (Key == QLatin1String("tPinyin")) return w.tPinyin;
    if (Key == QLatin1String("tPinyinShow")) return w.tPinyinShow;
    if (Key == QLatin1String("tNote")) return w.tNote;
    return -1;
}

// The inverse of GetOpVar. An index of -1 from a stroke count of 0 returns to 0, so an untouched
// row does not alter the record. An unknown key changes nothing.
void TWordFrame::SetOpVar(const QString &Key, const QVariant &Value)
{
    TVadWord &w = VadWord1;
    const int i = Value.toInt();
    const QString s = Value.toString();
    if (Key == QLatin1String("iRadical")) w.iRadical = i;
    else if (Key == QLatin1String("iStrokeKX")) w.iStrokeKX = i + 1;
    else if (Key == QLatin1String("iStroke")) w.iStroke = i + 1;
    else if (Key == QLatin1String("iNameUse")) w.iNameUse = i - 1;
    else if (Key == QLatin1String("iFive")) w.iFive = i;
    else if (Key == QLatin1String("iPageKX")) w.iPageKX = i;
    else if (Key == QLatin1String("iBIG5")) w.iBIG5 = i;
    else if (Key == QLatin1String("iGB2312")) w.iGB2312 = i;
    else if (Key == QLatin1String("tCT")) w.tCT = s;
    else if (Key == QLatin1String("tCS")) w.tCS = s;
    else if (Key == QLatin1String("tIWord")) w.tIWord = s;
    else if (Key == QLatin1String("tYWord")) w.tYWord = s;
    else if (Key == QLatin1String("tPhonetic")) w.tPhonetic = s;
    else if (Key == QLatin1String("tPinyin")) w.tPinyin = s;
    else if (Key == QLatin1String("tPinyinShow")) w.tPinyinShow = s;
    else if (Key == QLatin1String("tNote")) w.tNote = s;
}

// Opens the editor that suits the row. Headers and clicks that arrive while the combo box is being
// filled are ignored.
void TWordFrame::RowClick(QTreeWidgetItem *Item)
{
    if (NowEdit || !Item)
        return;
    const int n = Item->data(0, OpRole).toInt();
    if (n < 0 || n >= OpList.size() || OpList[n].KeyID == QStringLiteral("-"))
        return;
    // Remembers the row for OpCBChange, which receives only the chosen index.
    NowOpItem = n;
    TWordOpItem &op = OpList[n];
    if (op.Value.typeId() == QMetaType::QString) {
        QString value = op.Value.toString();
        if (RunInputQuery(op.Text, value)) {
            op.Value = VadTrim(value);
            IsModify = true;
            OpToForm();
        }
        return;
    }
    const int v = op.Value.toInt();
    if (v < 0)
        return; // a value below 0 cannot be chosen from the list
    // OpCBChange returns at once while this is set, so refilling the box cannot be taken for a
    // choice.
    NowEdit = true;
    OpCB->clear();
    OpCB->addItems(op.Items);
    // A stored index beyond the choices opens the box with nothing selected rather than a wrong
    // entry.
    OpCB->setCurrentIndex(v < op.Items.size() ? v : -1);
    NowEdit = false;
    const QRect r = OpListView->visualItemRect(Item);
    const int w = OpListView->viewport()->width();
    // Covers the middle of the row: in a viewport 300 wide the box starts at 90 and is 120 wide.
    // It is never lower than its own size hint.
    OpCB->setGeometry(w * 3 / 10, r.top(), w * 4 / 10, qMax(r.height(), OpCB->sizeHint().height()));
    if (DidIriz1 && DidIriz1->SysOp) {
        QFont f = OpCB->font();
        f.setPointSizeF(QFont().pointSizeF() * DidIriz1->SysOp->FontScale);
        OpCB->setFont(f);
    }
    OpCB->show();
    OpCB->setFocus();
    OpCB->showPopup();
}

// Stores the choice in the entry and redraws that row alone; the record follows at OK.
void TWordFrame::OpCBChange(int Index)
{
    if (NowEdit || NowOpItem < 0 || NowOpItem >= OpList.size() || Index < 0)
        return;
    TWordOpItem &op = OpList[NowOpItem];
    op.Value = Index;
    ShowDetail(op);
    OpListView->clearSelection();
    OpCB->hide();
    IsModify = true;
}

void TWordFrame::OkButtonAction()
{
    // Must come before OkButtonClick, since the owner reads VadWord1 once the page has closed with
    // OK.
    FormToOp();
    OpCB->hide();
    OkButtonClick();
}
