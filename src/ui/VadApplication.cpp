#include "ui/VadApplication.h"

#include "foundation/Lang.h"
#include "foundation/VadError.h"
#include "ui/BusyHold.h"
#include "ui/FileDialogLocale.h"
#include "ui/FrameHost.h"
#include "ui/GraphicsHelper.h"
#include "ui/MessageBoxFrame.h"
#include "ui/PointerKeys.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/qguiapplication_platform.h>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// xcb's XKB header names a field "explicit", which C++ reserves.
#define explicit xcb_explicit
#include <xcb/xkb.h>
#undef explicit

std::function<void(const QString &Text)> ActionErrorHook;
QString LastActionError;
int ActionErrorCount = 0;

namespace {
// A key event as it came, flagged as a held key's repeat (the flag of
// QKeyEvent cannot be set), so that buttons, lists and the frames take it as one.
class TRepeatedKey : public QKeyEvent {
public:
    explicit TRepeatedKey(const QKeyEvent &Event) : QKeyEvent(Event) { m_autoRepeat = true; }
};

xcb_connection_t *xConnection(const QGuiApplication &App)
{
    auto *x11 = App.nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Whether the X server has XKB for connection C. A request of an extension
// the server lacks makes libxcb close the connection, and the program ends.
bool hasXkb(xcb_connection_t *C)
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(C, &xcb_xkb_id);
    if (!ext || !ext->present)
        return false;
    xcb_xkb_use_extension_reply_t *use = xcb_xkb_use_extension_reply(
        C, xcb_xkb_use_extension(C, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool supported = use && use->supported;
    std::free(use);
    return supported;
}

// Asks the X server to send a held key's repeats to this program as presses
// alone, with no release between them (XKB's detectable auto-repeat, for the
// program's own connection); true when it does. Qt's X plugin tells a
// repeat's release from a key let go only by the press it has already read
// after it; on a busy machine that press is often still unread, and the
// release would close a screen, answer a question or quit.
bool askDetectableKeyRepeat(xcb_connection_t *C)
{
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_xkb_per_client_flags_reply_t *r =
        xcb_xkb_per_client_flags_reply(C, xcb_xkb_per_client_flags(C, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr);
    const bool granted = r && (r->supported & flag) && (r->value & flag);
    std::free(r);
    return granted;
}

// How late a repeat of a held key may come after the moment the server's
// repeat delay or interval gives it: a server that a busy machine or a
// flooding client holds up sends it late, never early.
constexpr quint32 kRepeatLateMs = 1000;

// Enter or the keypad's Enter on a button or a drop-down list, as Space: the
// button goes down at the press and acts at the release, once, whatever kind
// of button it is; the list opens (an open list has the keys itself).
class TEnterAsSpace : public QKeyEvent {
public:
    explicit TEnterAsSpace(const QKeyEvent &Enter)
        : QKeyEvent(Enter.type(), Qt::Key_Space, Enter.modifiers() & ~Qt::KeypadModifier, Enter.nativeScanCode(),
                    Enter.nativeVirtualKey(), Enter.nativeModifiers(), QStringLiteral(" "), Enter.isAutoRepeat(),
                    quint16(Enter.count()), Enter.device())
    {
        setTimestamp(Enter.timestamp());
    }
};

// A dialog whose Enter presses a default button: Qt's own (print, file,
// colour, font) all have one. There Enter keeps that meaning on a list or a
// button, except on a push button Qt's Enter presses itself (the focused one
// of a dialog), which Space presses too, once.
bool dialogTakesEnter(const QWidget &At)
{
    const auto *dialog = qobject_cast<const QDialog *>(At.window());
    if (!dialog)
        return false;
    if (const auto *own = qobject_cast<const QPushButton *>(&At); own && (own->autoDefault() || own->isDefault()))
        return false;
    // As QDialog looks for the button its Enter presses.
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    return std::any_of(buttons.begin(), buttons.end(), [](const QPushButton *B) { return B->isDefault() && B->isVisible(); });
}

bool isEnterAsSpace(const QObject *Receiver, const QKeyEvent &Key)
{
    if ((Key.key() != Qt::Key_Return && Key.key() != Qt::Key_Enter) ||
        (Key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // An editable list's field keeps Enter.
    const auto *list = qobject_cast<const QComboBox *>(Receiver);
    if (!qobject_cast<const QAbstractButton *>(Receiver) && !(list && !list->isEditable()))
        return false;
    return !dialogTakesEnter(*static_cast<const QWidget *>(Receiver));
}
} // namespace

// The X server's word that its keyboard controls changed (a new repeat
// delay or interval): they are asked again before the next key needs them.
class TVadApplication::TControlsWatch : public QAbstractNativeEventFilter {
public:
    TControlsWatch(TVadApplication &App, uint8_t XkbEvent) : FApp(App), FXkbEvent(XkbEvent) {}
    bool nativeEventFilter(const QByteArray &Type, void *Message, qintptr *) override
    {
        if (Type != "xcb_generic_event_t")
            return false;
        const auto *e = static_cast<const xcb_generic_event_t *>(Message);
        if ((e->response_type & 0x7f) == FXkbEvent &&
            static_cast<const xcb_xkb_controls_notify_event_t *>(Message)->xkbType == XCB_XKB_CONTROLS_NOTIFY)
            FApp.FRate.Known = false;
        return false;
    }

private:
    TVadApplication &FApp;
    const uint8_t FXkbEvent;
};

TVadApplication::TVadApplication(int &Argc, char **Argv) : QApplication(Argc, Argv)
{
    FrameKeysRoutedByApp = true;
    FixPictureDecodeLimit();
    // Qt's file dialogs write their type and date columns in the interface's language.
    installEventFilter(new TFileDialogLocale(this));
    FX = xConnection(*this);
    if (FX && hasXkb(FX)) {
        FXkb = true;
        askDetectableKeyRepeat(FX);
        const uint16_t controls = XCB_XKB_EVENT_TYPE_CONTROLS_NOTIFY;
        xcb_xkb_select_events(FX, XCB_XKB_ID_USE_CORE_KBD, controls, 0, controls, 0, 0, nullptr);
        FControlsWatch = std::make_unique<TControlsWatch>(*this, xcb_get_extension_data(FX, &xcb_xkb_id)->first_event);
        installNativeEventFilter(FControlsWatch.get());
    }
    if (FX)
        new TPointerKeys(this, FX);
    // A key let go while another program has the keyboard never comes here.
    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
        if (State != Qt::ApplicationActive) {
            FKeysDown.clear();
            FRepeating = 0;
        }
    });
}

TVadApplication::~TVadApplication() { FrameKeysRoutedByApp = false; }

TVadApplication::TRepeatRate TVadApplication::repeatRate()
{
    if (FRate.Known || !FXkb)
        return FRate;
    xcb_xkb_get_controls_reply_t *r =
        xcb_xkb_get_controls_reply(FX, xcb_xkb_get_controls(FX, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    if (r) {
        FRate.Known = true;
        FRate.On = r->enabledControls & XCB_XKB_BOOL_CTRL_REPEAT_KEYS;
        FRate.Delay = r->repeatDelay;
        FRate.Interval = r->repeatInterval;
        std::memcpy(FRate.PerKey, r->perKeyRepeat, sizeof FRate.PerKey);
    }
    std::free(r);
    return FRate;
}

bool TVadApplication::isHeldKeyRepeat(const QKeyEvent *Event)
{
    // The key as the keyboard has it (X's key code): Shift turns Tab into
    // Backtab while the same key stays down.
    const quint32 code = Event->nativeScanCode();
    const quint64 id = code ? (quint64(1) << 32 | code) : quint64(Event->key());
    if (Event->type() == QEvent::KeyRelease) {
        if (!Event->isAutoRepeat()) {
            FKeysDown.remove(id);
            if (FRepeating == id)
                FRepeating = 0;
        }
        return false;
    }
    const TRepeatRate rate = repeatRate();
    // The X server repeats the key last pressed, where its repeat is on; a
    // key without it (Shift) leaves the repeat to the key held before.
    const bool repeats = !rate.Known || code >= 256 || (rate.PerKey[code / 8] >> (code % 8) & 1);
    // The server's time of the press (ms, wrapping).
    const auto time = quint32(Event->timestamp());
    const auto down = FKeysDown.find(id);
    bool repeat = false;
    if (Event->isAutoRepeat()) {
        if (down != FKeysDown.end())
            *down = {time, true};
    } else if (down == FKeysDown.end()) {
        FKeysDown.insert(id, {time, false});
    } else if (!rate.Known) {
        // A server without XKB: down means held.
        repeat = true;
    } else {
        // Down already: the server repeats it the repeat delay after its
        // first press, then every repeat interval, until another key takes
        // the repeat. A press later than that, or after another key, follows
        // a release the program never heard (it went to a window already
        // gone): the key was let go, and this press acts.
        const quint32 due = down->Repeated ? rate.Interval : rate.Delay;
        repeat = rate.On && repeats && FRepeating == id && time - down->Time <= due + kRepeatLateMs;
        *down = {time, repeat};
    }
    if (repeats)
        FRepeating = id;
    return repeat;
}

bool TVadApplication::notify(QObject *Receiver, QEvent *Event)
{
    // Qt cannot carry an exception through its event loop: every one ends here.
    try {
        // Input while long work holds the window goes before anything sees it.
        if (TBusyHold::Takes(Receiver, Event))
            return true;
        if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(Event);
            // As the window system hands it to a window, before the window
            // hands it to its focus widget.
            if (Receiver->isWindowType() && Event->spontaneous() && isHeldKeyRepeat(key)) {
                TRepeatedKey repeat(*key);
                const bool done = notify(Receiver, &repeat);
                Event->setAccepted(repeat.isAccepted());
                return done;
            }
            if (isEnterAsSpace(Receiver, *key)) {
                TEnterAsSpace space(*key);
                const bool done = notify(Receiver, &space);
                Event->setAccepted(space.isAccepted());
                return done;
            }
            // The frames' keys first, whichever widget has the focus; once per
            // event (propagation to the parents happens inside QApplication::notify).
            if (RouteFrameKey(Receiver, key))
                return true;
        }
        return QApplication::notify(Receiver, Event);
    } catch (const EVadError &e) {
        ShowActionError(ActionErrorText(e));
    } catch (const std::bad_alloc &) {
        ShowActionError(Translate(QStringLiteral("DBSaveError")));
    } catch (const std::exception &e) {
        ShowActionError(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

QString ActionErrorText(const EVadError &E)
{
    if (dynamic_cast<const EVadDBError *>(&E)) {
        const QString head = Translate(QStringLiteral("DBSaveError"));
        return E.message().isEmpty() ? head : head + u'\n' + E.message();
    }
    return E.message();
}

namespace {
QSet<QString> &toldSaveErrors()
{
    static QSet<QString> told;
    return told;
}
}

void ShowSaveErrorOnce(const QString &Cause, const QString &Text)
{
    if (toldSaveErrors().contains(Cause))
        return;
    toldSaveErrors().insert(Cause);
    ShowActionError(Text);
}

void ForgetSaveError(const QString &Cause) { toldSaveErrors().remove(Cause); }

void ShowActionError(const QString &Text)
{
    LastActionError = Text;
    ++ActionErrorCount;
    if (ActionErrorHook) {
        ActionErrorHook(Text);
        return;
    }
    std::fprintf(stderr, "velmora: %s\n", qPrintable(Text));
    if (!FrameHost_ || !FrameHost_->FrameParent())
        return;
    // A box of its own each time: a failure may come while another box is open.
    auto *box = new TMessageBoxFrame();
    box->setObjectName(QStringLiteral("ActionErrorBox"));
    QPointer<TMessageBoxFrame> guard(box);
    box->ShowFrame(Text, [guard](TVadFrame *) {
        if (guard)
            guard->DetachLater([guard] {
                if (guard)
                    guard->deleteLater();
            });
    }, 180);
}
