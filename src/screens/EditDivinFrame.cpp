/*
 * Builds an editor window that works on a private copy of a divination record and hands it back to
 * the engine only on OK. ShowFrame picks the copy by module, fills it from the engine or with
 * Init, places the casting panel, and then OpToForm loads the widgets. FormToOp makes the way
 * back: widgets to copy, then copy to engine. The date, pillar, zone and memo dialogs change the
 * copy directly when they are accepted, between those two steps. FPanel says which panel is live,
 * and a null CustomMyDivin_ marks the modules that have only a date and texts.
 */
#include "screens/EditDivinFrame.h"

#include "almanac/dates/DatesFrame.h"
#include "almanac/dates/InputDateFrame.h"
#include "almanac/dates/LLFrame.h"
#include "calendar/Date.h"
#include "calendar/TimeZone.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/divin/FateBgDivin.h"
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateDivinRec.h"
#include "engines/divin/FateGvDivin.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "screens/DivinPanels.h"
#include "screens/InputFG4Frame.h"
#include "ui/FrameHost.h"
#include "ui/Graphics.h"
#include "ui/MemoFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/VirtualKeyboard.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <memory>
#include <type_traits>

namespace editdivin {
namespace {

// Both heights go into the sum in ShowFrame that sizes the window, so a change to the rows must be
// matched here. With the date panel the sum is 48 + 96 + 300 = 444.
constexpr int DataLayoutHeight = 96;
constexpr int ToolBarHeight = 48;

} // namespace
} // namespace editdivin
using namespace editdivin;

// Builds just the rows that are common to the methods. The casting panels are left to placePanel,
// which relies on the stretch added here being the last item of ClientBox.
TEditDivinFrame::TEditDivinFrame() : TEditRecFrame(TFrameShowType::RatioMax1, 320, 455)
{
    setObjectName(QStringLiteral("EditDivinFrame"));
    DialogPanel->setProperty("Tag", 101);
    CaptionLabel->setText(QStringLiteral("輸入"));
    // Qt::TabFocus lets the button take focus from the Tab key but not from a click, so pressing
    // it leaves the focus where it was.
    if (OkButton)
        OkButton->setFocusPolicy(Qt::TabFocus);
    if (CancelButton)
        CancelButton->setFocusPolicy(Qt::TabFocus);

    DataLayout = new QWidget(ClientLayout);
    DataLayout->setObjectName(QStringLiteral("DataLayout"));
    DataLayout->setFixedHeight(DataLayoutHeight);
    auto *dl = new QVBoxLayout(DataLayout);
    dl->setContentsMargins(4, 2, 4, 2);
    auto *dateRow = new QHBoxLayout();
    DivinDateButton = new QPushButton(QStringLiteral("卜卦日期"), DataLayout);
    DivinDateButton->setObjectName(QStringLiteral("DivinDateButton"));
    DivinDateButton->setFocusPolicy(Qt::NoFocus);
    DivinDateText = new QLabel(DataLayout);
    DivinDateText->setObjectName(QStringLiteral("DivinDateText"));
    dateRow->addWidget(DivinDateButton);
    dateRow->addWidget(DivinDateText, 1);
    dl->addLayout(dateRow);
    auto *itemRow = new QHBoxLayout();
    ItemEdit = new QLineEdit(DataLayout);
    ItemEdit->setObjectName(QStringLiteral("ItemEdit"));
    ItemEdit->setPlaceholderText(QStringLiteral("輸入事由"));
    // A tap into the question opens the keyboard.
    TapOpensKeyboard(ItemEdit);
    UseGodLabel = new QLabel(QStringLiteral("用神"), DataLayout);
    UseGodCB = new QComboBox(DataLayout);
    UseGodCB->setObjectName(QStringLiteral("UseGodCB"));
    // The list is given seven entries even when IntimateStr is shorter, with blanks for the rest.
    // The index is stored as UseGod itself, so the positions 0 to 6 must not shift.
    for (int i = 0; i < 7; ++i)
        UseGodCB->addItem(i < IntimateStr.size() ? IntimateStr[i] : QString());
    MemoButton = new QPushButton(QStringLiteral("備註"), DataLayout);
    MemoButton->setObjectName(QStringLiteral("MemoButton"));
    itemRow->addWidget(ItemEdit, 1);
    itemRow->addWidget(UseGodLabel);
    itemRow->addWidget(UseGodCB);
    itemRow->addWidget(MemoButton);
    dl->addLayout(itemRow);
    ClientBox->addWidget(DataLayout);
    // The stretch takes up the spare space below the rows and marks the place where panels go in:
    // right before it.
    ClientBox->addStretch(1);

    QObject::connect(DivinDateButton, &QPushButton::clicked, this, [this] { DivinDateButtonClick(); });
    QObject::connect(MemoButton, &QPushButton::clicked, this, [this] { MemoButtonClick(); });
}

// The sensors are stopped first, while the panels still exist. The five dialogs are created
// without a parent, so they are deleted by hand; those never opened are null, which delete
// accepts. The panels are children of ClientLayout and go with it.
TEditDivinFrame::~TEditDivinFrame()
{
    stopPanels();
    delete MessageBoxFrame;
    delete MemoFrame;
    delete MenuFrame;
    delete InputDateFrame;
    delete InputFG4Frame;
}

// Called when the editor opens, closes and is destroyed. A panel is null until its method is first
// used, hence the tests.
void TEditDivinFrame::stopPanels()
{
    // The sensors run only while the editor is open, whichever way it closes.
    if (Divin6Frame)
        Divin6Frame->Shaker->Stop();
    if (Divin3Frame)
        Divin3Frame->Shaker->Stop();
}

// Creates the panel on first use, inserts it above the stretch and records it in FPanel, which
// OpToForm and FormToOp later switch on. The caller must have taken the old panels out of the
// layout beforehand.
void TEditDivinFrame::placePanel(TPanel Panel)
{
    FPanel = Panel;
    auto place = [this](QWidget *W) {
        // The last index is the stretch. With the data rows and the stretch the count is 2, so the
        // panel lands at 1; a second panel then sees a count of 3 and lands at 2, below the first.
        ClientBox->insertWidget(ClientBox->count() - 1, W);
        W->show();
    };
    switch (Panel) {
    case TPanel::Divin6:
        if (!Divin6Frame)
            Divin6Frame = new TDivin6Frame(ClientLayout);
        place(Divin6Frame);
        break;
    case TPanel::Divin3:
        if (!Divin3Frame)
            Divin3Frame = new TDivin3Frame(ClientLayout);
        place(Divin3Frame);
        break;
    case TPanel::Text:
        if (!DivinTextFrame)
            DivinTextFrame = new TDivinTextFrame(ClientLayout);
        place(DivinTextFrame);
        break;
    case TPanel::Dates:
        // InitHour is called only on a panel kept from an earlier opening; a newly constructed one
        // does not get the call here.
        if (!DatesFrame)
            DatesFrame = new TDatesFrame(ClientLayout);
        else
            DatesFrame->InitHour();
        place(DatesFrame);
        break;
    case TPanel::Divins:
        // The two hexagram panels are created together, so testing one pointer covers both.
        if (!SrcDivinsFrame) {
            SrcDivinsFrame = new TDivinsFrame(ClientLayout);
            SrcDivinsFrame->setObjectName(QStringLiteral("SrcDivinsFrame"));
            ChgDivinsFrame = new TDivinsFrame(ClientLayout);
            ChgDivinsFrame->setObjectName(QStringLiteral("ChgDivinsFrame"));
        }
        // Entries 0 and 2 of the string table are the captions. The size tests keep a short table
        // from being read past its end and fall back to the fixed names.
        SrcDivinsFrame->SetName(MpDivinMiscStr.size() > 0 ? MpDivinMiscStr[0] : QStringLiteral("本卦"));
        ChgDivinsFrame->SetName(MpDivinMiscStr.size() > 2 ? MpDivinMiscStr[2] : QStringLiteral("變卦"));
        place(SrcDivinsFrame);
        place(ChgDivinsFrame);
        break;
    case TPanel::None:
        break;
    }
}

// Works in a fixed order: check the module, reset the layout, prepare the copy, place the panel,
// size the window, load the widgets. The module is checked before any member is changed, so a
// false return leaves the editor as it was.
bool TEditDivinFrame::ShowFrame(const QString &Caption, TEditDivinType Type1, bool IsNew1, const TNotify &DoClose1)
{
    if (!DidIriz1)
        return false;
    const int module = DidIriz1->NowDidIriz;
    if (module != 5 && module != 15 && module != 16 && module != 22)
        return false;
    Module = module;
    Type = Type1;
    ShowCommon(Caption, DoClose1);
    DivinDateText->setStyleSheet(DidIriz1->IsStyleLight ? QStringLiteral("color: black;")
                                                        : QStringLiteral("color: white;"));
    IsNew = IsNew1;
    stopPanels();
    // Panels from an earlier opening are taken out of the layout and hidden but not deleted.
    // Entries are null for methods not used so far.
    for (QWidget *w : {static_cast<QWidget *>(Divin6Frame), static_cast<QWidget *>(Divin3Frame),
                       static_cast<QWidget *>(DivinTextFrame), static_cast<QWidget *>(DatesFrame),
                       static_cast<QWidget *>(SrcDivinsFrame), static_cast<QWidget *>(ChgDivinsFrame)})
        if (w) {
            ClientBox->removeWidget(w);
            w->hide();
        }
    FPanel = TPanel::None;
    DivinDateButton->setVisible(true);
    UseGodCB->setVisible(true);
    // How many numbers the Divin3 panel asks for. Only the Divin1 and Divin2 types lower it.
    int count = 3;
    if (module == 5 || module == 15) {
        TCustomMyDivin *src = nullptr;
        if (module == 5) {
            if (!MyDivin1)
                MyDivin1 = std::make_unique<TMyDivin>();
            // A borrowed pointer to the copy that MyDivin1 owns. Through the base class the
            // six-line and plum records share the code below.
            CustomMyDivin_ = MyDivin1.get();
            src = DidIriz1->VadDivin ? DidIriz1->VadDivin->MyDivin.get() : nullptr;
        } else {
            if (!MyPlum1)
                MyPlum1 = std::make_unique<TMyPlum>();
            CustomMyDivin_ = MyPlum1.get();
            src = DidIriz1->VadPlum ? DidIriz1->VadPlum->MyPlum.get() : nullptr;
        }
        // A missing engine record is treated like a new one: the copy starts from Init even though
        // IsNew is false.
        if (IsNew || !src)
            CustomMyDivin_->Init();
        else
            CustomMyDivin_->Assign(*src);
        TCustomMyDivin &r = *CustomMyDivin_;
        if (module == 5) {
            // GetType is set after Init or Assign, so the method chosen for this opening replaces
            // the one in the copied record.
            switch (Type) {
            case TEditDivinType::Divin6: r.GetType = 0; placePanel(TPanel::Divin6); break;
            case TEditDivinType::Num: r.GetType = 1; placePanel(TPanel::Divin3); break;
            case TEditDivinType::Time: r.GetType = 2; placePanel(TPanel::Dates); break;
            case TEditDivinType::User: r.GetType = 3; placePanel(TPanel::Divins); break;
            // A type that does not belong to the module leaves FPanel at None and GetType as
            // copied; the window then has just its rows, 48 + 96 = 144 high.
            default: break;
            }
        } else {
            // The GetType numbers are not those of module 5: Time is 1 here and 2 there, while 2
            // here means Word. The three number methods share GetType 0 and differ in how many
            // slots of GetDivin3 are filled.
            switch (Type) {
            case TEditDivinType::Divin1:
                r.GetType = 0;
                // Slots a method does not use are set to -1, so numbers from the copied record do
                // not linger. Divin1 keeps slot 0, Divin2 keeps slots 0 and 1.
                r.GetDivin3[1] = r.GetDivin3[2] = -1;
                count = 1;
                placePanel(TPanel::Divin3);
                break;
            case TEditDivinType::Divin2:
                r.GetType = 0;
                r.GetDivin3[2] = -1;
                count = 2;
                placePanel(TPanel::Divin3);
                break;
            case TEditDivinType::Divin3: r.GetType = 0; placePanel(TPanel::Divin3); break;
            case TEditDivinType::Word: r.GetType = 2; placePanel(TPanel::Text); break;
            case TEditDivinType::Time: r.GetType = 1; placePanel(TPanel::Dates); break;
            case TEditDivinType::User: r.GetType = 3; placePanel(TPanel::Divins); break;
            default: break;
            }
        }
    } else {
        // The BaZi hexagram and the card reading: a date and the texts.
        DivinDateButton->setVisible(false);
        UseGodCB->setVisible(false);
        // Must be cleared, since an earlier opening for module 5 or 15 leaves it set. The other
        // methods take null as the sign to work through EditedRec and the date panel alone.
        CustomMyDivin_ = nullptr;
        // One body serves both record classes: the class to create is read from the unique_ptr
        // passed in. The copy is created once and refilled on later openings.
        const auto copy = [this](auto &Copy, const auto *Source) {
            if (!Copy)
                Copy = std::make_unique<typename std::decay_t<decltype(Copy)>::element_type>();
            if (IsNew || !Source)
                Copy->Init();
            else
                Copy->Assign(*Source);
        };
        TDidIriz &r = *DidIriz1;
        if (module == 16)
            copy(MyBgDivin1, r.VadBgDivin ? r.VadBgDivin->MyBgDivin.get() : nullptr);
        else
            copy(MyGvDivin1, r.VadGvDivin ? r.VadGvDivin->MyGvDivin.get() : nullptr);
        placePanel(TPanel::Dates);
    }
    // Has to follow placePanel, which creates Divin3Frame the first time. It also runs for module
    // 5, where count stays 3, so a panel narrowed by an earlier plum opening is widened again.
    if (FPanel == TPanel::Divin3)
        Divin3Frame->SetCount(count);
    UseGodLabel->setVisible(CustomMyDivin_ != nullptr);
    int panelHeight = 0;
    // The Divins method stacks two panels, hence twice the design height.
    switch (FPanel) {
    case TPanel::Divin6: panelHeight = TDivin6Frame::DesignHeight; break;
    case TPanel::Divin3: panelHeight = TDivin3Frame::DesignHeight; break;
    case TPanel::Text: panelHeight = TDivinTextFrame::DesignHeight; break;
    case TPanel::Dates: panelHeight = 300; break;
    case TPanel::Divins: panelHeight = 2 * TDivinsFrame::DesignHeight; break;
    case TPanel::None: break;
    }
    FrameShowData.Height = float(ToolBarHeight + DataLayoutHeight + panelHeight);
    FrameResize();
    // A record given by four pillars hides the zone button; the menu callbacks switch it again
    // when the user changes between date and pillars.
    TimeZoneButton->setVisible(!CustomMyDivin_ || !CustomMyDivin_->UseFG);
    // Comes last because it reads FPanel, the panel pointers and the copy, which are all settled
    // above.
    OpToForm();
    ItemEdit->setFocus();
    return true;
}

// Gives the zone and memo dialogs one base pointer whatever the module. The result is null before
// the first successful ShowFrame, so those callers test it.
TCustomMyRec *TEditDivinFrame::EditedRec() const
{
    switch (Module) {
    case 16: return MyBgDivin1.get();
    case 22: return MyGvDivin1.get();
    default: return CustomMyDivin_;
    }
}

// UseFG decides which form is shown. Modules 16 and 22 return at once, as their date button is
// hidden and the date is edited in the panel.
void TEditDivinFrame::ShowDivinDate()
{
    if (!CustomMyDivin_)
        return;
    const TCustomMyDivin &r = *CustomMyDivin_;
    if (!r.UseFG) {
        const TSysOp *op = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
        DivinDateText->setText(op ? op->ShowDateYMD1(r.DivinDate->InputDateTime(), true, op->TaiwanYear) : QString());
        return;
    }
    QStringList parts;
    for (const TPillar &p : r.MyDivinP4) {
        // A stem or branch index outside its table gives an empty half instead of a bad read. The
        // dots stay, so four unset pillars read "...".
        const int t = p.TG(), d = p.DG();
        parts << (t >= 0 && t < StemStr.size() ? StemStr[t] : QString()) +
                     (d >= 0 && d < BranStr.size() ? BranStr[d] : QString());
    }
    DivinDateText->setText(parts.join(u'.'));
}

// Loads the copy into the widgets. For the modules without CustomMyDivin_ the date panel is the
// only one placed, so DatesFrame is used without consulting FPanel.
void TEditDivinFrame::OpToForm()
{
    ShowDivinDate();
    if (!CustomMyDivin_) {
        ItemEdit->setText(EditedRec()->ItemText);
        // The panel is pointed at the date inside the working copy before its own OpToForm runs,
        // since the address depends on the module and may be left from another one.
        DatesFrame->VadDate_ = Module == 16 ? MyBgDivin1->BgDivinDate.get() : MyGvDivin1->GvDivinDate.get();
        DatesFrame->OpToForm();
        return;
    }
    TCustomMyDivin &r = *CustomMyDivin_;
    ItemEdit->setText(r.ItemText);
    // The list ends at index 6, so a larger UseGod, say 9, is shown as 6 and is also stored as 6
    // on OK.
    UseGodCB->setCurrentIndex(std::min<int>(r.UseGod, 6));
    switch (FPanel) {
    case TPanel::Divin6: Divin6Frame->OpToForm(MyDivin1->GetDivin6); break;
    case TPanel::Divin3: Divin3Frame->OpToForm(r.GetDivin3); break;
    case TPanel::Dates:
        DatesFrame->VadDate_ = r.GetDivinDate.get();
        DatesFrame->OpToForm();
        break;
    case TPanel::Text: DivinTextFrame->OpToForm(MyPlum1->GetText); break;
    case TPanel::Divins:
        SrcDivinsFrame->OpToForm(r.GetSrcUp, r.GetSrcDown);
        ChgDivinsFrame->OpToForm(r.GetChgUp, r.GetChgDown);
        break;
    case TPanel::None: break;
    }
}

// Reads the widgets into the copy first and assigns the copy to the engine's record last. A
// refusal in between therefore leaves the engine untouched, though the copy already holds the new
// input.
bool TEditDivinFrame::FormToOp()
{
    if (!CustomMyDivin_) {
        EditedRec()->ItemText = ItemEdit->text();
        DatesFrame->FormToOp();
        if (Module == 16)
            DidIriz1->VadBgDivin->MyBgDivin->Assign(*MyBgDivin1);
        else
            DidIriz1->VadGvDivin->MyGvDivin->Assign(*MyGvDivin1);
        return true;
    }
    TCustomMyDivin &r = *CustomMyDivin_;
    r.ItemText = ItemEdit->text();
    // A combo box without a selection reports -1. Without the max the cast to quint8 would turn
    // that into 255.
    r.UseGod = quint8(std::max(0, UseGodCB->currentIndex()));
    bool accepted = true;
    switch (FPanel) {
    case TPanel::Divin6: Divin6Frame->FormToOp(MyDivin1->GetDivin6); break;
    case TPanel::Divin3: Divin3Frame->FormToOp(r.GetDivin3); break;
    case TPanel::Dates: DatesFrame->FormToOp(); break;
    case TPanel::Text:
        // The panel fills the text and the stroke data in one call. An empty text afterwards is
        // the single case in which OK is refused.
        DivinTextFrame->FormToOp(MyPlum1->GetText, &MyPlum1->GetTextStrocke);
        accepted = !MyPlum1->GetText.isEmpty();
        break;
    case TPanel::Divins:
        SrcDivinsFrame->FormToOp(r.GetSrcUp, r.GetSrcDown);
        ChgDivinsFrame->FormToOp(r.GetChgUp, r.GetChgDown);
        break;
    case TPanel::None: break;
    }
    if (!accepted) {
        // Nothing of the refused input reaches the engine's record.
        if (!MessageBoxFrame)
            MessageBoxFrame = new TMessageBoxFrame();
        MessageBoxFrame->ShowFrame(Translate(QStringLiteral("InputChinese")),
                                   [this](TVadFrame *) { MessageBoxFrame->DetachLater(); }, 140);
        return false;
    }
    // Module picks the concrete classes, because the target must be the same kind of record as the
    // copy.
    if (Module == 5)
        DidIriz1->VadDivin->MyDivin->Assign(*MyDivin1);
    else
        DidIriz1->VadPlum->MyPlum->Assign(*MyPlum1);
    return true;
}

// On a refusal the editor stays open behind the message. ModalResult is set before Close, so that
// code run by the closing can already tell OK from cancel.
void TEditDivinFrame::OkButtonAction()
{
    if (!FormToOp())
        return;
    ModalResult = mrOk;
    DialogPanel->setFocus();
    Close();
}

// Covers both OK and cancel, so the sensors are stopped before the base class takes the window
// down.
void TEditDivinFrame::Close()
{
    stopPanels();
    TVadToolFrame::Close();
}

void TEditDivinFrame::DivinDateButtonClick()
{
    if (!CustomMyDivin_)
        return;
    if (!MenuFrame)
        MenuFrame = new TMenuFrame();
    // The menu is reused, so old entries are cleared first. The order of adding matters: menuClose
    // reads index 0 as the date and 1 as the four pillars.
    MenuFrame->MenuClear();
    MenuFrame->AddMenu(Translate(QStringLiteral("InputDate")));
    MenuFrame->AddMenu(Translate(QStringLiteral("InputFG4")));
    const TSysOp *op = DidIriz1->SysOp.get();
    // The menu is placed in the coordinates of the host's parent widget, so the button's corner is
    // mapped there. Without a host the editor itself is the reference.
    QWidget *parent = FrameHost_ ? FrameHost_->FrameParent() : this;
    const QRectF des(DivinDateButton->mapTo(parent, QPoint(0, 0)), QSizeF(DivinDateButton->size()));
    // The 120 follows the font scale: a FontScale of 1.5 gives 180, and without options the factor
    // is 1.
    MenuFrame->ShowFrame([this](TVadFrame *) { menuClose(); }, des, 120 * (op ? op->FontScale : 1.0f),
                         op && op->FullScreen != 0, op ? op->StyleFile : QString());
}

// Reads the chosen index before the menu is detached, then opens the matching dialog. Any index
// other than 0 or 1 changes nothing.
void TEditDivinFrame::menuClose()
{
    const int index = MenuFrame->MenuIndex;
    MenuFrame->DetachLater();
    if (!CustomMyDivin_)
        return;
    if (index == 0) {
        if (!InputDateFrame)
            InputDateFrame = new TInputDateFrame();
        InputDateFrame->ShowFrame(Translate(QStringLiteral("InputDate")), CustomMyDivin_->DivinDate.get(),
                                  [this](TVadFrame *) {
                                      // The callback runs after this method has returned, so the
                                      // working copy is tested again. Without mrOk neither the
                                      // date nor UseFG changes.
                                      if (InputDateFrame->ModalResult == mrOk && CustomMyDivin_) {
                                          // UseFG has to be cleared before ShowDivinDate, which
                                          // would otherwise go on showing the pillars.
                                          CustomMyDivin_->UseFG = false;
                                          CustomMyDivin_->DivinDate->Assign(*InputDateFrame->InputVadDate);
                                          TimeZoneButton->setVisible(true);
                                          ShowDivinDate();
                                      }
                                      InputDateFrame->DetachLater();
                                  });
    } else if (index == 1) {
        if (!InputFG4Frame)
            InputFG4Frame = new TInputFG4Frame();
        // The picker edits six pillars; the record keeps four.
        auto pillars = std::make_shared<TPillar4>();
        for (size_t i = 0; i < 4; ++i)
            (*pillars)[i].Assign(CustomMyDivin_->MyDivinP4[i]);
        // The dialog gets a raw pointer to the temporary pillars, while the callback holds a
        // shared pointer to them. That keeps them alive after this method returns, for as long as
        // the callback is kept.
        InputFG4Frame->ShowFrame(Translate(QStringLiteral("InputFG4")),
                                 [this, pillars](TVadFrame *) {
                                     if (InputFG4Frame->ModalResult == mrOk && CustomMyDivin_) {
                                         // Only an accepted dialog copies the pillars back, so
                                         // cancelling leaves the record's own four as they were.
                                         for (size_t i = 0; i < 4; ++i)
                                             CustomMyDivin_->MyDivinP4[i].Assign((*pillars)[i]);
                                         CustomMyDivin_->UseFG = true;
                                         TimeZoneButton->setVisible(false);
                                         ShowDivinDate();
                                     }
                                     InputFG4Frame->DetachLater();
                                 },
                                 pillars.get());
    }
}

void TEditDivinFrame::TimeZoneButtonClick()
{
    // The zone is edited in the working copy, so it too reaches the engine only through OK.
    TCustomMyRec *rec = EditedRec();
    if (!rec)
        return;
    EditTimeZone(rec);
}

// Edits the memo as one text and stores it as a list of lines. The callback keeps a plain pointer
// to the copy, which works because ShowFrame refills an existing copy instead of replacing it.
void TEditDivinFrame::MemoButtonClick()
{
    TCustomMyRec *rec = EditedRec();
    if (!rec)
        return;
    if (!MemoFrame)
        MemoFrame = new TMemoFrame();
    const bool html = DidIriz1->SysOp && DidIriz1->SysOp->IsHtmlEdit();
    MemoFrame->ShowFrame(Translate(QStringLiteral("Memo")),
                         [this, rec, html](TVadFrame *) {
                             if (MemoFrame->ModalResult == mrOk) {
                                 // Must match the mode the dialog was opened in, so the flag is
                                 // captured rather than asked for again.
                                 const QString s = html ? MemoFrame->HtmlEditor1->toHtml()
                                                        : MemoFrame->TextMemo->toPlainText();
                                 // Split and join use the same newline, so a memo survives the
                                 // round trip. An empty text becomes a list with one empty line,
                                 // not an empty list.
                                 rec->Memo = s.split(u'\n');
                             }
                             MemoFrame->DetachLater();
                         },
                         html, rec->Memo.join(u'\n'));
}
