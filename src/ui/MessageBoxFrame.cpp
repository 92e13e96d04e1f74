#include "ui/MessageBoxFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/DialogHooks.h"
#include "ui/PointerKeys.h"
#include "ui/WrapLabel.h"
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {
constexpr int kPanelWidth = 300;
constexpr int kButtonLayoutHeight = 64;
constexpr int kButtonTop = (kButtonLayoutHeight - 48) / 2;
constexpr int kBoxMargin = 5;     // the caption's side margins in the message box
constexpr int kDlgMargin = 15;    // and in the question dialog
constexpr int kWindowMargin = 10; // kept free around a panel that fills the window

QPushButton *makeButton(QWidget *Parent, const char *Name, const QString &Text, int X, int W = 100)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setGeometry(X, 0, W, 48);
    // Enter presses the focused button, Space too (as any button).
    b->setAutoDefault(true);
    return b;
}

// Puts a wrapping caption in place of the frame's label, inside a scroll area
// that shows it whole or lets it scroll.
QScrollArea *wrapCaption(TVadFrame &F)
{
    auto *label = new TWrapLabel;
    label->setObjectName(QStringLiteral("CaptionLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(false);
    delete F.CaptionLabel;
    F.CaptionLabel = label;
    auto *scroll = new QScrollArea(F.DialogPanel);
    scroll->setObjectName(QStringLiteral("CaptionScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(label);
    return scroll;
}

// The panel's height for the whole caption at TextWidth, from Least up to what
// the frame holds; the caption and the buttons placed in it.
void fitPanel(TVadFrame &F, QScrollArea *Scroll, int Width, int Side, int Least,
              const QList<QPushButton *> &Buttons)
{
    const int textWidth = Width - 2 * Side;
    const int textHeight = F.CaptionLabel->heightForWidth(textWidth);
    const int room = std::max(Least, F.height() - 2 * kWindowMargin);
    const int need = textHeight + kButtonLayoutHeight + 2 * kBoxMargin;
    const int h = std::clamp(need, Least, room);
    // A scroll bar left from a smaller size would narrow the text and keep
    // itself: only a text past the room scrolls.
    Scroll->setVerticalScrollBarPolicy(need <= room ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    F.DialogPanel->resize(Width, h);
    Scroll->setGeometry(Side, kBoxMargin, textWidth, h - kButtonLayoutHeight - 2 * kBoxMargin);
    for (QPushButton *b : Buttons)
        b->move(b->x(), h - kButtonLayoutHeight + kButtonTop);
}

// Runs Fit once the events of the moment are done whenever the watched
// widget's font changes.
class TFontFollower : public QObject {
public:
    TFontFollower(QObject *Context, const std::function<void()> &Fit) : context_(Context), fit_(Fit) {}
    bool eventFilter(QObject *, QEvent *E) override
    {
        if (E->type() == QEvent::FontChange)
            QMetaObject::invokeMethod(context_, [this] { fit_(); }, Qt::QueuedConnection);
        return false;
    }

private:
    QObject *context_;
    const std::function<void()> &fit_;
};

} // namespace

// Holds the focus on a box's button while the box is the topmost frame of its
// window. Wherever else in that window the focus is put (a screen closing under
// the box hands it back to what it had, the window comes back to the front on
// a widget set meanwhile, a Tab stop of the caption), it returns to the button
// the box last had focused.
class TBoxFocus : public QObject {
public:
    explicit TBoxFocus(TVadFrame *Box) : QObject(Box), FBox(Box)
    {
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Now) { follow(Now); });
    }
    // Focuses B, the button the box opens on. A box shown as a dialog of the
    // program's own closes (a file dialog) finds none of its shown windows
    // with the keys, the last that had them gone: its own window asks for
    // them, which gives the button the keys. While another program has them,
    // they stay there.
    void Take(QPushButton *B)
    {
        Button = B;
        KeysBackAfterOwnDialog(FBox);
        // A window no desktop activated, under the pointer that gives it the
        // keys: the button is marked at once, not at the first key.
        TakeKeysByPointer(FBox);
    }
    QPointer<QPushButton> Button;

private:
    void follow(QWidget *Now)
    {
        if (!Now || !Button || !FBox->isVisible() || FBox->IsClosing() || Now->window() != FBox->window())
            return;
        if (auto *b = qobject_cast<QPushButton *>(Now); b && FBox->isAncestorOf(b)) {
            Button = b;
            return;
        }
        // A box's own text field (a prompt's) keeps the keys.
        if (qobject_cast<QLineEdit *>(Now) && FBox->isAncestorOf(Now))
            return;
        // Over the window the box lies in, whichever the frame host is now.
        if (TopFrame(FBox->parentWidget()) == FBox && Button->isVisible())
            Button->setFocus(Qt::OtherFocusReason);
    }
    TVadFrame *FBox;
};

namespace {
std::optional<bool> &boxesAnswerable()
{
    static std::optional<bool> on;
    return on;
}
} // namespace

int RunModalFrame(TVadFrame *Frame, const std::function<void(const TVadFrame::TNotify &)> &Show,
                  const std::function<void()> &Dismiss, const QRect &Over)
{
    QWidget *host = FrameHost_ ? FrameHost_->FrameParent() : nullptr;
    QWidget *modal = QApplication::activeModalWidget();
    const bool hostShown = host && host->isVisible();
    const bool over = hostShown && (!modal || modal->window() == host->window());
    TFrameHost *const keptHost = FrameHost_;
    std::unique_ptr<QDialog> window;
    std::unique_ptr<TPlainFrameHost> ownHost;
    if (!over) {
        window = std::make_unique<QDialog>(modal ? modal : hostShown ? host->window() : nullptr);
        window->setObjectName(QStringLiteral("MessageWindow"));
        window->setWindowTitle(Translate(QStringLiteral("Velmora")));
        window->setModal(true);
        ownHost = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = ownHost.get();
        Frame->BackRectangle->Dim = false;
        const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const int tall = screen ? screen->availableGeometry().height() * 3 / 4 : 480;
        window->resize(kPanelWidth + 2 * kWindowMargin, std::max(tall, 200));
    }
    QEventLoop loop;
    bool closed = false;
    Show([&closed, &loop](TVadFrame *) {
        closed = true;
        loop.quit();
    });
    // The window as large as the panel the text needs, measured in the style's
    // font (given only as the window shows, or later), centred on Over.
    std::function<void()> fit;
    std::unique_ptr<TFontFollower> follower;
    if (window) {
        const int tall = window->height();
        fit = [&, tall] {
            window->ensurePolished();
            window->resize(window->width(), tall);
            // Measured in that room now: the window's own resize reaches the
            // frame only when its events run, and a shown window's later.
            Frame->setGeometry(0, 0, window->width(), tall);
            Frame->FrameResize();
            window->resize(Frame->DialogPanel->width() + 2 * kWindowMargin,
                           Frame->DialogPanel->height() + 2 * kWindowMargin);
            if (!Over.isValid())
                return;
            QRect g(QPoint(0, 0), window->frameGeometry().size());
            g.moveCenter(Over.center());
            const QScreen *screen = QGuiApplication::screenAt(Over.center());
            if (!screen)
                screen = QGuiApplication::primaryScreen();
            if (screen) {
                const QRect room = screen->availableGeometry();
                g.moveLeft(std::clamp(g.left(), room.left(), std::max(room.left(), room.right() + 1 - g.width())));
                g.moveTop(std::clamp(g.top(), room.top(), std::max(room.top(), room.bottom() + 1 - g.height())));
            }
            window->move(g.topLeft());
        };
        fit();
        QObject::connect(window.get(), &QDialog::rejected, Frame, [&closed, &Dismiss] {
            if (!closed)
                Dismiss();
        });
        follower = std::make_unique<TFontFollower>(Frame, fit);
        Frame->CaptionLabel->installEventFilter(follower.get());
        window->show();
        fit();
    }
    const QPointer<TVadFrame> alive(Frame);
    if (!closed)
        loop.exec();
    FrameHost_ = keptHost;
    if (!alive)
        return mrCancel;
    const int result = Frame->ModalResult;
    Frame->Detach();
    delete Frame;
    return result;
}

TMessageBoxFrame::TMessageBoxFrame() : TVadFrame(TFrameShowType::FixSize, 320, 480)
{
    setObjectName(QStringLiteral("MessageBoxFrame"));
    DialogPanel->resize(kPanelWidth, 140);
    FCaptionScroll = wrapCaption(*this);
    OkButton = makeButton(DialogPanel, "OkButton", QStringLiteral("確定"), 100);
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    BackRectangle->OnClick = [this] { OkButtonClick(); };
    KeepsKeyboard = true;
    FFocus = new TBoxFocus(this);
    if (VadLang)
        VadLang->Translate(this);
}

void TMessageBoxFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, float Height)
{
    AttachToHost();
    SetCaption(Caption);
    FLeastHeight = int(Height);
    OkButton->setText(Translate(QStringLiteral("OK")));
    FrameResize();
    InstallKeys(DoClose1);
    FinishShow();
    TakeFocus(OkButton);
    FFocus->Take(OkButton);
}

void TMessageBoxFrame::FrameResize()
{
    // As wide as its words need, the window's width at most: a long notice
    // reads in lines as long as the window allows, not in a narrow column.
    const int room = std::max(100, this->width() - 2 * kWindowMargin);
    const int words = static_cast<TWrapLabel *>(CaptionLabel)->NaturalWidth() + 2 * kBoxMargin;
    const int width = std::min(room, std::max(kPanelWidth, words));
    OkButton->move((width - OkButton->width()) / 2, OkButton->y());
    fitPanel(*this, FCaptionScroll, width, kBoxMargin, FLeastHeight, {OkButton});
    TVadFrame::FrameResize();
}

void TMessageBoxFrame::FrameKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    DefaultButtonVariantKey(Key);
}

TMessageDlgFrame::TMessageDlgFrame() : TVadFrame(TFrameShowType::FixSize, 320, 480)
{
    setObjectName(QStringLiteral("MessageDlgFrame"));
    DialogPanel->resize(kPanelWidth, 140);
    FCaptionScroll = wrapCaption(*this);
    CancelButton = makeButton(DialogPanel, "CancelButton", QStringLiteral("取消"), 45);
    OkButton = makeButton(DialogPanel, "OkButton", QStringLiteral("確定"), 155);
    YesButton = makeButton(DialogPanel, "YesButton", QStringLiteral("是"), 45);
    NoButton = makeButton(DialogPanel, "NoButton", QStringLiteral("否"), 45);
    YesButton->hide();
    NoButton->hide();
    QObject::connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    QObject::connect(YesButton, &QPushButton::clicked, this, [this] { YesButtonClick(); });
    QObject::connect(NoButton, &QPushButton::clicked, this, [this] { NoButtonClick(); });
    BackRectangle->OnClick = [this] { CancelButtonClick(); };
    KeepsKeyboard = true;
    FFocus = new TBoxFocus(this);
    if (VadLang)
        VadLang->Translate(this);
}

void TMessageDlgFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, TMsgDlgButtons Buttons,
                                 float Height, float)
{
    AttachToHost();
    SetCaption(Caption);
    FLeastHeight = int(Height);
    YesButton->setText(Translate(QStringLiteral("Yes")));
    NoButton->setText(Translate(QStringLiteral("No")));
    OkButton->setText(Translate(QStringLiteral("OK")));
    CancelButton->setText(Translate(QStringLiteral("Cancel")));
    InstallKeys(DoClose1);
    struct Place {
        QPushButton *b;
        bool visible;
        int x;
        int w;
    };
    auto apply = [](std::initializer_list<Place> places) {
        for (const Place &p : places) {
            p.b->setVisible(p.visible);
            p.b->setGeometry(p.x, p.b->y(), p.w, 48);
        }
    };
    using B = TMsgDlgBtn;
    if (Buttons == (TMsgDlgButtons(B::mbOK) | B::mbCancel))
        apply({{OkButton, true, 155, 100}, {CancelButton, true, 45, 100}, {YesButton, false, 45, 100},
               {NoButton, false, 45, 100}});
    else if (Buttons == (TMsgDlgButtons(B::mbYes) | B::mbNo))
        apply({{YesButton, true, 155, 100}, {NoButton, true, 45, 100}, {OkButton, false, 155, 100},
               {CancelButton, false, 45, 100}});
    else if (Buttons == (TMsgDlgButtons(B::mbYes) | B::mbNo | B::mbCancel))
        apply({{YesButton, true, 20, 80}, {NoButton, true, 110, 80}, {CancelButton, true, 200, 80},
               {OkButton, false, 155, 100}});
    // Any other set keeps the previous layout.
    FrameResize();
    AniIndicatorHide();
    // The answer that changes nothing: Cancel, else No.
    for (QPushButton *b : {CancelButton, NoButton, OkButton, YesButton})
        if (!b->isHidden()) {
            TakeFocus(b);
            FFocus->Take(b);
            break;
        }
}

void TMessageDlgFrame::FrameResize()
{
    fitPanel(*this, FCaptionScroll, kPanelWidth, kDlgMargin, FLeastHeight, {OkButton, CancelButton, YesButton, NoButton});
    TVadFrame::FrameResize();
}

void TMessageDlgFrame::YesButtonClick()
{
    ModalResult = mrYes;
    Close();
}

void TMessageDlgFrame::NoButtonClick()
{
    ModalResult = mrNo;
    Close();
}

void RunMessageBox(const QString &Text, float Height, const QRect &Over)
{
    auto *box = new TMessageBoxFrame;
    RunModalFrame(box, [&](const TVadFrame::TNotify &Done) { box->ShowFrame(Text, Done, Height); },
                  [box] { box->OkButtonClick(); }, Over);
}

int RunMessageDlg(const QString &Text, TMsgDlgButtons Buttons, float Height)
{
    auto *dlg = new TMessageDlgFrame;
    return RunModalFrame(dlg, [&](const TVadFrame::TNotify &Done) { dlg->ShowFrame(Text, Done, Buttons, Height); },
                         [dlg] { dlg->CancelButtonClick(); });
}

bool BoxesAnswerable()
{
    if (boxesAnswerable())
        return *boxesAnswerable();
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

void SetBoxesAnswerable(bool On) { boxesAnswerable() = On; }
