/*
 * Edits one house record on MyHouseTemp, which the caller fills before ShowFrame and takes back
 * after OK. Item and telephone stay in their edit fields until FormToOp, while the address and the
 * occupants are written to the record as soon as their own dialogs end with OK. The occupant
 * editor, the delete question and the place picker are created on first use, kept for reuse, and
 * report through callbacks that capture this frame. Rows of the list and entries of MyDataList
 * share the same index, so a change to the list must be followed by ShowBirList.
 */
#include "screens/HouseDataFrame.h"

#include "almanac/dates/LLFrame.h"
#include "calendar/Date.h"
#include "calendar/Location.h"
#include "calendar/TimeZone.h"
#include "engines/FateBase.h"
#include "engines/house/FateHouseRec.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "screens/HouseBirFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <utility>

THouseDataFrame::THouseDataFrame() : TVadFrame(TFrameShowType::RatioMax1, 320, 480)
{
    setObjectName(QStringLiteral("HouseDataFrame"));
    MyHouseTemp = std::make_unique<TMyHouse>();
    VadTimeZone1 = std::make_unique<TVadTimeZone>();
    auto *box = new QVBoxLayout(DialogPanel);
    auto *top = new QHBoxLayout();
    CancelButton = new QPushButton(QStringLiteral("取消"), DialogPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    OkButton = new QPushButton(QStringLiteral("確定"), DialogPanel);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CaptionLabel->setParent(DialogPanel);
    top->addWidget(CancelButton);
    top->addWidget(CaptionLabel, 1);
    top->addWidget(OkButton);
    box->addLayout(top);
    // Returns the row along with the edit field, so the address row can take its extra button.
    const auto field = [this, box](const char16_t *Label, const char *Name) {
        auto *row = new QHBoxLayout();
        row->addWidget(new QLabel(QString::fromUtf16(Label), DialogPanel));
        auto *e = new QLineEdit(DialogPanel);
        e->setObjectName(QLatin1String(Name));
        row->addWidget(e, 1);
        box->addLayout(row);
        return std::pair{e, row};
    };
    ItemEdit = field(u"項目", "ItemEdit").first;
    TelEdit = field(u"電話", "TelEdit").first;
    auto [address, addressRow] = field(u"地址", "AddressEdit");
    AddressEdit = address;
    // The address is picked, not typed: the field is read-only and eventFilter turns a click on it
    // into AddressClick.
    AddressEdit->setReadOnly(true);
    AddressEdit->installEventFilter(this);
    AddressSB = new QPushButton(QStringLiteral("⌖"), DialogPanel);
    AddressSB->setObjectName(QStringLiteral("AddressSB"));
    AddressSB->setFocusPolicy(Qt::NoFocus);
    addressRow->addWidget(AddressSB);
    LLLabel = new QLabel(DialogPanel);
    LLLabel->setObjectName(QStringLiteral("LLLabel"));
    LLLabel->setStyleSheet(QStringLiteral("color: #0000FF"));
    box->addWidget(LLLabel);
    auto *listHead = new QHBoxLayout();
    listHead->addWidget(new QLabel(QStringLiteral("人員"), DialogPanel), 1);
    // Holds the addresses of the member pointers, so the loop below can create each button and
    // store it in its member.
    const struct {
        QPushButton **B;
        const char *Name;
        const char16_t *Text;
    } buttons[] = {{&AddSB, "AddSB", u"加"}, {&DelSB, "DelSB", u"刪"}, {&EditSB, "EditSB", u"改"},
                   {&UpSB, "UpSB", u"▲"},   {&DownSB, "DownSB", u"▼"}};
    for (const auto &b : buttons) {
        *b.B = new QPushButton(QString::fromUtf16(b.Text), DialogPanel);
        (*b.B)->setObjectName(QLatin1String(b.Name));
        listHead->addWidget(*b.B);
    }
    box->addLayout(listHead);
    BirListView = new QListWidget(DialogPanel);
    BirListView->setObjectName(QStringLiteral("BirListView"));
    box->addWidget(BirListView, 1);
    // Without focus of their own, the buttons leave it in the edit field when clicked.
    OkButton->setFocusPolicy(Qt::NoFocus);
    CancelButton->setFocusPolicy(Qt::NoFocus);

    // FormToOp has to come first, because the owner reads MyHouseTemp once the frame reports its
    // close.
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] {
        FormToOp();
        OkButtonClick();
    });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(AddSB, &QPushButton::clicked, this, [this] { AddSBClick(); });
    QObject::connect(EditSB, &QPushButton::clicked, this, [this] { EditSBClick(); });
    QObject::connect(DelSB, &QPushButton::clicked, this, [this] { DelSBClick(); });
    QObject::connect(UpSB, &QPushButton::clicked, this, [this] { MoveSBClick(-1); });
    QObject::connect(DownSB, &QPushButton::clicked, this, [this] { MoveSBClick(1); });
    QObject::connect(AddressSB, &QPushButton::clicked, this, [this] { AddressClick(); });
    QObject::connect(BirListView, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
}

THouseDataFrame::~THouseDataFrame()
{
    // The child frames hold callbacks that capture this, and LLFrame was given a pointer to
    // VadTimeZone1. They go first, while the records and controls they refer to still exist.
    HouseBirFrame.reset();
    MessageDlgFrame.reset();
    LLFrame.reset();
}

void THouseDataFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    FrameResize();
    OpToForm();
    ItemEdit->setFocus();
}

QString THouseDataFrame::PlaceLine() const
{
    // Reads the record, not VadTimeZone1, so a newly picked place shows only after
    // LoadFromVadTimeZone.
    return TLongitude(MyHouseTemp->Longitude).GetDisplayAngle() + QStringLiteral(" , ") +
           TLatitude(MyHouseTemp->Latitude).GetDisplayAngle();
}

void THouseDataFrame::OpToForm()
{
    MyHouseTemp->SaveToVadTimeZone(*VadTimeZone1);
    ItemEdit->setText(MyHouseTemp->ItemText);
    TelEdit->setText(MyHouseTemp->Tel);
    AddressEdit->setText(MyHouseTemp->Address);
    LLLabel->setText(PlaceLine());
    ShowBirList(-1);
}

void THouseDataFrame::FormToOp()
{
    // The address is not collected here: its field is read-only and AddressClick has already
    // stored it in the record.
    MyHouseTemp->ItemText = ItemEdit->text();
    MyHouseTemp->Tel = TelEdit->text();
    LLLabel->setText(PlaceLine());
}

void THouseDataFrame::ShowBirList(int Select)
{
    // Rows are added in the order of MyDataList, which lets the click handlers use the row number
    // as the list index. Select -1 leaves no row chosen.
    BirListView->clear();
    for (const auto &d : MyHouseTemp->MyDataList)
        new QListWidgetItem((d->Sex != 0 ? QStringLiteral("♂ ") : QStringLiteral("♀ ")) + d->NameSrc + u'\n' +
                                THouseBirFrame::OccupantLine(*d),
                            BirListView);
    BirListView->setCurrentRow(Select);
    // Called directly as well, because currentRowChanged is not sent when the row stays the same,
    // for example -1 before and after.
    UpdateButtons();
}

void THouseDataFrame::UpdateButtons()
{
    // With no row selected all four buttons are off. With three people and row 0 selected, Up is
    // off and Down is on; with row 2 it is the other way round.
    const int i = BirListView->currentRow(), n = BirListView->count();
    const bool sel = i >= 0 && i < n;
    EditSB->setEnabled(sel);
    DelSB->setEnabled(sel);
    UpSB->setEnabled(sel && i > 0);
    DownSB->setEnabled(sel && i < n - 1);
}

void THouseDataFrame::AddSBClick()
{
    // -1 tells HouseBirFrameClose to append a new person instead of replacing one.
    HouseBirIndex = -1;
    if (!HouseBirFrame)
        HouseBirFrame = std::make_unique<THouseBirFrame>();
    // The editor is reused, so its record is initialised here or the previous person's data would
    // appear.
    HouseBirFrame->MyDataTemp->Init();
    HouseBirFrame->ShowFrame(Translate(QStringLiteral("HouseBir")), [this](TVadFrame *) { HouseBirFrameClose(); });
}

void THouseDataFrame::EditSBClick()
{
    const int i = BirListView->currentRow();
    if (i < 0 || i >= int(MyHouseTemp->MyDataList.size()))
        return;
    HouseBirIndex = i;
    if (!HouseBirFrame)
        HouseBirFrame = std::make_unique<THouseBirFrame>();
    // The editor works on a copy; the list entry changes only in HouseBirFrameClose, after OK.
    HouseBirFrame->MyDataTemp->Assign(*MyHouseTemp->MyDataList[size_t(i)]);
    HouseBirFrame->ShowFrame(Translate(QStringLiteral("HouseBir")), [this](TVadFrame *) { HouseBirFrameClose(); });
}

void THouseDataFrame::HouseBirFrameClose()
{
    // The frame is detached but not destroyed here, so its ModalResult and MyDataTemp can still be
    // read below.
    HouseBirFrame->DetachLater();
    if (HouseBirFrame->ModalResult != mrOk)
        return;
    auto &list = MyHouseTemp->MyDataList;
    // An index that no longer fits the list is treated like -1, so the edited person is appended
    // and not lost.
    if (HouseBirIndex < 0 || HouseBirIndex >= int(list.size())) {
        auto d = std::make_unique<TMyData>();
        d->Assign(*HouseBirFrame->MyDataTemp);
        list.push_back(std::move(d));
    } else {
        list[size_t(HouseBirIndex)]->Assign(*HouseBirFrame->MyDataTemp);
    }
    // Runs before the list is redrawn, as the birth data may have changed and OccupantLine prints
    // the stored Tag without working it out.
    MyHouseTemp->AccHouseBirDivin();
    ShowBirList(-1);
}

void THouseDataFrame::DelSBClick()
{
    const int i = BirListView->currentRow();
    if (i < 0 || i >= int(MyHouseTemp->MyDataList.size()))
        return;
    if (!MessageDlgFrame)
        MessageDlgFrame = std::make_unique<TMessageDlgFrame>();
    const QString text = VadFormat(Translate(QStringLiteral("DBDelDlg")), {MyHouseTemp->MyDataList[size_t(i)]->NameSrc});
    MessageDlgFrame->ShowFrame(
        text,
        [this, i](TVadFrame *S) {
            S->DetachLater();
            auto &list = MyHouseTemp->MyDataList;
            // The index was captured when the question was opened, so it is checked against the
            // list again before erasing.
            if (S->ModalResult != mrOk || i >= int(list.size()))
                return;
            list.erase(list.begin() + i);
            ShowBirList(-1);
        },
        TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel);
}

void THouseDataFrame::MoveSBClick(int Delta)
{
    auto &list = MyHouseTemp->MyDataList;
    // Delta is -1 for up and 1 for down. Row 2 moved up gives j = 1; row 0 moved up gives -1 and
    // nothing happens.
    const int i = BirListView->currentRow(), j = i + Delta;
    if (i < 0 || j < 0 || i >= int(list.size()) || j >= int(list.size()))
        return;
    std::swap(list[size_t(i)], list[size_t(j)]);
    // The selection follows the moved person, so repeated clicks keep moving the same one.
    ShowBirList(j);
}

void THouseDataFrame::AddressClick()
{
    // Refreshed before each opening, so the picker starts from the record's place even if an
    // earlier, cancelled visit altered VadTimeZone1.
    MyHouseTemp->SaveToVadTimeZone(*VadTimeZone1);
    if (!LLFrame)
        LLFrame = std::make_unique<TLLFrame>();
    LLFrame->ShowFrame(
        Translate(QStringLiteral("InputAddress")),
        [this](TVadFrame *S) {
            S->DetachLater();
            if (S->ModalResult != mrOk)
                return;
            MyHouseTemp->LoadFromVadTimeZone(*VadTimeZone1);
            // The picked place name replaces the address. It must follow the load, which brings
            // the place from the zone object into the record.
            MyHouseTemp->Address = MyHouseTemp->Toponym;
            AddressEdit->setText(MyHouseTemp->Address);
            // Called for its refresh of the coordinate label; it also stores the item and
            // telephone typed so far.
            FormToOp();
        },
        VadTimeZone1.get(), false);
}

bool THouseDataFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The release is consumed here, so the edit field does not handle it too.
    if (Watched == AddressEdit && Event->type() == QEvent::MouseButtonRelease) {
        AddressClick();
        return true;
    }
    return TVadFrame::eventFilter(Watched, Event);
}
