#include "ui/Frame.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/StylesHelper.h"
#include "ui/VirtualKeyboard.h"
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Rows of combo boxes and list widgets are no properties: the language object
// converts them through this hook, then their properties as any other's.
[[maybe_unused]] const bool widgetRowsTranslate = [] {
    TVadLang::RegisterTranslateHook([](QObject *Comp, const std::function<QString(const QString &)> &Convert) {
        if (auto *c = qobject_cast<QComboBox *>(Comp)) {
            for (int i = 0; i < c->count(); ++i)
                c->setItemText(i, Convert(c->itemText(i)));
        } else if (auto *l = qobject_cast<QListWidget *>(Comp)) {
            for (int i = 0; i < l->count(); ++i)
                l->item(i)->setText(Convert(l->item(i)->text()));
        }
        return false;
    });
    return true;
}();
std::unique_ptr<TFrameManager> gFrameManager = std::make_unique<TFrameManager>();

// Runs On ahead of each event of what it watches.
class TFrameEventTap : public QObject {
public:
    using TOn = std::function<void(QObject *Watched, const QEvent *E)>;
    TFrameEventTap(QObject *Parent, TOn On) : QObject(Parent), FOn(std::move(On)) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *E) override
    {
        FOn(Watched, E);
        return false;
    }

private:
    TOn FOn;
};

bool isKeyEvent(const QEvent *E)
{
    return E->type() == QEvent::KeyPress || E->type() == QEvent::KeyRelease;
}

bool isPressEvent(const QEvent *E)
{
    return isKeyEvent(E) || E->type() == QEvent::MouseButtonPress || E->type() == QEvent::MouseButtonRelease;
}

// Whether W, Frame or a control of it, can no longer take keys: hidden
// (the frame or the control, whether the window is shown or not) or disabled.
bool wentFrom(const QWidget *Frame, const QWidget *W)
{
    return Frame->isHidden() || !W->isEnabled() || (W != Frame && !W->isVisibleTo(Frame));
}

// W's rectangle in Frame.
QRect placeIn(const QWidget *Frame, const QWidget *W)
{
    return QRect(W->mapTo(Frame, QPoint()), W->size());
}
}
TFrameManager *FrameManager = gFrameManager.get();

TFrameManager::~TFrameManager()
{
    qDeleteAll(FrameList);
    FrameManager = nullptr;
}

TFrameShowData TFrameShowData::Create(TFrameShowType FrameShowType, float Width1, float Height1, float MarginScale1)
{
    TFrameShowData d;
    d.ShowType = FrameShowType;
    d.Width = Width1;
    d.Height = Height1;
    d.SetMargin(MarginScale1);
    return d;
}

void TFrameShowData::SetMargin(float MarginScale1)
{
    MarginScale = MarginScale1;
    Margin = std::min(Width, Height) * MarginScale;
}

TPanelAlign PanelAlign(const QWidget *Panel)
{
    const QVariant v = Panel->property("Align");
    return v.isValid() ? TPanelAlign(v.toInt()) : TPanelAlign::Center;
}

void SetPanelAlign(QWidget *Panel, TPanelAlign Align)
{
    Panel->setProperty("Align", int(Align));
    RealignPanel(Panel);
}

void RealignPanel(QWidget *Panel)
{
    QWidget *p = Panel->parentWidget();
    if (!p)
        return;
    const QVariant mv = Panel->property("AlignMargin");
    const int m = mv.isValid() ? mv.toInt() : 0;
    switch (PanelAlign(Panel)) {
    case TPanelAlign::None:
        break;
    case TPanelAlign::Top:
        Panel->setGeometry(0, 0, p->width(), Panel->height());
        break;
    case TPanelAlign::Center:
        Panel->move((p->width() - Panel->width()) / 2, (p->height() - Panel->height()) / 2);
        break;
    case TPanelAlign::Client:
        Panel->setGeometry(p->rect().adjusted(m, m, -m, -m));
        break;
    }
}

bool FrameSizeRect(const QSizeF &FrameSize, const QSizeF &PanelSize, const TFrameShowData &Data, QRectF &R)
{
    const double fw = FrameSize.width(), fh = FrameSize.height();
    switch (Data.ShowType) {
    case TFrameShowType::None:
    case TFrameShowType::FixSize:
        return false;
    case TFrameShowType::Margin:
        R = QRectF(Data.Margin, Data.Margin, fw - 2 * Data.Margin, fh - 2 * Data.Margin);
        return true;
    case TFrameShowType::Ratio:
    case TFrameShowType::RatioMax1:
        break;
    }
    if (Data.Width <= 0 || Data.Height <= 0)
        return false;
    double s = 1;
    if (Data.ShowType == TFrameShowType::RatioMax1) {
        s = fw / Data.Width;
        if (s > 1.2) {
            const double frac = GlobelFontScale - std::trunc(GlobelFontScale);
            s = (frac + 0.1) * 10 * 0.18 * s + 1;
        } else {
            s = 1;
        }
    }
    const double w = Data.Width * s, h = Data.Height * s;
    const double kx = fw / w, ky = fh / h;
    QRectF r;
    if (kx > ky)
        r = QRectF((fw - w * ky) / 2, 0, w * ky, fh);
    else
        r = QRectF(0, (fh - h * kx) / 2, fw, h * kx);
    if (Data.ShowType == TFrameShowType::RatioMax1) {
        if (r.width() > w)
            r = QRectF((fw - w) / 2, r.top(), w, r.height());
        if (r.height() > h)
            r = QRectF(r.left(), (fh - h) / 2, r.width(), h);
    }
    const double m = Data.Margin;
    R = QRectF(r.center().x() - (r.width() - 2 * m) / 2, r.center().y() - (r.height() - 2 * m) / 2,
               r.width() - 2 * m, r.height() - 2 * m);
    Q_UNUSED(PanelSize);
    return true;
}

void SetFrameSize(QWidget *Frame, QWidget *DialogPanel, const TFrameShowData &FrameShowData)
{
    if (!Frame || !DialogPanel)
        return;
    QRectF r;
    if (FrameSizeRect(Frame->size(), DialogPanel->size(), FrameShowData, r)) {
        if (FrameShowData.ShowType == TFrameShowType::Margin) {
            DialogPanel->setProperty("AlignMargin", int(std::lround(FrameShowData.Margin)));
            DialogPanel->setProperty("Align", int(TPanelAlign::Client));
        } else if (PanelAlign(DialogPanel) == TPanelAlign::Client) {
            DialogPanel->setProperty("Align", int(TPanelAlign::Center));
        }
        // Sub-pixel sizes are kept as a property for callers that need them.
        DialogPanel->setProperty("SizeF", r.size());
        DialogPanel->resize(int(std::lround(r.width())), int(std::lround(r.height())));
    }
    RealignPanel(DialogPanel);
}

TBackRectangle::TBackRectangle(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("BackRectangle"));
}

void TBackRectangle::paintEvent(QPaintEvent *)
{
    if (!Dim)
        return;
    QPainter p(this);
    p.setOpacity(0.6);
    p.fillRect(rect(), Qt::black);
}

void TBackRectangle::mousePressEvent(QMouseEvent *E)
{
    FPressed = E->button() == Qt::LeftButton;
}

void TBackRectangle::mouseReleaseEvent(QMouseEvent *E)
{
    const bool tap = FPressed && rect().contains(E->position().toPoint());
    FPressed = false;
    if (tap && OnClick)
        OnClick();
}

TVadFrame::TVadFrame(TFrameShowType Kind, float DesignWidth, float DesignHeight)
{
    resize(int(DesignWidth), int(DesignHeight));
    FrameShowData = TFrameShowData::Create(Kind, DesignWidth, DesignHeight, 0);
    BackRectangle = new TBackRectangle(this);
    BackRectangle->setGeometry(rect());
    DialogPanel = new QWidget(this);
    DialogPanel->setObjectName(QStringLiteral("DialogPanel"));
    DialogPanel->setAutoFillBackground(true);
    CaptionLabel = new QLabel(DialogPanel);
    CaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    CaptionLabel->setAlignment(Qt::AlignCenter);
    // Where the control with the keys stands as the user presses on it: a
    // press that makes way for other controls may move it before it goes.
    FPlaceTap = new TFrameEventTap(this, [this](QObject *Watched, const QEvent *E) {
        if (Watched == FKeysOn && isPressEvent(E))
            FKeysAt = placeIn(this, FKeysOn);
    });
    // The controls of its own the user is on, for the keys to come back to.
    FFocusWatch = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *Old, QWidget *Now) {
        // Deleted, or its focus cleared (also as the window goes inactive,
        // which PlaceKeys tells apart by the window's focus widget). A frame
        // on its way out gives the keys back as it closes.
        if (!Now && Old && Old != this && isAncestorOf(Old) && !isHidden() && !IsClosing())
            KeysWent(Old);
        if (Old && Old == FKeysOn) {
            Old->removeEventFilter(FPlaceTap);
            FKeysOn = nullptr;
        }
        if (Now && Now != this && isAncestorOf(Now) && TakesKeys(Now)) {
            FKeysWere.removeAll(Now);
            FKeysWere.append(Now);
            if (FKeysWere.size() > 8)
                FKeysWere.removeFirst();
            FKeysOn = Now;
            FKeysAt = placeIn(this, Now);
            Now->installEventFilter(FPlaceTap);
        }
    });
    FDetachTimer = new QTimer(this);
    FDetachTimer->setSingleShot(true);
    FDetachTimer->setInterval(100);
    QObject::connect(FDetachTimer, &QTimer::timeout, this, [this] {
        Detach();
        if (FOnFree) {
            auto f = std::move(FOnFree);
            FOnFree = nullptr;
            f();
        }
    });
}

TVadFrame::~TVadFrame()
{
    // The children that go after this reach no half-gone frame.
    QObject::disconnect(FFocusWatch);
    if (FrameHost_ && FrameHost_->FrameParent())
        FrameHost_->FrameParent()->removeEventFilter(this);
}

bool TVadFrame::IsAttached() const
{
    return FrameHost_ && parentWidget() && parentWidget() == FrameHost_->FrameParent();
}

namespace {
// The frame laid over the host that holds W, if any.
TVadFrame *frameOf(QWidget *W)
{
    QWidget *host = FrameHost_ ? FrameHost_->FrameParent() : nullptr;
    for (; W && W != host; W = W->parentWidget())
        if (auto *f = dynamic_cast<TVadFrame *>(W); f && f->parentWidget() == host)
            return f;
    return nullptr;
}

// W's controls that Tab stops at, in the order of the focus chain.
QList<QWidget *> tabStops(QWidget *W)
{
    QList<QWidget *> stops;
    for (QWidget *w = W->nextInFocusChain(); w && w != W; w = w->nextInFocusChain())
        if (W->isAncestorOf(w) && w->isVisibleTo(W) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
            stops << w;
    return stops;
}

// W's first control that takes the focus by Tab (a plain panel holding
// further stops is none) and that Skip leaves, or W itself.
QWidget *firstFocusable(QWidget *W, const std::function<bool(const QWidget *)> &Skip = {})
{
    const QList<QWidget *> stops = tabStops(W);
    const auto panel = [&stops](const QWidget *S) {
        return S->metaObject() == &QWidget::staticMetaObject &&
               std::any_of(stops.begin(), stops.end(), [S](const QWidget *O) { return S->isAncestorOf(O); });
    };
    for (QWidget *s : stops)
        if (!panel(s) && !(Skip && Skip(s)))
            return s;
    return W;
}
}

void TVadFrame::AttachToHost()
{
    if (!FrameHost_ || !FrameHost_->FrameParent())
        return;
    QWidget *host = FrameHost_->FrameParent();
    if (parentWidget() != host) {
        setParent(host);
        host->installEventFilter(this);
    }
    // Shown anew, not again while open: where the user was is still to learn.
    if (isHidden() || IsClosing())
        FFocusBefore = nullptr;
    FDetachTimer->stop();
    setGeometry(host->rect());
    show();
    raise();
    // The keys come with the frame, onto its first control; a frame shown
    // again while open keeps the control of its own that has them.
    const QWidget *now = window()->focusWidget();
    if (!now || !isAncestorOf(now) || !now->isVisible())
        TakeFocus(firstFocusable(this));
}

void TVadFrame::SetCaption(const QString &Caption)
{
    if (!Caption.isEmpty() && CaptionLabel)
        CaptionLabel->setText(Caption);
}

void TVadFrame::InstallKeys(const TNotify &DoClose1)
{
    if (FrameHost_) {
        OnKeyUpTemp = FrameHost_->KeyHandler();
        FrameHost_->SetKeyHandler([this](int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) {
            FrameKeyUp(Key, KeyChar, Shift);
        });
    }
    DoClose = DoClose1;
}

void TVadFrame::FinishShow()
{
    FrameResize();
    AniIndicatorHide();
}

void TVadFrame::Close()
{
    // Closed and about to leave: a second tap or key must not run the owner's
    // close again nor hand the keys back to a screen that may have gone.
    if (FDetachTimer->isActive())
        return;
    TKeyHandler own;
    if (FrameHost_) {
        own = FrameHost_->KeyHandler();
        FrameHost_->SetKeyHandler(OnKeyUpTemp);
    }
    // The frame leaves by itself once its owner has read it: an owner that
    // forgets to detach it cannot leave it over the window. The owner's own
    // DetachLater replaces this one; showing it again keeps it.
    DetachLater();
    // The owner may free the frame in its close handler.
    const QPointer<TVadFrame> self(this);
    const QPointer<QWidget> left = window()->focusWidget();
    try {
        if (DoClose)
            DoClose(this);
    } catch (...) {
        // The close action failed (a refused save): the frame stays open with
        // what was typed, and the application object shows why.
        if (self) {
            FDetachTimer->stop();
            FOnFree = nullptr;
            if (FrameHost_ && IsAttached())
                FrameHost_->SetKeyHandler(own);
            ModalResult = mrNone;
        }
        throw;
    }
    // Unless the owner showed it again.
    if (self && FDetachTimer->isActive())
        GiveFocusBack(left);
}

bool TVadFrame::IsClosing() const { return FDetachTimer->isActive(); }

void TVadFrame::TakeFocus(QWidget *W)
{
    // Where the user was: the focus of the frame's window, shown or not.
    QWidget *had = window()->focusWidget();
    if (had && !isAncestorOf(had)) {
        // A frame on its way out hands on where it came from.
        const TVadFrame *from = frameOf(had);
        if (from && from != this && (from->IsClosing() || from->isHidden()))
            had = from->FFocusBefore;
        FFocusBefore = had;
    }
    W->setFocus(Qt::OtherFocusReason);
}

TVadFrame *TopFrame(const QWidget *Over)
{
    if (!Over)
        Over = FrameHost_ ? FrameHost_->FrameParent() : nullptr;
    if (!Over)
        return nullptr;
    // Raising a frame puts it last among the children.
    const QObjectList &kids = Over->children();
    for (auto i = kids.size(); i-- > 0;)
        if (auto *f = dynamic_cast<TVadFrame *>(kids[i]); f && !f->isHidden() && !f->IsClosing())
            return f;
    return nullptr;
}

QWidget *KeysHome()
{
    if (TVadFrame *top = TopFrame())
        return top->KeysPlace();
    return FrameHost_ ? FrameHost_->FrameParent() : nullptr;
}

QWidget *KeyStrayFrom(QWidget *W)
{
    const TVadFrame *top = TopFrame();
    const bool inTop = top && (W == top || top->isAncestorOf(W));
    // The control that went with the keys takes none till they are placed.
    const bool gone = inTop && W != top && W == W->window()->focusWidget() && wentFrom(top, W);
    const bool stray = top ? !inTop || gone : frameOf(W) != nullptr;
    QWidget *home = stray ? KeysHome() : nullptr;
    return home != W ? home : nullptr;
}

void TVadFrame::GiveFocusBack(const QWidget *Left)
{
    QWidget *had = FFocusBefore;
    QWidget *host = FrameHost_ ? FrameHost_->FrameParent() : nullptr;
    if (!host || window() != host->window())
        return;
    // The owner's close handler put the focus elsewhere (a further box).
    QWidget *now = window()->focusWidget();
    if (now && now != Left && !isAncestorOf(now) && now->isVisible() && !KeyStrayFrom(now))
        return;
    if (had && had->isVisible() && had->window() == window() && !isAncestorOf(had) && !KeyStrayFrom(had)) {
        FFocusBefore = nullptr;
        had->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The topmost screen still open under this frame, else the host. Where
    // the user was is kept: a screen hidden under this one may show it again.
    if (QWidget *to = KeysHome(); to && !isAncestorOf(to))
        to->setFocus(Qt::OtherFocusReason);
}

bool TVadFrame::TakesKeys(const QWidget *W) const
{
    return W && W != this && isAncestorOf(W) && !wentFrom(this, W) && (W->focusPolicy() & Qt::TabFocus) && !W->focusProxy() &&
           W->window() == window();
}

bool TVadFrame::ClosesFrame(const QWidget *W) const
{
    // A box's buttons are its answers: the keys stay on one of them.
    return W && !KeepsKeyboard && (W == OkButton || W == CancelButton);
}

QRect TVadFrame::PlaceOf(const QWidget *W) const
{
    // The control with the keys as the user last pressed on it.
    if (W == FKeysOn && FKeysAt.isValid())
        return FKeysAt;
    return placeIn(this, W);
}

void TVadFrame::KeysWent(QWidget *Gone)
{
    if (isHidden() || IsClosing()) {
        GiveFocusBack(nullptr);
        return;
    }
    FKeysGonePlace = PlaceOf(Gone);
    if (FKeysLost)
        return;
    FKeysLost = true;
    // After the event that took it: what stands in its place is shown and
    // laid out by then. A key the window system had already queued comes
    // first: its window places the keys before handing it on.
    QMetaObject::invokeMethod(this, [this] { PlaceKeys(); }, Qt::QueuedConnection);
    if (QWindow *w = window()->windowHandle()) {
        if (!FKeyGate)
            FKeyGate = new TFrameEventTap(this, [this](QObject *, const QEvent *E) {
                if (isKeyEvent(E))
                    PlaceKeys();
            });
        w->installEventFilter(FKeyGate);
    }
}

void TVadFrame::PlaceKeys()
{
    if (!FKeysLost)
        return;
    if (QWindow *w = window()->windowHandle(); w && FKeyGate)
        w->removeEventFilter(FKeyGate);
    QWidget *now = window()->focusWidget();
    // Still nowhere, or on the control that went: unless the keys went on
    // meanwhile (to a frame over this one, a control the owner chose).
    const bool lost = !now || (isAncestorOf(now) && wentFrom(this, now));
    if (!lost || TopFrame() != this) {
        FKeysLost = false;
        return;
    }
    QWidget *to = KeysPlace();
    FKeysLost = false;
    if (to && to != now && to != this)
        to->setFocus(Qt::OtherFocusReason);
}

QWidget *TVadFrame::KeysPlace()
{
    // The place of the control that went: remembered, or that of the hidden
    // control the window still has as its focus.
    QRect place;
    QWidget *fw = window()->focusWidget();
    if (FKeysLost)
        place = FKeysGonePlace;
    else if (fw && fw != this && isAncestorOf(fw) && wentFrom(this, fw))
        place = PlaceOf(fw);
    const QList<QWidget *> stops = tabStops(this);
    if (place.isValid()) {
        // What took its place may still be laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget *best = nullptr;
        qint64 most = 0;
        for (QWidget *w : stops) {
            if (!TakesKeys(w) || ClosesFrame(w))
                continue;
            const QRect in = placeIn(this, w).intersected(place);
            const qint64 area = in.isEmpty() ? 0 : qint64(in.width()) * in.height();
            if (area > most) {
                most = area;
                best = w;
            }
        }
        if (best)
            return best;
    }
    for (auto i = FKeysWere.size(); i-- > 0;)
        if (QWidget *w = FKeysWere[i]; TakesKeys(w) && !ClosesFrame(w))
            return w;
    // A box whose buttons all close it still takes the keys on one.
    QWidget *first = firstFocusable(this, [this](const QWidget *W) { return ClosesFrame(W); });
    return first != this ? first : firstFocusable(this);
}

bool TVadFrame::focusNextPrevChild(bool Next)
{
    if (!IsAttached())
        return QWidget::focusNextPrevChild(Next);
    // Qt asks for the next control when the one with the keys is hidden or
    // disabled (or the frame with it): the keys go to the one in its place,
    // or back where the user was, instead.
    if (QWidget *fw = window()->focusWidget();
        fw && (fw == this || isAncestorOf(fw)) && wentFrom(this, fw)) {
        KeysWent(fw);
        return true;
    }
    // Tab in a frame under the topmost one, or in one that is going (hidden
    // with the focus in it), goes where the keys belong.
    TVadFrame *top = TopFrame();
    if (top != this) {
        if (top)
            return top->focusNextPrevChild(Next);
        if (QWidget *home = KeysHome())
            home->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    QList<QWidget *> stops;
    if (KeepsKeyboard) {
        // Round the box's own buttons and text field, by their place.
        for (QWidget *w : findChildren<QWidget *>())
            if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)) && w->isVisible() &&
                w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                stops << w;
        std::stable_sort(stops.begin(), stops.end(), [this](QWidget *A, QWidget *B) {
            const QPoint a = A->mapTo(this, QPoint()), b = B->mapTo(this, QPoint());
            return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
        });
    } else {
        stops = tabStops(this);
    }
    if (stops.isEmpty())
        return true;
    const qsizetype n = stops.size();
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype to = at < 0 ? (Next ? 0 : n - 1) : (at + (Next ? 1 : n - 1)) % n;
    stops[to]->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TVadFrame::keyPressEvent(QKeyEvent *E)
{
    // What the box's buttons leave goes no further.
    if (KeepsKeyboard)
        E->accept();
    else
        QWidget::keyPressEvent(E);
}

void TVadFrame::keyReleaseEvent(QKeyEvent *E)
{
    if (KeepsKeyboard)
        E->accept();
    else
        QWidget::keyReleaseEvent(E);
}

void TVadFrame::OkButtonClick()
{
    ModalResult = mrOk;
    Close();
}

void TVadFrame::CancelButtonClick()
{
    ModalResult = mrCancel;
    Close();
}

void TVadFrame::CancelVariantKey(int &Key)
{
    if (Key == vkAlt) {
        Key = 0;
    } else if (Key == vkEscape || Key == vkBack) {
        if (CancelButton)
            CancelButton->setFocus();
        // With the on-screen keyboard up the key is left to the keyboard.
        if (VKHandler && VKHandler->IsKeyboardShow)
            return;
        Key = 0;
        CancelButtonClick();
    }
}

void TVadFrame::DefaultButtonVariantKey(int &Key)
{
    if (Key == vkAlt) {
        Key = 0;
    } else if (Key == vkEscape || Key == vkBack) {
        Key = 0;
        if (OkButton)
            OkButton->setFocus();
        OkButtonClick();
    }
}

void TVadFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    CancelVariantKey(Key);
}

void TVadFrame::FrameResize()
{
    BackRectangle->setGeometry(rect());
    SetFrameSize(this, DialogPanel, FrameShowData);
}

void TVadFrame::resizeEvent(QResizeEvent *)
{
    FrameResize();
}

bool TVadFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The frame covers the host: follow its size.
    if (Event->type() == QEvent::Resize && Watched == parentWidget())
        setGeometry(parentWidget()->rect());
    return false;
}

void TVadFrame::DetachLater(const std::function<void()> &OnFree)
{
    FOnFree = OnFree;
    FDetachTimer->start();
}

void TVadFrame::Detach()
{
    if (QWidget *p = parentWidget())
        p->removeEventFilter(this);
    hide();
    setParent(nullptr);
}
