/*
 * Edits a place and its time zone directly in the TVadTimeZone lent by the caller. ShowFrame
 * remembers the location and zone ID, and OpToForm fills the fields from the lent object. The
 * network button and the time zone list work on that object while the dialog is open, whereas
 * typed fields reach it only through FormToOp on OK. Close puts the remembered values back unless
 * ModalResult is mrOk, so OkButtonAction has to set that first.
 */
#include "almanac/dates/LLFrame.h"
#include "almanac/dates/TimeZoneFrame.h"
#include "calendar/TimeZone.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/Toast.h"
#include "ui/UiSettings.h"
#include "ui/VirtualKeyboard.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <cmath>

namespace {
constexpr int kMargin = 10;

// HaveGoogle is loaded at each call rather than when the table is built, so a later change of the
// flag is seen.
TLLFrameNet programNet()
{
    return {[] { return IsOnline(); },
            [](TVadTimeZone &Z, const QString &A, TMapType M) { return ToponymToLL(Z, A, M); },
            [](TVadTimeZone &Z) { return LLToTimeZone(Z); }, [] { return HaveGoogle.load(); }};
}

// A number field reads 0 when it holds no number; numbers use the C locale.
int fieldInt(const QLineEdit *E)
{
    // Whole numbers only: "12" reads 12, while "12.5" fails to convert and reads 0.
    bool ok = false;
    const int v = E->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

double fieldReal(const QLineEdit *E)
{
    bool ok = false;
    const double v = E->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QLineEdit *numberEdit(QWidget *Parent, const char *Name, const char *Hint)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QLatin1String(Name));
    e->setPlaceholderText(QString::fromUtf8(Hint));
    e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    e->setAlignment(Qt::AlignRight);
    return e;
}
}

// The table is built on the first call and returned by reference, so a function replaced in it is
// used from the next click on.
TLLFrameNet &LLFrameNet()
{
    static TLLFrameNet net = programNet();
    return net;
}

void ResetLLFrameNet()
{
    LLFrameNet() = programNet();
}

TLLFrame::TLLFrame() : TVadToolFrame(TFrameShowType::RatioMax1, 320, 380)
{
    setObjectName(QStringLiteral("LLFrame"));
    DialogPanel->setFocusPolicy(Qt::StrongFocus);
    DialogPanel->setProperty("Tag", 101);
    LocationButton = new QPushButton(TopToolBar);
    LocationButton->setObjectName(QStringLiteral("LocationButton"));
    LocationButton->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    LocationButton->setFixedSize(48, 48);
    TopToolBarLayout->insertWidget(1, LocationButton);
    // A tap on a tool-bar button leaves the keys in the field; Tab reaches ✓ and ㄨ.
    LocationButton->setFocusPolicy(Qt::NoFocus);
    for (QPushButton *b : {OkButton, CancelButton})
        b->setFocusPolicy(Qt::TabFocus);

    // The switch and the place panel keep the dialog's margin (what the
    // dialog's height allows them: 10 around each).
    ClientBox->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    ClientBox->setSpacing(kMargin);
    UseTimeZoneChk = new QCheckBox(QStringLiteral("使用經緯度調整出生時間"), ClientLayout);
    UseTimeZoneChk->setObjectName(QStringLiteral("UseTimeZoneChk"));
    UseTimeZoneChk->setChecked(true);
    ClientBox->addWidget(UseTimeZoneChk);

    LLRectangle = new QFrame(ClientLayout);
    LLRectangle->setObjectName(QStringLiteral("LLRectangle"));
    LLRectangle->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(LLRectangle);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(new QLabel(QStringLiteral("地址："), LLRectangle), 0, 0);
    ToponymEdit = new QLineEdit(LLRectangle);
    ToponymEdit->setObjectName(QStringLiteral("ToponymEdit"));
    ToponymEdit->setPlaceholderText(QStringLiteral("請輸入地址"));
    grid->addWidget(ToponymEdit, 0, 1, 1, 7);
    NetTimeZoneButton = new QPushButton(QStringLiteral("由網路取得時區及經緯度"), LLRectangle);
    NetTimeZoneButton->setObjectName(QStringLiteral("NetTimeZoneButton"));
    grid->addWidget(NetTimeZoneButton, 1, 0, 1, 8);

    LongitudeEdit1 = numberEdit(LLRectangle, "LongitudeEdit1", "經度");
    LongitudeEdit2 = numberEdit(LLRectangle, "LongitudeEdit2", "經度（分）");
    LongitudeEdit3 = numberEdit(LLRectangle, "LongitudeEdit3", "經度（秒）");
    LongitudeCB = new QComboBox(LLRectangle);
    LongitudeCB->setObjectName(QStringLiteral("LongitudeCB"));
    // The order of the entries is part of the conversion: OpToForm and FormToOp take entry 1 as
    // east here, but as south in the latitude list.
    LongitudeCB->addItems({QStringLiteral("W西經"), QStringLiteral("E東經")});
    LatitudeEdit1 = numberEdit(LLRectangle, "LatitudeEdit1", "緯度");
    LatitudeEdit2 = numberEdit(LLRectangle, "LatitudeEdit2", "緯度（分）");
    LatitudeEdit3 = numberEdit(LLRectangle, "LatitudeEdit3", "緯度（秒）");
    LatitudeCB = new QComboBox(LLRectangle);
    LatitudeCB->setObjectName(QStringLiteral("LatitudeCB"));
    LatitudeCB->addItems({QStringLiteral("N北緯"), QStringLiteral("S南緯")});
    const QString marks[3] = {QStringLiteral("°"), QStringLiteral("′"), QStringLiteral("″")};
    QLineEdit *lon[3] = {LongitudeEdit1, LongitudeEdit2, LongitudeEdit3};
    QLineEdit *lat[3] = {LatitudeEdit1, LatitudeEdit2, LatitudeEdit3};
    // Each pass places a field in column 2i and its mark in the column after it. The last pass, i
    // = 2, uses columns 4 and 5, which leaves 6 and 7 for the direction lists.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(lon[i], 2, i * 2);
        grid->addWidget(new QLabel(marks[i], LLRectangle), 2, i * 2 + 1);
        grid->addWidget(lat[i], 3, i * 2);
        grid->addWidget(new QLabel(marks[i], LLRectangle), 3, i * 2 + 1);
    }
    grid->addWidget(LongitudeCB, 2, 6, 1, 2);
    grid->addWidget(LatitudeCB, 3, 6, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("時區："), LLRectangle), 4, 0);
    TimeZoneLabel = new QLabel(LLRectangle);
    TimeZoneLabel->setObjectName(QStringLiteral("TimeZoneLabel"));
    grid->addWidget(TimeZoneLabel, 4, 1, 1, 6);
    TimeZoneButton = new QPushButton(LLRectangle);
    TimeZoneButton->setObjectName(QStringLiteral("TimeZoneButton"));
    TimeZoneButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    grid->addWidget(TimeZoneButton, 4, 7);
    ClientBox->addWidget(LLRectangle);
    ClientBox->addStretch(1);

    QObject::connect(UseTimeZoneChk, &QCheckBox::toggled, this, [this] { UseTimeZoneChkChange(); });
    QObject::connect(TimeZoneButton, &QPushButton::clicked, this, [this] { TimeZoneButtonClick(); });
    QObject::connect(NetTimeZoneButton, &QPushButton::clicked, this, [this] { NetTimeZoneButtonClick(); });
    QObject::connect(LocationButton, &QPushButton::clicked, this, [this] { LocationButtonClick(); });
    // A tap beside the dialog takes the focus out of the field and leaves the dialog open.
    BackRectangle->OnClick = [this] { DialogPanel->setFocus(); };
    if (VadLang)
        VadLang->Translate(this);
    // Measured after the translation, which may change the texts the hint depends on. The two
    // margins are those above and below the panel.
    LLRectangleHeight = LLRectangle->sizeHint().height() + 2 * kMargin;
}

TLLFrame::~TLLFrame()
{
    // The list is made without a parent, so it is deleted here if it still exists.
    delete TimeZoneFrame;
}

void TLLFrame::ShowFrame(const QString &Caption1, const TNotify &DoClose1, TVadTimeZone *VadTimeZone1,
                         bool UseTimeZone1)
{
    AttachToHost();
    SetCaption(Caption1);
    InstallKeys(DoClose1);
    FrameResize();
    AniIndicatorHide();

    // The zone is borrowed, not copied, so it must outlive the showing. UseTimeZone1 says whether
    // the switch is offered; whether it is on comes from the check box itself.
    VadTimeZone_ = VadTimeZone1;
    UseTimeZone = UseTimeZone1;
    ModalResult = mrNone;
    // The state that Close returns to on cancel. It is taken before the network lookup or the time
    // zone list can touch the lent zone.
    if (VadTimeZone_) {
        FShownLocation.Assign(VadTimeZone_->Location());
        FShownID = VadTimeZone_->GetID();
    }
    UseTimeZoneChk->setVisible(UseTimeZone1);
    // With a tool bar of 48, a panel hint of 200 and a switch of 20, the height is 48 + 220 + 30 =
    // 298; without the switch it is 268.
    float h = float(TopToolBar->height() + LLRectangleHeight);
    if (UseTimeZone1)
        h += float(UseTimeZoneChk->sizeHint().height() + kMargin);
    FrameShowData.Height = h;
    DialogPanel->resize(DialogPanel->width(), int(h));
    // Without the switch the place panel is always shown, whatever an earlier
    // showing left it at.
    LLRectangle->setVisible(!UseTimeZone1 || UseTimeZoneChk->isChecked());
    // Called directly because toggled fires only when the check changes, and UseTimeZone must
    // follow the box even if it did not.
    UseTimeZoneChkChange();
    TimeZoneLabel->setStyleSheet(UiSettings.IsStyleLight ? QStringLiteral("color: #0000FF")
                                                         : QStringLiteral("color: #00FFFF"));
    // Run a second time because FrameShowData.Height has changed since the first call.
    FrameResize();
    if (FrameManager)
        FrameManager->InitNativeEdit(this);
    OpToForm();
    // The place's name when its panel is shown, else the switch that shows it.
    if (LLRectangle->isVisibleTo(this))
        ToponymEdit->setFocus();
    else
        UseTimeZoneChk->setFocus();
}

// Without a lent zone the fields keep whatever they held.
void TLLFrame::OpToForm()
{
    if (!VadTimeZone_)
        return;
    const TVadLocation &loc = VadTimeZone_->Location();
    ToponymEdit->setText(loc.Toponym());
    // The shortest text that reads back as the same double, so showing the seconds and reading
    // them again loses nothing.
    const auto seconds = [](double S) { return QString::number(S, 'g', QLocale::FloatingPointShortest); };
    LongitudeEdit1->setText(QString::number(loc.Longitude().Degrees()));
    LongitudeEdit2->setText(QString::number(loc.Longitude().Minutes()));
    LongitudeEdit3->setText(seconds(loc.Longitude().Seconds()));
    LongitudeCB->setCurrentIndex(loc.Longitude().GetDir() ? 1 : 0);
    LatitudeEdit1->setText(QString::number(loc.Latitude().Degrees()));
    LatitudeEdit2->setText(QString::number(loc.Latitude().Minutes()));
    LatitudeEdit3->setText(seconds(loc.Latitude().Seconds()));
    LatitudeCB->setCurrentIndex(loc.Latitude().GetDir() ? 1 : 0);
    TimeZoneLabel->setText(VadTimeZone_->GetID());
}

void TLLFrame::FormToOp()
{
    if (!VadTimeZone_)
        return;
    TVadLocation &loc = VadTimeZone_->Location();
    loc.SetToponym(ToponymEdit->text());
    // The whole angle at once, so that the class folds the value the fields mean
    // rather than each part on its own.
    const auto angle = [](const QLineEdit *D, const QLineEdit *M, const QLineEdit *S, bool Negative) {
        // Signs typed into the fields are dropped; only the direction list decides the sign. For
        // example, 121° 30′ 36″ gives 121 + 0.5 + 0.01 = 121.51, and 10° 90′ gives 11.5.
        const double v = std::abs(double(fieldInt(D))) + std::abs(double(fieldInt(M))) / 60
                         + std::abs(fieldReal(S)) / 3600;
        return Negative ? -v : v;
    };
    // West and south are negative. The two tests differ because east is entry 1 of its list while
    // north is entry 0.
    loc.Longitude().SetValue(angle(LongitudeEdit1, LongitudeEdit2, LongitudeEdit3, LongitudeCB->currentIndex() != 1));
    loc.Latitude().SetValue(angle(LatitudeEdit1, LatitudeEdit2, LatitudeEdit3, LatitudeCB->currentIndex() == 1));
    VadTimeZone_->SetID(TimeZoneLabel->text());
}

void TLLFrame::OkButtonAction()
{
    FormToOp();
    ModalResult = mrOk;
    Close();
}

void TLLFrame::Close()
{
    // Undoes what the lookup or the list wrote into the lent zone. This comes before the base
    // Close, so that the caller's DoClose already sees the restored values.
    if (ModalResult != mrOk && VadTimeZone_) {
        VadTimeZone_->Location().Assign(FShownLocation);
        VadTimeZone_->SetID(FShownID);
    }
    AniIndicatorHide();
    DialogPanel->setFocus();
    TVadToolFrame::Close();
}

void TLLFrame::UseTimeZoneChkChange()
{
    // isVisibleTo looks at the switch's own state, so it also works before the dialog is on
    // screen. With the switch hidden, the panel stays as ShowFrame set it.
    if (!UseTimeZoneChk->isVisibleTo(this))
        return;
    LLRectangle->setVisible(UseTimeZoneChk->isChecked());
    UseTimeZone = UseTimeZoneChk->isChecked();
}

// The list is made on the first click and works on the same lent zone. This dialog's panel is
// hidden meanwhile, and TimeZoneFrameClose shows it again.
void TLLFrame::TimeZoneButtonClick()
{
    if (!TimeZoneFrame)
        TimeZoneFrame = new TTimeZoneFrame;
    TimeZoneFrame->ShowFrame(QString(), [this](TVadFrame *S) { TimeZoneFrameClose(S); }, VadTimeZone_);
    DialogPanel->hide();
}

void TLLFrame::TimeZoneFrameClose(TVadFrame *Sender)
{
    DialogPanel->show();
    // Only the label is refreshed. A full OpToForm would overwrite an address or coordinates typed
    // but not yet accepted with OK.
    if (Sender->ModalResult == mrOk && VadTimeZone_)
        TimeZoneLabel->setText(VadTimeZone_->GetID());
    // The list goes away after this call has returned.
    TimeZoneFrame->DetachLater([this] {
        // Otherwise the detached list is kept, and the next click shows it again.
        if (NowFrameFree)
            freeTimeZoneFrame();
    });
}

void TLLFrame::freeTimeZoneFrame()
{
    // The pointer is cleared first, so that the next click makes a new list and the destructor
    // doesn't delete this one a second time.
    TTimeZoneFrame *f = TimeZoneFrame;
    TimeZoneFrame = nullptr;
    if (f)
        f->deleteLater();
}

void TLLFrame::NetTimeZoneButtonClick()
{
    TLLFrameNet &net = LLFrameNet();
    // An unset IsOnline counts as offline. The checks run before any lookup, so an offline state
    // or an empty address leaves the zone untouched.
    if (!net.IsOnline || !net.IsOnline()) {
        VadToast(OfflineText(), ToastNoteColor);
        return;
    }
    if (!VadTimeZone_)
        return;
    const QString name = ToponymEdit->text().trimmed();
    if (name.isEmpty()) {
        VadToast(Translate(QStringLiteral("InputToponym")), ToastNoteColor);
        return;
    }
    if (net.ToponymToLL)
        net.ToponymToLL(*VadTimeZone_, name, TMapType::Google);
    // The time zone is looked up from the location the zone holds at this point, so the address
    // lookup has to come first. Without HaveGoogle this step and its message are skipped.
    if (net.HaveGoogle && net.HaveGoogle()) {
        const bool found = net.LLToTimeZone && net.LLToTimeZone(*VadTimeZone_);
        VadToast(Translate(found ? QStringLiteral("TimeZoneFound") : QStringLiteral("TimeZoneNotFound")),
                 ToastNoteColor);
    }
    // Every field is filled again from the zone, so coordinates typed by hand give way to the
    // zone's own.
    OpToForm();
}

void TLLFrame::LocationButtonClick()
{
    TLLFrameNet &net = LLFrameNet();
    if (!net.IsOnline || !net.IsOnline())
        VadToast(OfflineText(), ToastNoteColor);
}

void TLLFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    if (Key == vkAlt) {
        Key = 0;
    } else if (Key == vkEscape || Key == vkBack) {
        // The focus goes to the panel in either case. While the keyboard is showing, the method
        // stops there and leaves Key as it was; otherwise Key becomes 0 and the dialog is
        // cancelled.
        DialogPanel->setFocus();
        if (VKHandler && VKHandler->IsKeyboardShow)
            return;
        Key = 0;
        CancelButtonClick();
    }
}
