/*
 * Shows the chart as a movable, resizable and turnable picture on a page with an optional
 * background image, then saves, exports or prints that page. Draw holds the whole drawing in page
 * units, and PageScale alone converts between them and screen pixels, so the view divides mouse
 * points by it before calling the gesture methods. NowControl names the selected object and FDrag
 * the gesture in progress. Chart angles go through SetHouseAngle, which keeps the picture, the
 * label and the house record in step. InitHouseImage loads or resets the drawing, SetBackImage
 * lays out the page, and Close asks about saving before it lets the frame go.
 */
#include "screens/HouseDrawFrame.h"

#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/FateBase.h"
#include "engines/cmdj/FateCMDJ.h"
#include "engines/cmdj/FateCMDJRec.h"
#include "engines/fate/FateFate.h"
#include "engines/house/FateHouse.h"
#include "engines/house/FateHouseRec.h"
#include "foundation/Lang.h"
#include "foundation/VadError.h"
#include "foundation/Public.h"
#include "rules/FateFunc.h"
#include "screens/HouseMapFrame.h"
#include "screens/MpChartPage.h"
#include "ui/DialogHooks.h"
#include "ui/FuncPrint.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/PhotoEditFrame.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "rules/FateConsts.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QImageReader>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>
#include <QtGui/QWheelEvent>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <cmath>

// The page on the screen: paints it at the page's scale and turns mouse
// presses, drags and the wheel into the page's gestures.
class THouseDrawPageView : public QWidget {
public:
    // Without mouse tracking, move events arrive only while a button is held down.
    explicit THouseDrawPageView(THouseDrawFrame *Owner) : QWidget(Owner), F(Owner) { setMouseTracking(false); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.scale(F->PageScale, F->PageScale);
        F->PaintPage(p, true);
    }
    // Undoes the scale that paintEvent applies, so gestures work in the same units as the drawing.
    QPointF pagePoint(const QPointF &P) const { return P / F->PageScale; }
    void mousePressEvent(QMouseEvent *E) override
    {
        if (E->button() == Qt::LeftButton)
            F->MousePress(pagePoint(E->position()));
    }
    void mouseMoveEvent(QMouseEvent *E) override
    {
        if (E->buttons() & Qt::LeftButton)
            F->MouseMove(pagePoint(E->position()));
    }
    void mouseReleaseEvent(QMouseEvent *) override { F->MouseRelease(); }
    void mouseDoubleClickEvent(QMouseEvent *) override { F->FitPage(); }
    void wheelEvent(QWheelEvent *E) override
    {
        // One wheel notch is 120 units and gives 20 screen pixels. GrowObject expects page units,
        // so at scale 0.5 the object grows by 40; ZoomPage takes the pixels as they are.
        const double step = E->angleDelta().y() / 120.0 * 20;
        if (F->NowControl >= 0)
            F->GrowObject(step / F->PageScale);
        else
            F->ZoomPage(step);
    }

private:
    THouseDrawFrame *F;
};

namespace {

double DrawNorm(double A)
{
    // fmod keeps the sign of its argument, hence the correction: -30 becomes 330 and 725 becomes
    // 5. The result is at least 0, and 360 itself becomes 0.
    A = std::fmod(A, 360.0);
    return A < 0 ? A + 360.0 : A;
}

QPointF DrawCentre(const THouseDrawItem &I) { return QRectF(I.Position, I.Size).center(); }

// Page -> the item's own frame (origin at its centre, unturned).
QPointF DrawToLocal(const THouseDrawItem &I, const QPointF &P)
{
    // Moves the origin to the item's centre and undoes its turn, so hit tests and resizing can
    // treat the item as an upright rectangle. DrawToPage is the inverse.
    QTransform t;
    t.rotate(-I.RotationAngle);
    return t.map(P - DrawCentre(I));
}

QPointF DrawToPage(const THouseDrawItem &I, const QPointF &L)
{
    QTransform t;
    t.rotate(I.RotationAngle);
    return t.map(L) + DrawCentre(I);
}

// Handle H of a w x h item in its own frame: 0..7 from the top-left corner
// clockwise, 8 the turn handle above the top edge.
QPointF DrawHandleLocal(double W, double H, int Handle, double Grip)
{
    // Each pair gives the handle's side on both axes, with y pointing down. For a 200 x 100 item,
    // handle 2 is at (100, -50) and handle 4 at (100, 50). MouseMove uses tables in the same
    // order, so they must change together.
    static const double fx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static const double fy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    if (Handle == 8)
        return QPointF(0, -H / 2 - 2 * Grip);
    return QPointF(fx[Handle] * W / 2, fy[Handle] * H / 2);
}

void DrawItemPaint(QPainter &P, const THouseDrawItem &I)
{
    // The rectangle is centred on the origin, so after the translation the rotation turns the item
    // about its own centre.
    const QRectF r(-I.Size.width() / 2, -I.Size.height() / 2, I.Size.width(), I.Size.height());
    P.save();
    P.translate(DrawCentre(I));
    P.rotate(I.RotationAngle);
    P.setOpacity(I.Opacity);
    switch (I.Kind) {
    case THouseDrawKind::Image:
        if (!I.Picture.isNull()) {
            // Fit keeps the picture's proportions and centres it: 400 x 200 in a 100 x 100 item is
            // drawn 100 x 50. Otherwise the picture is stretched over the whole item.
            if (I.WrapMode == THouseDrawWrap::Fit) {
                QSizeF s = QSizeF(I.Picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
                P.drawImage(QRectF(QPointF(-s.width() / 2, -s.height() / 2), s), I.Picture);
            } else {
                P.drawImage(r, I.Picture);
            }
        }
        break;
    case THouseDrawKind::Rectangle:
        P.fillRect(r, QColor::fromRgba(I.FillColor));
        break;
    case THouseDrawKind::Ellipse:
        P.setPen(Qt::NoPen);
        P.setBrush(QColor::fromRgba(I.FillColor));
        P.drawEllipse(r);
        break;
    case THouseDrawKind::Text:
        P.setPen(QColor::fromRgba(I.FillColor));
        P.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, I.Text);
        break;
    }
    P.restore();
}

} // namespace

THouseDrawFrame::THouseDrawFrame() : TVadFrame(TFrameShowType::Margin, 320, 456)
{
    setObjectName(QStringLiteral("HouseDrawFrame"));
    auto *box = new QVBoxLayout(DialogPanel);
    box->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout();
    CancelButton = new QPushButton(QStringLiteral("←"), DialogPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CaptionLabel->setParent(DialogPanel);
    top->addWidget(CancelButton);
    top->addWidget(CaptionLabel, 1);
    const auto button = [this](QBoxLayout *Row, const char16_t *Text, const char *Name) {
        auto *b = new QPushButton(QString::fromUtf16(Text), DialogPanel);
        b->setObjectName(QLatin1String(Name));
        Row->addWidget(b);
        return b;
    };
    BackImageSB = button(top, u"底圖", "BackImageSB");
    FitSB = button(top, u"整頁", "FitSB");
    RestartSB = button(top, u"重新", "RestartSB");
    ShareSB = button(top, u"⇪", "ShareSB");
    ShareSB->setToolTip(Translate(QStringLiteral("SaveMp")) + u'/' + Translate(QStringLiteral("Print")));
    box->addLayout(top);
    // The page in a scroll box: a zoomed page pans.
    PageScroll = new QScrollArea(DialogPanel);
    PageScroll->setObjectName(QStringLiteral("PageScroll"));
    PageScroll->setFrameShape(QFrame::NoFrame);
    PageScroll->setWidgetResizable(false);
    // Created with this frame as parent so that it knows its owner; setWidget then moves it into
    // the scroll area, which takes ownership.
    PageView = new THouseDrawPageView(this);
    PageView->setObjectName(QStringLiteral("PageView"));
    PageScroll->setWidget(PageView);
    box->addWidget(PageScroll, 1);
    OpacityPanel = new QWidget(DialogPanel);
    auto *op = new QHBoxLayout(OpacityPanel);
    const auto slider = [this, op](const char16_t *Label, const char *Name) {
        op->addWidget(new QLabel(QString::fromUtf16(Label), OpacityPanel));
        auto *s = new QSlider(Qt::Horizontal, OpacityPanel);
        s->setObjectName(QLatin1String(Name));
        s->setRange(0, 100);
        s->setValue(100);
        op->addWidget(s, 1);
        return s;
    };
    // Both sliders are set to 100 while being created, before their handlers are connected, so
    // this does not touch the drawing.
    BackOpacityTB = slider(u"底圖：", "BackOpacityTB");
    HouseOpacityTB = slider(u"風水盤：", "HouseOpacityTB");
    OpacityPanel->hide();
    box->addWidget(OpacityPanel);
    auto *bottom = new QHBoxLayout();
    SeatSB = button(bottom, u"原位", "SeatSB");
    SouthSB = button(bottom, u"午子", "SouthSB");
    AngleText = new QLabel(QStringLiteral("▼360.00°▼"), DialogPanel);
    AngleText->setObjectName(QStringLiteral("AngleText"));
    bottom->addWidget(AngleText, 1);
    OpacitySB = button(bottom, u"透明", "OpacitySB");
    DecAngleSB = button(bottom, u"➖1°", "DecAngleSB");
    IncAngleSB = button(bottom, u"➕1°", "IncAngleSB");
    for (QPushButton *b : {DecAngleSB, IncAngleSB})
        b->setAutoRepeat(true);
    box->addLayout(bottom);

    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(FitSB, &QPushButton::clicked, this, [this] { FitPage(); });
    QObject::connect(ShareSB, &QPushButton::clicked, this, [this] { ShareMenuShow(); });
    // A house record goes back to the angle its engine reports; without a house engine, or for the
    // other record type, the chart returns to BaseAngle.
    QObject::connect(SeatSB, &QPushButton::clicked, this, [this] {
        SetHouseAngle(IsHouseRecord() && DidIriz1 && DidIriz1->VadHouse ? DidIriz1->VadHouse->GetAngle() : BaseAngle);
    });
    QObject::connect(SouthSB, &QPushButton::clicked, this, [this] { SetHouseAngle(180); });
    QObject::connect(DecAngleSB, &QPushButton::clicked, this, [this] { SetHouseAngle(NowAngle - 1); });
    QObject::connect(IncAngleSB, &QPushButton::clicked, this, [this] { SetHouseAngle(NowAngle + 1); });
    QObject::connect(OpacitySB, &QPushButton::clicked, this,
                     [this] { OpacityPanel->setVisible(OpacityPanel->isHidden()); });
    QObject::connect(HouseOpacityTB, &QSlider::valueChanged, this, [this](int V) {
        Draw.Chart.Opacity = V / 100.0;
        PageView->update();
    });
    // The background's opacity is not part of Draw: PaintPage reads the slider itself, so a
    // repaint is enough.
    QObject::connect(BackOpacityTB, &QSlider::valueChanged, this, [this] { PageView->update(); });
    QObject::connect(RestartSB, &QPushButton::clicked, this, [this] {
        const QString text = Translate(QStringLiteral("HouseRenew"));
        const bool ok = Confirm ? Confirm(text) : PlatformConfirm(this, text);
        if (ok)
            InitHouseImage(true);
    });
    QObject::connect(BackImageSB, &QPushButton::clicked, this, [this] { BackMenuShow(); });
    // Behind the page: only its pop-up is ever seen.
    SeatCB = new QComboBox(DialogPanel);
    SeatCB->setObjectName(QStringLiteral("SeatCB"));
    SeatCB->setGeometry(0, 0, 160, 24);
    SeatCB->lower();
    // activated is sent for a choice by the user, not for changes made in code, so refilling the
    // box does not start an action.
    QObject::connect(SeatCB, &QComboBox::activated, this, [this](int i) {
        if (i < 0)
            return;
        // The one box serves three lists, told apart by this property: 2 for the map entries, 1
        // for Seat24Str, 0 for STsStr. Whoever fills the box must set it too.
        const int kind = SeatCB->property("kind").toInt();
        if (kind == 2) {
            // Indexed by the row of the map list that BackMenuShow fills, so both must keep the
            // same order. The last two rows open the same mode.
            static const int modes[5] = {10, 11, 13, 14, 14};
            if (i < 5)
                MapShow(modes[i]);
            return;
        }
        SetHouseAngle(kind == 1 ? Seat24ToAngle(i) : STItemToAngle(i));
    });
    // A QLabel has no clicked signal, so eventFilter watches for the mouse release.
    AngleText->installEventFilter(this);
}

THouseDrawFrame::~THouseDrawFrame() = default;

QString THouseDrawFrame::TableName() const
{
    // The Qi Men page's round view belongs to its record; anything else to the house.
    return DidIriz1 && DidIriz1->NowDidIriz == 2 ? QStringLiteral("BirCMDJ") : QStringLiteral("BirHouse");
}

bool THouseDrawFrame::IsHouseRecord() const { return TableName() == QLatin1String("BirHouse"); }

qint64 THouseDrawFrame::RecordKey() const
{
    // Must choose the record by the same test as TableName, because key and table together locate
    // the stored drawing. -1 means there is no such record.
    if (DidIriz1 && DidIriz1->NowDidIriz == 2)
        return DidIriz1->VadCMDJ ? DidIriz1->VadCMDJ->MyCMDJ->Key : -1;
    if (!DidIriz1 || !DidIriz1->VadHouse)
        return -1;
    return DidIriz1->VadHouse->MyHouse->Key;
}

void THouseDrawFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1)
{
    ModalResult = mrNone;
    AttachToHost();
    if (!Caption.isEmpty())
        SetCaption(Caption);
    InstallKeys(DoClose1);
    FrameResize();
    // Set at every showing, so Close asks about saving even if nothing was touched, provided the
    // record database is in use.
    HouseDrawModify = true;
    InitHouseImage(false);
}

void THouseDrawFrame::InitHouseImage(bool Restart)
{
    // Cleared first, since the selection index and any drag refer to the drawing about to be
    // replaced.
    ReleaseSelection();
    std::unique_ptr<THouseDraw> stored;
    if (!Restart && DidIriz1 && DidIriz1->UseBirDB)
        stored = DidIriz1->DBToHouseDraw(RecordKey(), TableName(), QStringLiteral("bDraw"));
    // A page beyond the reader's limits counts as no drawing: blobs may come
    // from another user's import.
    const auto tooBig = [](const QSizeF &S) {
        // Written as a negated list of conditions so that a NaN size, for which every comparison
        // is false, is rejected as well.
        return !(S.width() > 0 && S.height() > 0 && S.width() <= HouseDrawMaxPageSide &&
                 S.height() <= HouseDrawMaxPageSide);
    };
    if (stored && (tooBig(stored->PageSize) ||
                   (!stored->Background.isNull() && tooBig(QSizeF(stored->Background.size())))))
        stored.reset();
    if (stored) {
        Draw = *stored;
    } else {
        Draw = THouseDraw();
        Draw.Chart.Name = QStringLiteral("HouseImage");
        HouseOpacityTB->setValue(100);
    }
    // The picture comes from HouseBitmap in both cases, so a stored drawing keeps its layout but
    // shows the current chart.
    Draw.Chart.Picture = HouseBitmap;
    Draw.Chart.WrapMode = isO ? THouseDrawWrap::Fit : THouseDrawWrap::Stretch;
    Draw.Chart.Opacity = std::clamp(Draw.Chart.Opacity, 0.0, 1.0);
    // If this moves the slider, its handler writes the rounded value back to the drawing: 0.456
    // gives 46 and then 0.46.
    HouseOpacityTB->setValue(int(std::lround(Draw.Chart.Opacity * 100)));
    // A stored drawing keeps its background and the chart's position and size; without one the
    // page becomes plain and the chart is placed afresh.
    SetBackImage(nullptr, !stored);
    // For a house record the angle in the record wins over the one in the drawing. The other
    // record type has its angle worked back from the picture's turn: with BaseAngle 90 and a turn
    // of 330, 90 + 360 - 330 gives 120. With no stored drawing, the seat button's action sets the
    // start angle.
    if (stored && IsHouseRecord())
        SetHouseAngle(std::fmod(double(DidIriz1->VadHouse->MyHouse->HouseAngle), 360.0));
    else if (stored)
        SetHouseAngle(BaseAngle + 360 - stored->Chart.RotationAngle);
    else
        SeatSB->click();
}

void THouseDrawFrame::SetBackImage(const QImage *Picture, bool Plain)
{
    // Plain clears the background, and a Picture replaces it. With neither, the present background
    // stays and just the page size, the minimum object size, the selection and the zoom are set
    // again.
    if (Plain) {
        Draw.Background = QImage();
        Draw.PageColor = HouseDrawPageColor;
    }
    if (Picture)
        Draw.Background = *Picture;
    Draw.PageSize = Draw.Background.isNull() ? QSizeF(HouseDrawPlainSize, HouseDrawPlainSize)
                                             : QSizeF(Draw.Background.size());
    const double side = std::min(Draw.PageSize.width(), Draw.PageSize.height());
    // An object cannot be made smaller than a fifth of the page's shorter side: 200 on a 1600 x
    // 1000 page.
    MinObjSize = int(std::lround(side / 5));
    ReleaseSelection();
    // A new or cleared background may change the page size, so the chart goes back to the top-left
    // corner at half the shorter side. Its angle is left alone.
    if (Plain || Picture) {
        Draw.Chart.Position = QPointF(0, 0);
        Draw.Chart.Size = QSizeF(side / 2, side / 2);
    }
    SelectObject(0);
    FitPage();
}

bool THouseDrawFrame::LoadBackImage(const QString &FileName)
{
    QFile file;
    QString why;
    if (!OpenPickedFile(FileName, file, why)) {
        if (!MessageBoxFrame)
            MessageBoxFrame = std::make_unique<TMessageBoxFrame>();
        MessageBoxFrame->ShowFrame(why, [](TVadFrame *S) { S->DetachLater(); }, 140);
        return false;
    }
    QImageReader reader(&file);
    // Applies the orientation stored in the file, so photographs appear upright.
    reader.setAutoTransform(true);
    // A picture beyond the page limit is refused like an unreadable one.
    const auto tooBig = [](const QSize &S) {
        // The product is formed in 64 bits, as two large int sides could overflow before the
        // comparison.
        return S.width() > HouseDrawMaxPageSide || S.height() > HouseDrawMaxPageSide ||
               qint64(S.width()) * S.height() > HouseDrawMaxPagePixels;
    };
    // Asks for the size before decoding, so that an oversized picture is refused without
    // allocating its pixels. Some formats give no size in advance, so the decoded image is tested
    // again below.
    const QSize size = reader.size();
    if (size.isValid() && tooBig(size)) {
        MessageBoxShow(QStringLiteral("Error"));
        return false;
    }
    const QImage img = reader.read();
    if (img.isNull() || tooBig(img.size())) {
        MessageBoxShow(QStringLiteral("Error"));
        return false;
    }
    // The editor receives a pointer to PhotoImage, so the picture must live in the member and not
    // in a local. True means that the editor was opened; the background is set when it closes.
    PhotoImage = img;
    PhotoEditShow();
    return true;
}

void THouseDrawFrame::FitPage()
{
    const QSizeF page = Draw.PageSize;
    const QSize room = PageScroll->viewport()->size();
    // Before the layout has given the viewport a size there is nothing to fit, and PageScale keeps
    // its last value.
    if (page.isEmpty() || room.isEmpty())
        return;
    // The smaller ratio makes the whole page visible. A 1000 x 500 page in an 800 x 600 window
    // gives min(1.2, 0.8) = 0.8 and is shown as 800 x 400.
    PageScale = std::min(room.height() / page.height(), room.width() / page.width());
    // The shown size in pixels is kept as the starting point for ZoomPage.
    LastWidth = page.width() * PageScale;
    LastHeight = page.height() * PageScale;
    SizePageView();
    PageScroll->horizontalScrollBar()->setValue(0);
    PageScroll->verticalScrollBar()->setValue(0);
}

void THouseDrawFrame::SizePageView()
{
    const QSize room = PageScroll->viewport()->size();
    // Rounded up so that a fractional last pixel of the page is not cut off.
    const QSize shown(int(std::ceil(Draw.PageSize.width() * PageScale)),
                      int(std::ceil(Draw.PageSize.height() * PageScale)));
    // The view is at least as large as the window, so a press beside a small page still reaches it
    // and can clear the selection.
    PageView->resize(shown.expandedTo(room));
    PageView->update();
}

void THouseDrawFrame::SetHouseAngle(double X)
{
    // With nothing selected, a turn selects the chart; another object that is already selected
    // stays so, although the chart is what turns.
    if (NowControl < 0)
        SelectObject(0);
    // The picture turns against the angle: raising X by 10 lowers RotationAngle by 10. With
    // BaseAngle 180 and X = 90, NowAngle is 90 and the turn is 360 - (90 - 180) = 450, normalised
    // to 90. At X = BaseAngle the picture is upright.
    NowAngle = DrawNorm(X + 360);
    Draw.Chart.RotationAngle = DrawNorm(360 - (X - BaseAngle));
    AngleText->setText(QString::asprintf("▼%0.2f°▼", NowAngle));
    // The engine's record follows every turn at once, so Save writes the current angle without
    // collecting it first.
    if (IsHouseRecord() && DidIriz1 && DidIriz1->VadHouse)
        DidIriz1->VadHouse->MyHouse->HouseAngle = float(NowAngle);
    PageView->update();
}

void THouseDrawFrame::Save()
{
    ReleaseSelection();
    TVadHouse &e = *DidIriz1->VadHouse;
    try {
        // The house record is written before its drawing, and RecordKey is read after that call.
        if (IsHouseRecord())
            DidIriz1->MyHouseToDB(*e.MyHouse, DidIriz1->VadFate->MyData->Key, false);
        DidIriz1->HouseDrawToDB(RecordKey(), TableName(), QStringLiteral("bDraw"), Draw);
    } catch (const EVadError &) {
        MessageBoxShow(QStringLiteral("DBSaveError"));
        return; // still changed: the page stays
    }
    DidIriz1->SysOp->LastBirModify = true;
    // Cleared only when both writes went through; Close tests it after Save to learn whether the
    // frame may go.
    HouseDrawModify = false;
}

void THouseDrawFrame::Close()
{
    ModalResult = mrCancel;
    if (HouseDrawModify && DidIriz1 && DidIriz1->UseBirDB) {
        // Cancel keeps the page open, yes saves first and stays open if that fails, and any other
        // answer closes without saving. The frame's ModalResult is mrCancel in every case.
        const int a = AskSaveHouse(AskSave);
        if (a == mrCancel)
            return;
        if (a == mrYes) {
            Save();
            if (HouseDrawModify)
                return;
        }
    }
    TVadFrame::Close();
}

bool THouseDrawFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == AngleText && Event->type() == QEvent::MouseButtonRelease) {
        // The menu opens from the event loop, after the handling of this mouse release has
        // finished.
        QTimer::singleShot(0, this, [this] { AngleMenuShow(); });
        return true;
    }
    return TVadFrame::eventFilter(Watched, Event);
}

void THouseDrawFrame::resizeEvent(QResizeEvent *Event)
{
    TVadFrame::resizeEvent(Event);
    // A resize fits the page again, which discards the user's zoom and scroll position.
    FitPage();
}

// ---- selection and gestures ----

THouseDrawItem *THouseDrawFrame::NowObject()
{
    // 0 is the chart and 1 to n are Items[0] to Items[n - 1]; other values mean no selection. The
    // pointer refers into Draw and becomes invalid if Items is resized or Draw's list is replaced.
    if (NowControl == 0)
        return &Draw.Chart;
    if (NowControl > 0 && NowControl <= int(Draw.Items.size()))
        return &Draw.Items[size_t(NowControl - 1)];
    return nullptr;
}

int THouseDrawFrame::ObjectAt(const QPointF &P) const
{
    const auto hit = [&P](const THouseDrawItem &I) {
        const QPointF l = DrawToLocal(I, P);
        return std::fabs(l.x()) <= I.Size.width() / 2 && std::fabs(l.y()) <= I.Size.height() / 2;
    };
    // Searches from the last item down to the chart, the reverse of the order in PaintPage, so
    // that the object on top is found first. The point is tested in each item's own frame, which
    // handles turned items.
    for (int i = int(Draw.Items.size()) - 1; i >= 0; --i)
        if (hit(Draw.Items[size_t(i)]))
            return i + 1;
    return hit(Draw.Chart) ? 0 : -1;
}

void THouseDrawFrame::SelectObject(int Index)
{
    // Releasing comes before the range check, so an invalid index leaves nothing selected instead
    // of the old object. It also ends a running drag.
    ReleaseSelection();
    if (Index < 0 || Index > int(Draw.Items.size()))
        return;
    NowControl = Index;
    PageView->update();
}

void THouseDrawFrame::ReleaseSelection()
{
    NowControl = -1;
    FDrag = -1;
    if (PageView)
        PageView->update();
}

// Gives 20 screen pixels in page units, so handles look the same size at every zoom: 40 units at
// scale 0.5. The lower bound avoids dividing by zero.
double THouseDrawFrame::GripSize() const { return 20 / std::max(PageScale, 1e-6); }

QPointF THouseDrawFrame::HandlePos(int H) const
{
    // The cast only lets this const method reuse NowObject; nothing is changed through the
    // pointer.
    const THouseDrawItem *I = const_cast<THouseDrawFrame *>(this)->NowObject();
    if (!I)
        return {};
    return DrawToPage(*I, DrawHandleLocal(I->Size.width(), I->Size.height(), H, GripSize()));
}

int THouseDrawFrame::HandleAt(const QPointF &P) const
{
    if (NowControl < 0)
        return -1;
    const double grip = GripSize();
    // Starts with the turn handle, so where grips overlap on a small object the higher number
    // wins.
    for (int h = 8; h >= 0; --h) {
        const QPointF d = P - HandlePos(h);
        if (std::fabs(d.x()) <= grip / 2 && std::fabs(d.y()) <= grip / 2)
            return h;
    }
    return -1;
}

void THouseDrawFrame::MousePress(const QPointF &P)
{
    FDrag = -1;
    // Handles are tried before objects, because they reach outside the selected item and may lie
    // over another one.
    const int h = HandleAt(P);
    if (h < 0) {
        const int o = ObjectAt(P);
        if (o < 0) {
            ReleaseSelection(); // a tap on the page
            return;
        }
        if (o != NowControl)
            SelectObject(o);
    }
    // 0 to 7 resize by that handle, 8 turns and 9 moves the object.
    FDrag = h >= 0 ? h : 9;
    FDragStart = P;
    // NowObject cannot be null here: a handle is found only on a selected object, and otherwise
    // ObjectAt has just supplied a valid index. The copy is the fixed starting state for
    // MouseMove.
    FDragItem = *NowObject();
}

void THouseDrawFrame::MouseMove(const QPointF &P)
{
    THouseDrawItem *I = FDrag >= 0 ? NowObject() : nullptr;
    if (!I)
        return;
    // Every move is worked out from the state at the press, not from the previous move, so
    // rounding and the minimum size do not build up during a drag.
    const THouseDrawItem &s = FDragItem;
    if (FDrag == 9) {
        I->Position = s.Position + (P - FDragStart);
    } else if (FDrag == 8) {
        const QPointF c = DrawCentre(s);
        // The turn is the change of direction as seen from the centre. With y pointing down, a
        // pull from straight above (-90 degrees) to the right (0) adds 90, which is clockwise as
        // in QPainter.
        const double a0 = std::atan2(FDragStart.y() - c.y(), FDragStart.x() - c.x());
        const double a1 = std::atan2(P.y() - c.y(), P.x() - c.x());
        const double turn = DrawNorm(s.RotationAngle + (a1 - a0) * 180 / M_PI);
        // The chart must turn through SetHouseAngle, or the label and the record would lag behind.
        // Putting BaseAngle + 360 - turn into its formula gives back exactly this turn.
        if (I == &Draw.Chart)
            SetHouseAngle(BaseAngle + 360 - turn);
        else
            I->RotationAngle = turn;
    } else {
        // Resize in the item's own frame; the opposite edges stay where they are.
        static const int fx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
        static const int fy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
        const QPointF l = DrawToLocal(s, P);
        const double min = MinObjSize;
        double left = -s.Size.width() / 2, right = s.Size.width() / 2;
        double top = -s.Size.height() / 2, bottom = s.Size.height() / 2;
        // Only the edges the handle belongs to move, and each stops at the minimum size before the
        // opposite edge, so an object cannot flip. With edges at -100 and 100 and a minimum of 50,
        // pulling the left edge to 90 stops at 50.
        if (fx[FDrag] < 0)
            left = std::min(l.x(), right - min);
        else if (fx[FDrag] > 0)
            right = std::max(l.x(), left + min);
        if (fy[FDrag] < 0)
            top = std::min(l.y(), bottom - min);
        else if (fy[FDrag] > 0)
            bottom = std::max(l.y(), top + min);
        QTransform t;
        t.rotate(s.RotationAngle);
        // The new centre is found in the item's frame and turned back to the page. Moving the
        // right edge from 100 to 160 shifts the centre by 30 along the item's own axis, which
        // keeps the opposite edge in place when the item is turned.
        const QPointF c = DrawCentre(s) + t.map(QPointF((left + right) / 2, (top + bottom) / 2));
        I->Size = QSizeF(right - left, bottom - top);
        I->Position = c - QPointF(I->Size.width() / 2, I->Size.height() / 2);
    }
    PageView->update();
}

void THouseDrawFrame::MouseRelease() { FDrag = -1; }

void THouseDrawFrame::GrowObject(double Delta)
{
    THouseDrawItem *I = NowObject();
    if (!I)
        return;
    // The centre is noted before the size changes and the position rebuilt from it, so the object
    // grows evenly on all sides. Both sides get the same Delta, so an item that is not square
    // changes its proportions.
    const QPointF c = DrawCentre(*I);
    const double min = MinObjSize;
    I->Size = QSizeF(std::max(min, I->Size.width() + Delta), std::max(min, I->Size.height() + Delta));
    I->Position = c - QPointF(I->Size.width() / 2, I->Size.height() / 2);
    PageView->update();
}

void THouseDrawFrame::ZoomPage(double Delta)
{
    const QSizeF page = Draw.PageSize;
    if (page.isEmpty())
        return;
    ReleaseSelection();
    // Zoomed about the page point at the centre of the window.
    const QSize room = PageScroll->viewport()->size();
    // The scroll offset plus half the window, divided by the old scale, is the page point now in
    // the middle. It has to be taken before PageScale changes.
    const QPointF centre = (QPointF(PageScroll->horizontalScrollBar()->value(), PageScroll->verticalScrollBar()->value()) +
                            QPointF(room.width(), room.height()) / 2) /
                           PageScale;
    // Delta is in screen pixels and neither side goes below 100. A square page of 1000 shown at
    // 500 becomes 520 after one notch, so the scale goes from 0.5 to 0.52.
    LastWidth = std::max(100.0, LastWidth + Delta);
    LastHeight = std::max(100.0, LastHeight + Delta);
    PageScale = std::min(LastHeight / page.height(), LastWidth / page.width());
    // The view is resized first because the scroll bars' ranges depend on it; values set earlier
    // would be cut to the old range.
    SizePageView();
    PageScroll->horizontalScrollBar()->setValue(int(centre.x() * PageScale - room.width() / 2.0));
    PageScroll->verticalScrollBar()->setValue(int(centre.y() * PageScale - room.height() / 2.0));
}

void THouseDrawFrame::PaintPage(QPainter &P, bool WithSelection)
{
    P.setRenderHint(QPainter::SmoothPixmapTransform);
    P.setRenderHint(QPainter::Antialiasing);
    const QRectF page(QPointF(0, 0), Draw.PageSize);
    if (Draw.Background.isNull()) {
        P.fillRect(page, QColor::fromRgba(Draw.PageColor));
    } else {
        // White goes under the picture, so lowering the background slider fades it towards white.
        P.fillRect(page, Qt::white);
        P.setOpacity(BackOpacityTB->value() / 100.0);
        P.drawImage(page, Draw.Background);
        // Set back to full, so the background slider does not carry over to what is drawn next.
        P.setOpacity(1);
    }
    // The chart lies below all items. ObjectAt relies on this order.
    DrawItemPaint(P, Draw.Chart);
    for (const THouseDrawItem &i : Draw.Items)
        DrawItemPaint(P, i);
    const THouseDrawItem *I = WithSelection ? NowObject() : nullptr;
    if (!I)
        return;
    // The selection frame with its eight handles and the turn handle.
    const double grip = GripSize();
    P.save();
    // Draws in the item's own frame, so the handles appear at the points DrawHandleLocal gives to
    // HandlePos for hit testing.
    P.translate(DrawCentre(*I));
    P.rotate(I->RotationAngle);
    const double w = I->Size.width(), h = I->Size.height();
    QPen pen(QColor(0, 120, 215));
    // A cosmetic pen keeps its width in screen pixels whatever the page scale.
    pen.setCosmetic(true);
    pen.setStyle(Qt::DashLine);
    P.setPen(pen);
    P.setBrush(Qt::NoBrush);
    P.drawRect(QRectF(-w / 2, -h / 2, w, h));
    P.drawLine(QPointF(0, -h / 2), DrawHandleLocal(w, h, 8, grip));
    pen.setStyle(Qt::SolidLine);
    P.setPen(pen);
    P.setOpacity(0.8);
    P.setBrush(Qt::white);
    for (int k = 0; k < 9; ++k) {
        const QPointF c = DrawHandleLocal(w, h, k, grip);
        const QRectF r(c.x() - grip / 2, c.y() - grip / 2, grip, grip);
        if (k == 8)
            P.drawEllipse(r);
        else
            P.drawRect(r);
    }
    P.restore();
}

// ---- save and print ----

void THouseDrawFrame::ShowMenu(QWidget *Sender, const QStringList &Entries, float Width,
                               const std::function<void(int Row)> &Chosen)
{
    TMenuFrame *m = ClearChartMenu(MenuFrame);
    m->ImageVisible(false);
    for (const QString &e : Entries)
        m->AddMenu(e);
    TSysOp *op = DidIriz1 ? DidIriz1->SysOp.get() : nullptr;
    const float fontScale = op ? op->FontScale : 1.0f;
    const QRectF des = MenuAnchor(this, Sender);
    m->ShowFrame(
        [this, Chosen](TVadFrame *S) {
            S->DetachLater();
            const int i = MenuFrame->MenuIndex;
            const QListWidgetItem *it = i >= 0 ? MenuFrame->MenuListView->item(i) : nullptr;
            // A disabled row is ignored. An index of -1, when nothing was chosen, is still passed
            // on, so each handler must act on known rows only.
            if (i >= 0 && !(it && (it->flags() & Qt::ItemIsEnabled)))
                return;
            // Run after the menu is gone: the entries open dialogs.
            QTimer::singleShot(0, this, [Chosen, i] { Chosen(i); });
        },
        des, Width * fontScale, op && op->FullScreen != 0, op ? op->StyleFile : QString());
}

void THouseDrawFrame::ShareMenuShow()
{
    ReleaseSelection();
    ShowMenu(ShareSB, {Translate(QStringLiteral("SaveMp")), Translate(QStringLiteral("Print"))}, 120,
             [this](int i) {
                 if (i == 0)
                     SaveMp();
                 else if (i == 1)
                     PrintMp();
             });
}

void THouseDrawFrame::BackMenuShow()
{
    // The camera entry is hidden on this platform.
    ShowMenu(BackImageSB, {Translate(QStringLiteral("mmMap")), Translate(QStringLiteral("mmPhoto"))}, 120,
             [this](int i) {
                 if (i == 0) {
                     if (!SeatCB)
                         return;
                     // Turns the shared box into the map list; its activated handler then reads
                     // the row as a map entry and not as a seat.
                     SeatCB->setProperty("kind", 2);
                     SeatCB->clear();
                     SeatCB->addItems({QStringLiteral("谷歌地圖"), QStringLiteral("百度地圖"), QStringLiteral("高德地圖"),
                                       QStringLiteral("系統地圖"), QStringLiteral("瀏覽器")});
                     // No row is preselected, so the popup opens without suggesting a map.
                     SeatCB->setCurrentIndex(-1);
                     SeatCB->move(BackImageSB->mapTo(DialogPanel, QPoint(0, BackImageSB->height())));
                     SeatCB->showPopup();
                 } else if (i == 1) {
                     // AskFile, when set, supplies the name in place of the dialog. The dialog
                     // offers every format Qt can read here and starts in SnapPath if that is a
                     // folder. An empty name means cancelled.
                     const QString name = AskFile ? AskFile() : [this] {
                         QStringList patterns;
                         for (const QByteArray &f : QImageReader::supportedImageFormats())
                             patterns << QStringLiteral("*.") + QString::fromLatin1(f);
                         const QString start = QFileInfo(SnapPath).isDir()
                                                   ? SnapPath
                                                   : FileDialogFolder(QStandardPaths::PicturesLocation);
                         return QFileDialog::getOpenFileName(this, QString(), start, patterns.join(u' '));
                     }();
                     if (!name.isEmpty())
                         LoadBackImage(name);
                 }
             });
}

void THouseDrawFrame::AngleMenuShow()
{
    QStringList entries;
    // The order of the keys fixes the row numbers tested below: the first two open a list, the
    // last two ask for a number.
    for (const char *k : {"mmInputST", "mmInputSeat24", "mmInputTowardAngle", "mmInputSeatAngle"})
        entries << Translate(QLatin1String(k));
    ShowMenu(AngleText, entries, 200, [this](int i) {
        if (i == 0 || i == 1)
            SeatCBShow(i == 1);
        else if (i == 2 || i == 3)
            InputAngle(i == 2);
    });
}

void THouseDrawFrame::SeatCBShow(bool Seat24)
{
    // Signals stay blocked while the entries and their kind are exchanged, so no listener sees a
    // row of one list with the kind of the other.
    SeatCB->blockSignals(true);
    SeatCB->clear();
    SeatCB->addItems(Seat24 ? Seat24Str.list() : STsStr.list());
    SeatCB->setProperty("kind", Seat24 ? 1 : 0);
    SeatCB->setCurrentIndex(-1);
    SeatCB->blockSignals(false);
    SeatCB->move(AngleText->mapTo(DialogPanel, QPoint(0, 0)));
    SeatCB->showPopup();
}

void THouseDrawFrame::InputAngle(bool Toward)
{
    double seat = 0;
    // When the question is cancelled the chart keeps its angle. For either entry the result is
    // taken as the seat angle, the form SetHouseAngle expects.
    if (AskSeatAngle(Toward, NowAngle, seat))
        SetHouseAngle(seat);
}

void THouseDrawFrame::MapShow(int MapMode)
{
    if (!DidIriz1)
        return;
    if (!HouseMapFrame)
        HouseMapFrame = std::make_unique<THouseMapFrame>();
    THouseMapFrame &f = *HouseMapFrame;
    // Zero stands for a coordinate that is not set; both must be non-zero for the record to have a
    // place of its own.
    double lon = 0, lat = 0;
    QString address;
    if (IsHouseRecord() && DidIriz1->VadHouse) {
        const TMyHouse &h = *DidIriz1->VadHouse->MyHouse;
        lon = h.Longitude, lat = h.Latitude, address = h.Address;
    } else if (DidIriz1->VadCMDJ) {
        const TMyCMDJ &q = *DidIriz1->VadCMDJ->MyCMDJ;
        lon = q.Longitude, lat = q.Latitude, address = q.Toponym;
    }
    // A record without a place gets the default centre, whatever the last one was.
    f.UserLL = lon != 0 && lat != 0;
    f.Longitude = f.UserLL ? lon : THouseMapFrame::DefLongitude;
    f.Latitude = f.UserLL ? lat : THouseMapFrame::DefLatitude;
    f.AddressEdit->setText(address);
    // The panel is hidden while the map is shown, and the callback shows it again before looking
    // at the result, so a cancel restores it too.
    DialogPanel->hide();
    f.ShowFrame(MapMode, [this](TVadFrame *S) {
        S->DetachLater();
        DialogPanel->show();
        // A capture is the background even when blank; the record keeps its place.
        if (S->ModalResult != mrOk || HouseMapFrame->MapBitmap.isNull())
            return;
        // The photo editor first; the chart turns to 180.
        SetMapPicture(HouseMapFrame->MapBitmap);
        HouseDrawModify = true;
    });
}

void THouseDrawFrame::SetMapPicture(const QImage &Capture)
{
    PhotoImage = Capture;
    PhotoEditShow();
    // The angle survives the editor's close, because SetBackImage resets the chart's place and
    // size but not its turn.
    SetHouseAngle(180);
}

void THouseDrawFrame::PhotoEditShow()
{
    if (!PhotoEditFrame)
        PhotoEditFrame = std::make_unique<TPhotoEditFrame>();
    // The editor works directly on this member, so PhotoImage must stay in place while the editor
    // is open.
    PhotoEditFrame->PhotoBitmap = &PhotoImage;
    DialogPanel->hide();
    PhotoEditFrame->ShowFrame(QString(), [this](TVadFrame *S) {
        S->DetachLater();
        DialogPanel->show();
        // The outcome is read from the picture itself, not from ModalResult: a null image leaves
        // the background as it was.
        if (!PhotoImage.isNull())
            SetBackImage(&PhotoImage, false);
    });
}

QImage THouseDrawFrame::PageBitmap()
{
    ReleaseSelection();
    // The bitmap has the size shown on the screen, so its resolution follows the zoom: a 1000 x
    // 600 page at 0.5 gives 500 x 300. At least one pixel each way keeps the image valid for
    // painting.
    const QSize size(std::max(1, int(std::ceil(Draw.PageSize.width() * PageScale))),
                     std::max(1, int(std::ceil(Draw.PageSize.height() * PageScale))));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is filled before anything is painted on it.
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(PageScale, PageScale);
    PaintPage(p, false);
    return img;
}

void THouseDrawFrame::SaveMp()
{
    SaveChartPicture(PageBitmap(), true, AskSaveFile, this, MessageBoxFrame);
}

void THouseDrawFrame::PrintMp()
{
    const QString text = Translate(QStringLiteral("PrintMpDlg"));
    // Confirm and SetupPrinter, when set, replace the question and the print dialog. A refusal at
    // either step ends without printing or a message.
    const bool ok = Confirm ? Confirm(text) : PlatformConfirm(this, text);
    if (!ok)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (SetupPrinter) {
        if (!SetupPrinter(printer))
            return;
    } else {
        QPrintDialog dlg(&printer, this);
        if (dlg.exec() != QDialog::Accepted)
            return;
    }
    AniIndicatorShow();
    const bool printed = PrintTo(printer);
    AniIndicatorHide();
    if (!printed)
        MessageBoxShow(QStringLiteral("Error"));
}

bool THouseDrawFrame::PrintTo(QPrinter &Printer)
{
    const QImage img = PageBitmap();
    QPainter p;
    // begin fails if the printer cannot be opened, and PrintMp then reports an error.
    if (!p.begin(&Printer))
        return false;
    const QRectF area = Printer.pageLayout().paintRectPixels(Printer.resolution());
    // Fills the printable area as far as the proportions allow: 500 x 300 in an area of 2000 x
    // 2000 prints as 2000 x 1200 from the top-left corner.
    const QSizeF s = QSizeF(img.size()).scaled(area.size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), s), img);
    return p.end();
}

void THouseDrawFrame::MessageBoxShow(const QString &Key)
{
    ShowChartMessage(MessageBoxFrame, Key);
}
