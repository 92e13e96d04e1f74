/*
 * Searches the character base as the user types and lists the matches under stroke headings. Each
 * change of SearchEdit runs WordToList, which fills WordRows and the list; a click on a result
 * goes through WordClick, which records the search and opens the character page. WordFrameClose
 * saves the edited record after OK and repeats the search. Focus in the search field brings up the
 * stored searches, and picking one puts its text back in the field, which starts the search again.
 * NowEdit turns away a second WordToList while one is filling the list.
 */
#include "screens/WordListFrame.h"
#include "foundation/FileTrust.h"

#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/HeldFolder.h"
#include "foundation/Func.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"
#include "screens/WordFrame.h"
#include "ui/FrameworkAdd.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QEvent>
#include <QtSql/QSqlDatabase>
#include <QtCore/QFile>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtGui/QPainter>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Our own guidance over the empty list.
const char16_t GuideText[] = u"可搜尋：\\n中文字，例如「陳」或「陳大文」\\n拼音，部分如「ch」或完整如「chen2」\\n"
                             u"注音，部分如「ㄔㄣ」或完整如「ㄔㄣˊ」";

// A result: the character large on the left; pinyin (blue) and radical
// (grey, right) on the first line, Zhuyin (purple) and the forms
// (chocolate, right) on the second. Headers paint as plain items.
class TWordItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Results have a fixed height of 56, which the two text lines of paint divide between them;
    // headers keep the default height.
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        if (Index.data(TWordListFrame::HeaderRole).toBool())
            return QStyledItemDelegate::sizeHint(Option, Index);
        return QSize(Option.rect.width(), 56);
    }
    void paint(QPainter *P, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        if (Index.data(TWordListFrame::HeaderRole).toBool()) {
            QStyledItemDelegate::paint(P, Option, Index);
            return;
        }
        QStyleOptionViewItem o(Option);
        initStyleOption(&o, Index);
        // With the text removed, the style draws only the row's background and selection, and the
        // pieces are then painted over them from their roles.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, P, o.widget);
        // The view uses one painter for many rows, so the fonts and pens set here must not carry
        // over to the next.
        P->save();
        const QRect r = Option.rect.adjusted(6, 2, -6, -2);
        QFont big = Option.font;
        // 22.5 points make 30 pixels at 96 dots per inch.
        big.setPointSizeF(30 * 0.75); // 30 pixels
        P->setFont(big);
        P->setPen(Option.palette.color(QPalette::Text));
        const QRect wordRect(r.left(), r.top(), r.height(), r.height());
        P->drawText(wordRect, Qt::AlignCenter, Index.data(TWordListFrame::CharRole).toString());
        P->setFont(Option.font);
        const QRect text(wordRect.right() + 8, r.top(), r.right() - wordRect.right() - 8, r.height());
        const QRect line1(text.left(), text.top(), text.width(), text.height() / 2);
        const QRect line2(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2);
        P->setPen(QColor(0x00, 0x00, 0xFF));
        P->drawText(line1, Qt::AlignLeft | Qt::AlignVCenter, Index.data(TWordListFrame::PinyinRole).toString());
        P->setPen(QColor(0x80, 0x80, 0x80));
        P->drawText(line1, Qt::AlignRight | Qt::AlignVCenter, Index.data(TWordListFrame::RadicalRole).toString());
        P->setPen(QColor(0x80, 0x00, 0x80));
        P->drawText(line2, Qt::AlignLeft | Qt::AlignVCenter, Index.data(TWordListFrame::PhoneticRole).toString());
        P->setPen(QColor(0xD2, 0x69, 0x1E));
        P->drawText(line2, Qt::AlignRight | Qt::AlignVCenter, Index.data(TWordListFrame::CCRole).toString());
        P->restore();
    }
};

// Without an open base this gives an invalid QSqlDatabase object, so callers have no null pointer
// to handle.
QSqlDatabase wordDatabase()
{
    if (DidIriz1 && DidIriz1->VadDB && DidIriz1->VadDB->VadWordDB)
        return DidIriz1->VadDB->VadWordDB->Database();
    return QSqlDatabase();
}

} // namespace

TWordListFrame::TWordListFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("WordListFrame"));
    CaptionLabel->setText(WordDisplayScript(QStringLiteral("文字資料")));
    CancelButton->setText(QStringLiteral("❮"));
    OkButton->hide();
    MenuButton = new QPushButton(QStringLiteral("☰"), TopToolBar);
    MenuButton->setObjectName(QStringLiteral("MenuButton"));
    MenuButton->setFixedSize(48, 48);
    TopToolBarLayout->addWidget(MenuButton);
    QObject::connect(MenuButton, &QPushButton::clicked, this, [this] { MenuButtonClick(); });

    SearchPanel = new QWidget(ClientLayout);
    SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
    auto *searchBox = new QHBoxLayout(SearchPanel);
    searchBox->setContentsMargins(4, 4, 4, 4);
    SearchEdit = new QLineEdit(SearchPanel);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(Translate(QStringLiteral("FindText")));
    SearchEdit->setClearButtonEnabled(true);
    // QLineEdit has no signal for gaining focus, so eventFilter watches for it.
    SearchEdit->installEventFilter(this);
    searchBox->addWidget(SearchEdit);
    ClientBox->addWidget(SearchPanel);
    // Also fires when code sets or clears the text, which is how a picked history entry starts its
    // search.
    QObject::connect(SearchEdit, &QLineEdit::textChanged, this, [this] { WordToList(0); });

    // The list, the guidance over it and the history over both share one cell.
    auto *area = new QWidget(ClientLayout);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    WordListView = new QListWidget(area);
    WordListView->setObjectName(QStringLiteral("WordListView"));
    WordListView->setWordWrap(true);
    WordListView->setUniformItemSizes(false);
    // The delegate belongs to the list through its parent; setItemDelegate does not take
    // ownership.
    WordListView->setItemDelegate(new TWordItemDelegate(WordListView));
    grid->addWidget(WordListView, 0, 0);
    // GuideText holds a backslash and an n as two characters; they become real line breaks here.
    GuideLabel = new QLabel(WordDisplayScript(QString::fromUtf16(GuideText)).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")),
                            area);
    GuideLabel->setObjectName(QStringLiteral("GuideLabel"));
    GuideLabel->setAlignment(Qt::AlignCenter);
    GuideLabel->setWordWrap(true);
    GuideLabel->setStyleSheet(QStringLiteral("color: grey;"));
    // The label lies over the list, so mouse events must pass through it.
    GuideLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->addWidget(GuideLabel, 0, 0);
    HistoryListView = new QListWidget(area);
    HistoryListView->setObjectName(QStringLiteral("HistoryListView"));
    HistoryListView->hide();
    // Aligned to the top of the cell, so it takes its own height rather than covering the whole
    // list.
    grid->addWidget(HistoryListView, 0, 0, Qt::AlignTop);
    ClientBox->addWidget(area, 1);
    QObject::connect(WordListView, &QListWidget::itemClicked, this, [this](QListWidgetItem *I) { WordClick(I); });
    QObject::connect(HistoryListView, &QListWidget::itemClicked, this, [this](QListWidgetItem *I) { HistoryClick(I); });

    StrokeBar = AddBottomBar("StrokeBar", 32);
    auto *strokeBox = new QHBoxLayout(StrokeBar);
    strokeBox->setContentsMargins(8, 0, 8, 0);
    StrokeLabel = new QLabel(StrokeBar);
    StrokeLabel->setObjectName(QStringLiteral("StrokeLabel"));
    strokeBox->addWidget(StrokeLabel);
    StrokeBar->hide();
}

// These frames are created on first use without a parent, so they are deleted here. One that was
// never opened is still null, which delete accepts.
TWordListFrame::~TWordListFrame()
{
    delete WordFrame;
    delete MessageBoxFrame;
    delete MessageDlgFrame;
    delete MenuFrame;
}

const QString TWordListFrame::HistoryName = QStringLiteral("WordFindHistory.txt");

QString TWordListFrame::HistoryFile() { return HeldPath(DocFolder(), HistoryName); }

// The search text and results of an earlier showing are kept, so the guidance appears only if the
// list is empty.
void TWordListFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    ShowCommon(Caption1, DoClose1);
    if (DidIriz1 && DidIriz1->IsStyleLight)
        SetStyleColor(WordListView, 0xFFFFFF00);
    GuideLabel->setVisible(WordListView->count() == 0);
}

// The reload happens at every close, whether or not a character was saved.
void TWordListFrame::Close()
{
    // The natal engine reads corrected characters anew.
    if (DidIriz1 && DidIriz1->VadFate)
        DidIriz1->VadFate->ReloadWord();
    TVadToolFrame::Close();
}

// U is the character to select after filling, or 0 for none. The return value counts characters
// without the headers; it is 0 for an empty search and for a call refused because a fill is
// running.
int TWordListFrame::WordToList(quint32 U)
{
    if (NowEdit)
        return 0;
    WordListView->clear();
    WordRows.clear();
    StrokeBar->hide();
    const QString text = SearchEdit->text();
    int count = 0;
    if (!text.isEmpty()) {
        HistoryListView->hide();
        AniIndicatorShow();
        NowEdit = true;
        WordListSearch(wordDatabase(), text, WordRows); // a failing statement lists nothing
        // Repainting is held back until all rows are in; it is turned on again after the selection
        // and the stroke bar are set.
        WordListView->setUpdatesEnabled(false);
        // Starting from -1 gives the first row a header even when its stroke count is 0.
        int lastStroke = -1, sum = 0;
        QListWidgetItem *selected = nullptr;
        for (int i = 0; i < WordRows.size(); ++i) {
            const TWordListRow &r = WordRows[i];
            // A header is added whenever the count differs from the row before, so the grouping
            // follows the order of WordRows: 7, 7, 11 gives two headers, while 16, 3, 16 gives
            // three.
            if (r.StrokeKX != lastStroke) {
                auto *h = new QListWidgetItem(VadFormat(Translate(QStringLiteral("StrokeKX")), {r.StrokeKX}),
                                              WordListView);
                h->setData(HeaderRole, true);
                // Enabled only, so a header cannot be selected; HeaderRole makes WordClick ignore
                // it as well.
                h->setFlags(Qt::ItemIsEnabled);
                h->setBackground(QColor(0xD0, 0xD0, 0xD0));
                lastStroke = r.StrokeKX;
            }
            const QString word = UCS4CharToString(r.U);
            const QString radical = MpNameMiscStr[4] + QStringLiteral(": ") + RadicalStr[r.Radical];
            QString cc;
            if (!r.tCT.isEmpty())
                cc += MpNameMiscStr[1] + QStringLiteral(": ") + r.tCT;
            if (!r.tCS.isEmpty())
                cc += MpNameMiscStr[3] + QStringLiteral(": ") + r.tCS;
            auto *item = new QListWidgetItem(WordListView);
            // The delegate does not paint this text, but Qt's keyboard search in the list matches
            // against it.
            item->setText(word + QStringLiteral("   ") + r.tPinyinShow + QStringLiteral("   ") + radical +
                          QStringLiteral("\n") + cc + QStringLiteral("   ") + r.tPhonetic);
            // The position in WordRows, which differs from the list row because headers take rows
            // of their own.
            item->setData(RowRole, i);
            item->setData(HeaderRole, false);
            item->setData(CharRole, word);
            item->setData(PinyinRole, r.tPinyinShow);
            item->setData(RadicalRole, radical);
            item->setData(CCRole, cc);
            item->setData(PhoneticRole, r.tPhonetic);
            if (r.U == U && U != 0)
                selected = item;
            // Adds one count for each listed character, so rows of 16, 3 and 4 strokes total 23.
            sum += r.StrokeKX;
            ++count;
        }
        WordListView->clearSelection();
        if (selected) {
            WordListView->setCurrentItem(selected);
            WordListView->scrollToItem(selected);
        }
        // The total is shown only for a search by characters. For a reading the rows are
        // alternatives, and their sum would say nothing.
        if (WordSearchKind(text) == TWordSearchKind::Chars) {
            StrokeLabel->setText(VadFormat(Translate(QStringLiteral("StrokeAll")), {sum}));
            StrokeBar->show();
        }
        WordListView->setUpdatesEnabled(true);
        NowEdit = false;
    }
    AniIndicatorHide();
    GuideLabel->setVisible(WordListView->count() == 0);
    return count;
}

// Only looks on: the event still goes to the base class, so the field gets its focus as usual.
bool TWordListFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == SearchEdit && Event->type() == QEvent::FocusIn)
        ShowHistory();
    return TVadToolFrame::eventFilter(Watched, Event);
}

// Replaces HistoryList only after a successful read; otherwise the list in memory stays, along
// with the searches of this run. HistoryRead keeps the outcome for WordClick. With Say set, the
// reason for a failure is shown, but only once in the life of this frame.
bool TWordListFrame::ReadHistory(bool Say)
{
    QStringList stored;
    QString why;
    HistoryRead = LoadWordHistory(DocFolder(), HistoryName, stored, &why);
    if (HistoryRead == TNameRead::Read) {
        HistoryList = stored;
        return true;
    }
    if (Say && !why.isEmpty() && !HistoryLeftSaid) {
        HistoryLeftSaid = true;
        ShowMessage(why);
    }
    return false;
}

void TWordListFrame::ShowHistory()
{
    if (!ReadHistory(true)) {
        HistoryListView->hide();
        return;
    }
    // Rebuilt from the file each time, leaving out blank entries.
    HistoryListView->clear();
    for (const QString &s : HistoryList) {
        const QString t = VadTrim(s);
        if (!t.isEmpty())
            new QListWidgetItem(t, HistoryListView);
    }
    // Must be added last, because HistoryClick knows this entry by its position and not by its
    // text.
    new QListWidgetItem(Translate(QStringLiteral("HistoryClear")), HistoryListView);
    HistoryListView->show();
    // The list shares its grid cell with the results and the guidance, so it has to be brought to
    // the front.
    HistoryListView->raise();
}

// The last row asks to clear the history; any other row becomes the search text.
void TWordListFrame::HistoryClick(QListWidgetItem *Item)
{
    if (!Item)
        return;
    if (HistoryListView->row(Item) == HistoryListView->count() - 1) {
        Confirm(Translate(QStringLiteral("HistoryClearDlg")), [this] {
            // The name itself, in the folder held: a link there goes as itself.
            ::unlinkat(DocFolder().Fd(), QFile::encodeName(HistoryName).constData(), 0);
            HistoryList.clear();
            HistoryListView->hide();
        });
        return;
    }
    const QString text = Item->text();
    HistoryListView->hide();
    // Emits textChanged when the text differs, and that runs WordToList.
    SearchEdit->setText(text);
}

// A search enters the history when one of its results is opened, so text typed on the way to it is
// not recorded.
void TWordListFrame::WordClick(QListWidgetItem *Item)
{
    if (!Item || Item->data(HeaderRole).toBool())
        return;
    const QString text = SearchEdit->text();
    // The file is the list's truth: another run may have added to it.
    ReadHistory(false);
    // Case is ignored: with "chen2" stored, "Chen2" is not added again.
    const bool known = std::any_of(HistoryList.begin(), HistoryList.end(), [&](const QString &s) {
        return s.compare(text, Qt::CaseInsensitive) == 0;
    });
    // A regular file left unread (another user's, or one others may write)
    // stays as it is; this run's searches are then kept here only.
    const bool keepFile = HistoryRead == TNameRead::NotOwn || HistoryRead == TNameRead::Failed;
    if (!known && !text.isEmpty()) {
        // The entry is kept in memory even when the file is not to be written.
        HistoryList << text;
        if (!keepFile && !SaveWordHistory(DocFolder(), HistoryName, HistoryList))
            ShowMessage(WordDisplayScript(QStringLiteral("無法儲存搜尋記錄：")) + DocFolder().Shown(HistoryName).Words());
    }
    // Characters beyond the basic plane take two QChars, so the number comes from the whole string
    // and not from its first unit.
    const quint32 u = OneUCS4Char(Item->data(CharRole).toString(), 0);
    if (!WordFrame)
        WordFrame = new TWordFrame();
    // The panel stays hidden while the character page is open; WordFrameClose brings it back on OK
    // and on cancel.
    DialogPanel->hide();
    WordFrame->ShowFrame(QString(), u, [this](TVadFrame *) { WordFrameClose(); });
}

// Runs when the character page closes. Anything but OK leaves both the base and the list as they
// were.
void TWordListFrame::WordFrameClose()
{
    DialogPanel->show();
    if (WordFrame->ModalResult == mrOk) {
        bool saved = false;
        QString error;
        try {
            // Failure can come as false or as an EVadError; both lead to the message below, the
            // exception adding its own text.
            saved = DidIriz1 && DidIriz1->VadDB && DidIriz1->VadDB->SaveVadWord(WordFrame->VadWord1, -1);
        } catch (const EVadError &E) {
            error = E.message();
        }
        if (!saved)
            ShowMessage(WordDisplayScript(QStringLiteral("無法儲存文字資料。")) + (error.isEmpty() ? QString() : u'\n' + error));
        // Runs after a failed save too, so the list shows what the base holds, with the edited
        // character selected if the search still finds it.
        WordToList(WordFrame->VadWord1.iUnicode);
    }
    // Comes last, after ModalResult and VadWord1 have been read from the page.
    WordFrame->DetachLater();
}

void TWordListFrame::MenuButtonClick()
{
    if (!MenuFrame)
        MenuFrame = new TMenuFrame();
    MenuFrame->MenuClear();
    MenuFrame->AddMenu(Translate(QStringLiteral("WordDef")));
    const float scale = DidIriz1 && DidIriz1->SysOp ? DidIriz1->SysOp->FontScale : 1.0f;
    const QString style = DidIriz1 && DidIriz1->SysOp ? DidIriz1->SysOp->StyleFile : QString();
    QWidget *host = FrameHost_ ? FrameHost_->FrameParent() : parentWidget();
    // The button's rectangle starts at its own origin, so it is moved into the host's coordinates
    // for the menu to open beside it.
    QRectF rect(MenuButton->rect());
    if (host)
        rect.moveTopLeft(MenuButton->mapTo(host, QPoint(0, 0)));
    MenuFrame->ShowFrame(
        [this](TVadFrame *) {
            // Copied before the menu is detached. The single entry has index 0; any other value
            // means nothing was chosen.
            const int index = MenuFrame->MenuIndex;
            MenuFrame->DetachLater();
            if (index != 0)
                return;
            Confirm(
                Translate(QStringLiteral("VadWordDBDefDlg")),
                [this] {
                    if (!DidIriz1 || !DidIriz1->VadWordDBDef()) {
                        ShowMessage(WordDisplayScript(QStringLiteral("無法恢復預設文字資料。")));
                        return;
                    }
                    // Clearing an already empty field emits no textChanged, so WordToList is
                    // called explicitly as well.
                    SearchEdit->clear();
                    WordToList(0);
                    ShowMessage(Translate(QStringLiteral("WordDefOk")));
                },
                140);
        },
        rect, scale * 200, false, style);
}

void TWordListFrame::ShowMessage(const QString &Text)
{
    if (!MessageBoxFrame)
        MessageBoxFrame = new TMessageBoxFrame();
    MessageBoxFrame->ShowFrame(Text, [](TVadFrame *F) { F->DetachLater(); }, 140);
}

// Returns without an answer: OnOk runs from the dialog's close notice, and only for OK.
void TWordListFrame::Confirm(const QString &Text, const std::function<void()> &OnOk, float Height)
{
    if (!MessageDlgFrame)
        MessageDlgFrame = new TMessageDlgFrame();
    MessageDlgFrame->ShowFrame(
        Text,
        [OnOk](TVadFrame *F) {
            // The dialog is detached before OnOk runs, as that may open a message of its own.
            F->DetachLater();
            if (F->ModalResult == mrOk)
                OnOk();
        },
        TMsgDlgButtons(TMsgDlgBtn::mbOK) | TMsgDlgBtn::mbCancel, Height);
}
