#pragma once
// What the overlay frames need of the main window: the widget they are laid over,
// its key-up handler (which a shown frame swaps for its own) and the notice that the
// report browser has closed. The shell's main window implements it; TPlainFrameHost
// serves any plain widget (tests, tools).
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

class QWidget;

// A key-up handler: setting Key to 0 swallows the key. Key is a Qt::Key value.
using TKeyHandler = std::function<void(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift)>;

class TFrameHost {
public:
    virtual ~TFrameHost();
    // The widget frames are laid over as topmost children.
    virtual QWidget *FrameParent() const = 0;
    virtual TKeyHandler KeyHandler() const = 0;
    virtual void SetKeyHandler(const TKeyHandler &Handler) = 0;
    // Queued by the report viewer once its browser has gone.
    virtual void NotifyBrowserClosed() {}
};

// The host of every frame; null until the main window (or a test) sets it.
extern TFrameHost *FrameHost_;

class QKeyEvent;
// A widget with this property set takes its own key releases while it is up
// (an open drop-down list): Escape and Back close it, never the frame under it.
inline constexpr char kOwnsKeys[] = "OwnsKeys";
// Routes a key aimed at any widget, before the widget sees it. A release runs
// FrameHost_'s key handler only when the press of that key came to the host's
// window too (not to a popup, a list or another window), so that a key which
// closed a popup never acts on the screen under it; true when the handler
// swallowed it. A press aimed under the topmost frame goes to no widget: the
// focus moves into that frame. A held key acts once: the presses the window
// system repeats reach only the widget its first press went to (or move the
// focus, Tab), and its repeated releases reach nothing. The application
// object calls it, so a focused line edit cannot keep Escape or Back from the
// frames.
bool RouteFrameKey(QObject *Receiver, QKeyEvent *Event);
// Set while the application object routes keys; hosts run on a plain
// QApplication fall back to filtering their own widget.
extern bool FrameKeysRoutedByApp;

// A host over a plain widget: key releases inside its window go to the installed handler.
class TPlainFrameHost : public QObject, public TFrameHost {
public:
    explicit TPlainFrameHost(QWidget *Widget);
    ~TPlainFrameHost() override;
    QWidget *FrameParent() const override { return FWidget; }
    TKeyHandler KeyHandler() const override { return FKeyHandler; }
    void SetKeyHandler(const TKeyHandler &Handler) override { FKeyHandler = Handler; }
    void NotifyBrowserClosed() override { ++BrowserClosedCount; }
    // Runs the installed handler as a key release would; true when it swallowed it.
    bool SendKey(int Key);

    int BrowserClosedCount = 0;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QWidget *FWidget;
    TKeyHandler FKeyHandler;
};
