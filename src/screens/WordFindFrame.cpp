/*
 * Collects the settings of a character search, runs WordFind and shows the hits as an HTML page.
 * ShowFrame fills the lists and loads the saved settings, FormOp reads the controls into a
 * TWordFindOp, and FormToOp stores them when the page is left through BackAction. FindButtonClick
 * writes the result page to the temp folder and hands it to HtmlViewFrame, with this dialog hidden
 * until the viewer closes. Radical checks and the template list follow each other, with NowEdit
 * marking changes made by code.
 */
#include "screens/WordFindFrame.h"

#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/FrameworkAdd.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/Toast.h"
#include "ui/VirtualKeyboard.h"

#include <QtSql/QSqlDatabase>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <cerrno>

namespace {

QListWidget *checkList(QWidget *Parent, const char *Name)
{
    auto *l = new QListWidget(Parent);
    l->setObjectName(QLatin1String(Name));
    return l;
}

QLabel *header(QWidget *Parent, const QString &Text, const char *Colour)
{
    auto *l = new QLabel(Text, Parent);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: white; background: %1;").arg(QLatin1String(Colour)));
    return l;
}

// The items already belong to the list when their check state is set, so itemChanged fires;
// ShowFrame raises NowEdit around the calls for that reason. Leaving out the selectable flag means
// a row can be checked but not selected.
void fillChecks(QListWidget *List, const QStringList &Texts)
{
    List->clear();
    for (const QString &t : Texts) {
        auto *i = new QListWidgetItem(t, List);
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Unchecked);
    }
}

// Stops at the shorter of list and array, so a list not yet filled is left alone.
template <std::size_t N>
void setChecks(QListWidget *List, const std::array<bool, N> &Values)
{
    for (int i = 0; i < List->count() && i < int(N); ++i)
        List->item(i)->setCheckState(Values[i] ? Qt::Checked : Qt::Unchecked);
}

// Entry i is row i of the list. Rows the list does not have count as unchecked, so an unfilled
// list gives all false.
template <std::size_t N>
std::array<bool, N> checks(const QListWidget *List)
{
    std::array<bool, N> a{};
    for (int i = 0; i < List->count() && i < int(N); ++i)
        a[i] = List->item(i)->checkState() == Qt::Checked;
    return a;
}

// The row number is stored as the search's UseChar, so the order matters for saved settings.
// OpToForm's upper limit of 5 matches these six entries.
constexpr const char16_t *UseCharNames[] = {u"常用繁體", u"常用簡體", u"簡繁共用",
                                            u"全部繁體", u"全部簡體", u"簡繁七萬"};

} // namespace

TWordFindFrame::TWordFindFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("WordFindFrame"));
    CaptionLabel->setText(WordDisplayScript(QStringLiteral("文字綜合搜尋")));
    CancelButton->setText(QStringLiteral("❮"));
    OkButton->hide();
    FindButton = new QPushButton(QStringLiteral("🔍"), TopToolBar);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    FindButton->setFixedSize(48, 48);
    TopToolBarLayout->addWidget(FindButton);
    // Drops the connections already made from CancelButton to this object, so that here a click
    // runs BackAction alone, which stores the settings before closing.
    QObject::disconnect(CancelButton, nullptr, this, nullptr);
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { BackAction(); });
    QObject::connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });

    auto *combos = new QGridLayout;
    combos->setContentsMargins(6, 4, 6, 4);
    StrokeCB = new QComboBox(ClientLayout);
    StrokeCB->setObjectName(QStringLiteral("StrokeCB"));
    for (int i = 1; i <= 80; ++i)
        StrokeCB->addItem(WordDisplayScript(QStringLiteral("%1 劃").arg(i)));
    UseCharCB = new QComboBox(ClientLayout);
    UseCharCB->setObjectName(QStringLiteral("UseCharCB"));
    for (const char16_t *n : UseCharNames)
        UseCharCB->addItem(WordDisplayScript(QString::fromUtf16(n)));
    RadicalCB = new QComboBox(ClientLayout);
    RadicalCB->setObjectName(QStringLiteral("RadicalCB"));
    // RadicalCB gets one row per template in the same order, so its row is also the index into
    // RadicalBir12List.
    RadicalBir12List = WordRadicalTemplates();
    for (const TWordRadicalTemplate &t : RadicalBir12List)
        RadicalCB->addItem(t.Name);
    combos->addWidget(new QLabel(WordDisplayScript(QStringLiteral("筆劃：")), ClientLayout), 0, 0);
    combos->addWidget(StrokeCB, 0, 1);
    combos->addWidget(new QLabel(WordDisplayScript(QStringLiteral("使用字集：")), ClientLayout), 1, 0);
    combos->addWidget(UseCharCB, 1, 1);
    combos->addWidget(new QLabel(WordDisplayScript(QStringLiteral("部首範本：")), ClientLayout), 2, 0);
    combos->addWidget(RadicalCB, 2, 1);
    ClientBox->addLayout(combos);

    auto *cols = new QGridLayout;
    cols->setContentsMargins(2, 2, 2, 2);
    FiveLabel = header(ClientLayout, QString(), "green");
    FiveLabel->setObjectName(QStringLiteral("FiveLabel"));
    FiveListView = checkList(ClientLayout, "FiveListView");
    IWordFiveListView = checkList(ClientLayout, "IWordFiveListView");
    YWordFiveListView = checkList(ClientLayout, "YWordFiveListView");
    RadicalListView = checkList(ClientLayout, "RadicalListView");
    cols->addWidget(FiveLabel, 0, 0);
    cols->addWidget(header(ClientLayout, WordDisplayScript(QStringLiteral("陰邊")), "blue"), 0, 1);
    cols->addWidget(header(ClientLayout, WordDisplayScript(QStringLiteral("陽邊")), "red"), 0, 2);
    cols->addWidget(header(ClientLayout, WordDisplayScript(QStringLiteral("部首")), "grey"), 0, 3);
    cols->addWidget(FiveListView, 1, 0);
    cols->addWidget(IWordFiveListView, 1, 1);
    cols->addWidget(YWordFiveListView, 1, 2);
    cols->addWidget(RadicalListView, 1, 3);
    cols->setColumnStretch(3, 2);
    ClientBox->addLayout(cols, 1);

    // activated fires for a choice by the user but not for setCurrentIndex. AccRadicalCBIndex can
    // therefore move the row without the template being applied to the checks.
    QObject::connect(RadicalCB, &QComboBox::activated, this, [this](int I) { RadicalCBChange(I); });
    QObject::connect(UseCharCB, &QComboBox::currentIndexChanged, this, [this](int I) { UseCharCBChange(I); });
    QObject::connect(RadicalListView, &QListWidget::itemChanged, this, [this] {
        if (!NowEdit)
            AccRadicalCBIndex();
    });
}

// Both frames are created on first use and owned here; either may still be null, which delete
// accepts.
TWordFindFrame::~TWordFindFrame()
{
    delete MessageBoxFrame;
    delete HtmlViewFrame;
}

QString TWordFindFrame::PageName()
{
    return QStringLiteral("WordFind.htm");
}

void TWordFindFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    ShowCommon(Caption1, DoClose1);
    // The rows are created once, at the first showing. Later showings only set the checks again
    // through OpToForm.
    if (!FListsFilled) {
        NowEdit = true;
        QStringList five;
        for (int e = 0; e < 5; ++e)
            five << FiveStr[e];
        fillChecks(FiveListView, five);
        fillChecks(IWordFiveListView, five);
        fillChecks(YWordFiveListView, five);
        QStringList radicals;
        for (int r = 0; r < WordRadicalCount; ++r)
            radicals << RadicalStr[r];
        fillChecks(RadicalListView, radicals);
        NowEdit = false;
        FListsFilled = true;
    }
    if (DidIriz1 && DidIriz1->IsStyleLight) {
        SetStyleColor(FiveListView, 0xFF008000);
        SetStyleColor(IWordFiveListView, 0xFFADD8E6);
        SetStyleColor(YWordFiveListView, 0xFFFFA500);
        SetStyleColor(RadicalListView, 0xFFFFFF00);
    }
    // Read at each showing, so the heading follows the current setting; mode 0 serves when there
    // are no settings.
    const int mode = DidIriz1 && DidIriz1->SysOp ? DidIriz1->SysOp->UseWordFive : 0;
    FiveLabel->setText(UseWordFiveStr[mode]);
    OpToForm();
}

void TWordFindFrame::OpToForm()
{
    if (!DidIriz1 || !DidIriz1->SysOp)
        return;
    const TSysOp &op = *DidIriz1->SysOp;
    // The guard keeps loading from raising the UseCharCBChange toast and from looking up the
    // template again for each radical row.
    NowEdit = true;
    // Strokes are stored from 1 but rows count from 0: 12 goes to row 11. A stored 0 is raised to
    // row 0 and 200 ends at row 79.
    StrokeCB->setCurrentIndex(qBound(0, op.WordFindStroke - 1, 79));
    UseCharCB->setCurrentIndex(qBound(0, op.WordFindUseChar, 5));
    setChecks(FiveListView, op.WordFindFive);
    setChecks(IWordFiveListView, op.WordIWordFindFive);
    setChecks(YWordFiveListView, op.WordYWordFindFive);
    setChecks(RadicalListView, op.WordFindRadical);
    NowEdit = false;
    // Looked up once here, when all the checks are in place.
    AccRadicalCBIndex();
}

// Gathers the input for both searching and saving. Three settings have no control on this page and
// come from SysOp; without it they keep the defaults of TWordFindOp.
TWordFindOp TWordFindFrame::FormOp() const
{
    TWordFindOp o;
    o.Stroke = StrokeCB->currentIndex() + 1;
    o.UseChar = UseCharCB->currentIndex();
    if (DidIriz1 && DidIriz1->SysOp) {
        o.UseWordStroke = DidIriz1->SysOp->UseWordStroke != 0;
        o.UseWordFive = DidIriz1->SysOp->UseWordFive;
        o.UseWordFiveSound = DidIriz1->SysOp->UseWordFiveSound;
    }
    o.Five = checks<5>(FiveListView);
    o.IWordFive = checks<5>(IWordFiveListView);
    o.YWordFive = checks<5>(YWordFiveListView);
    o.Radical = checks<WordRadicalCount>(RadicalListView);
    return o;
}

// Stores only what the page itself edits. The settings FormOp took from SysOp are not written
// back.
void TWordFindFrame::FormToOp()
{
    if (!DidIriz1 || !DidIriz1->SysOp)
        return;
    TSysOp &op = *DidIriz1->SysOp;
    const TWordFindOp o = FormOp();
    op.WordFindStroke = o.Stroke;
    op.WordFindUseChar = o.UseChar;
    op.WordFindFive = o.Five;
    op.WordIWordFindFive = o.IWordFive;
    op.WordYWordFindFive = o.YWordFive;
    // std::copy does not check the target, so WordFindRadical must hold at least WordRadicalCount
    // entries.
    std::copy(o.Radical.begin(), o.Radical.end(), op.WordFindRadical.begin());
}

// Turns the checks into a mask and selects the row found for it, so the template shown follows the
// checks however they were set.
void TWordFindFrame::AccRadicalCBIndex()
{
    const int i = WordRadicalTemplateIndex(RadicalBir12List, WordRadicalMask(checks<WordRadicalCount>(RadicalListView)));
    RadicalCB->setCurrentIndex(i);
}

// Row 0 applies nothing and leaves the checks as they are. In the other masks character r belongs
// to row r: one starting with 101 checks rows 0 and 2 and clears row 1. Rows past the end of the
// mask keep their state.
void TWordFindFrame::RadicalCBChange(int Index)
{
    if (NowEdit || Index <= 0 || Index >= RadicalBir12List.size())
        return;
    const QString &mask = RadicalBir12List[Index].Mask;
    // Without the guard each changed row would run AccRadicalCBIndex on a half-applied mask and
    // could move the template list off the user's choice.
    NowEdit = true;
    for (int r = 0; r < RadicalListView->count() && r < mask.size(); ++r)
        RadicalListView->item(r)->setCheckState(mask[r] == u'1' ? Qt::Checked : Qt::Unchecked);
    NowEdit = false;
}

void TWordFindFrame::UseCharCBChange(int Index)
{
    if (NowEdit)
        return;
    // Only a warning; the chosen set stays selected.
    if (Index == WordUseChar70000)
        VadToast(Translate(QStringLiteral("Use70000Msg")), ToastWarnColor);
}

// The settings are stored even though the result is mrCancel. This is the one place that calls
// FormToOp, so a search alone does not store them.
void TWordFindFrame::BackAction()
{
    FormToOp();
    ModalResult = mrCancel;
    Close();
}

void TWordFindFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    if (Key == vkAlt) {
        Key = 0;
    } else if (Key == vkEscape || Key == vkBack) {
        // Key is left as it was while the virtual keyboard is up, so Escape or Back does not leave
        // the page then.
        if (VKHandler && VKHandler->IsKeyboardShow)
            return;
        Key = 0;
        BackAction();
    }
}

void TWordFindFrame::FindButtonClick()
{
    const TWordFindOp o = FormOp();
    AniIndicatorShow();
    // Stays an invalid connection when there is no word database. WordFind is called all the same,
    // and its Status decides what follows.
    QSqlDatabase db;
    if (DidIriz1 && DidIriz1->VadDB && DidIriz1->VadDB->VadWordDB)
        db = DidIriz1->VadDB->VadWordDB->Database();
    const TWordFindResult res = WordFind(db, o);
    // Hidden before the status is examined, so none of the early returns leaves the indicator on
    // screen.
    AniIndicatorHide();
    switch (res.Status) {
    case TWordFindStatus::NoFive:
        ShowMessage(Translate(QStringLiteral("NoFiveChk")));
        return;
    case TWordFindStatus::NoRadical:
        ShowMessage(Translate(QStringLiteral("NoRadicalChk")));
        return;
    case TWordFindStatus::NotFound:
        ShowMessage(Translate(QStringLiteral("WordNotFound")));
        return;
    case TWordFindStatus::Failed:
        return; // as the finder does: no page, no message
    case TWordFindStatus::Ok:
        break;
    }
    AccRadicalCBIndex();
    const int t = RadicalCB->currentIndex();
    // value() returns an empty template for a row of -1, so checks that match no template need no
    // special case.
    const QString name = RadicalBir12List.value(t).Name;
    const QString head = WordFindHeader(name, t == 1, o.Radical);
    const TSysOp *op = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    PageHtml = WordPageHtml(WordDisplayScript(QStringLiteral("<h3>【包含部首】</h3>")) + head + WordFindBody(o, res),
                            QStringLiteral("BackRed.png"), op ? op->Font[3] : QString(),
                            op ? op->HtmlViewScale : 1.0f);
    // The three bytes are the UTF-8 byte order mark, which tells a reader of the file its
    // encoding.
    if (!VadWriteFile(TempFolder(), PageName(), QByteArray("\xEF\xBB\xBF") + PageHtml.toUtf8())) {
        ShowMessage(THtmlViewFrame::NotWrittenText(TempFolder().Shown(PageName()), errno));
        return;
    }
    if (!HtmlViewFrame)
        HtmlViewFrame = new THtmlViewFrame();
    // Done only after the page is written, so a failed write leaves this dialog visible.
    DialogPanel->hide();
    // The callback uses this object, which is why the viewer must not outlive it; the destructor
    // deletes the viewer. Closing brings the dialog back and detaches the viewer, which is reused
    // for the next search.
    HtmlViewFrame->ShowFrame(CaptionLabel->text(), [this](TVadFrame *F) {
        DialogPanel->show();
        F->DetachLater();
    }, QString(), TempFolder(), PageName(), PageHtml, false, op ? op->HtmlViewScale : 1.0f);
}

void TWordFindFrame::ShowMessage(const QString &Text)
{
    // One box serves all messages: it is created for the first and kept, as closing only detaches
    // it.
    if (!MessageBoxFrame)
        MessageBoxFrame = new TMessageBoxFrame();
    MessageBoxFrame->ShowFrame(Text, [](TVadFrame *F) { F->DetachLater(); }, 140);
}
