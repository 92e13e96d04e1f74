#pragma once
// Overlay frames: every screen and dialog is a widget laid over the main window
// while shown, detached after it closes and kept for the next use.
#include "ui/FrameHost.h"
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtWidgets/QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

enum class TFrameShowType { None, Margin, Ratio, RatioMax1, FixSize };

struct TFrameShowData {
    TFrameShowType ShowType = TFrameShowType::None;
    float Margin = 0;      // min(Width, Height) x MarginScale
    float MarginScale = 0;
    float Width = 0;       // design size of the frame
    float Height = 0;

    static TFrameShowData Create(TFrameShowType FrameShowType, float Width, float Height, float MarginScale);
    void SetMargin(float MarginScale1);
};

// How a dialog panel sits in its frame; kept on the panel so that the keyboard
// handler can change and restore it.
enum class TPanelAlign { None = 0, Top = 1, Center = 2, Client = 3 };
TPanelAlign PanelAlign(const QWidget *Panel);
void SetPanelAlign(QWidget *Panel, TPanelAlign Align);
// Places the panel in its parent by its alignment (None keeps its position).
void RealignPanel(QWidget *Panel);

// The panel rectangle the sizing rule gives inside a frame of FrameSize, for a
// panel now of PanelSize. False (nothing to change) for None and FixSize and for a
// design size that is not positive.
bool FrameSizeRect(const QSizeF &FrameSize, const QSizeF &PanelSize, const TFrameShowData &Data, QRectF &R);
// Applies the sizing rule to the dialog panel of Frame.
void SetFrameSize(QWidget *Frame, QWidget *DialogPanel, const TFrameShowData &FrameShowData);

// Dialog results.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// The darkened area behind a dialog; a tap on it runs OnClick.
class TBackRectangle : public QWidget {
public:
    explicit TBackRectangle(QWidget *Parent);
    std::function<void()> OnClick;
    bool Dim = true; // false: taps only, nothing drawn

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *E) override;
    void mouseReleaseEvent(QMouseEvent *E) override;

private:
    bool FPressed = false;
};

class TVadFrame : public QWidget {
public:
    using TNotify = std::function<void(TVadFrame *Sender)>;

    TVadFrame(TFrameShowType Kind, float DesignWidth, float DesignHeight);
    ~TVadFrame() override;

    TFrameShowData FrameShowData;
    TNotify DoClose;
    TKeyHandler OnKeyUpTemp;
    int ModalResult = mrNone;
    int Tag = 0;

    TBackRectangle *BackRectangle = nullptr;
    QWidget *DialogPanel = nullptr;
    QLabel *CaptionLabel = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr; // null in frames without one

    // Closing: restores the host's key handler, then calls DoClose.
    virtual void Close();
    void OkButtonClick();
    void CancelButtonClick();
    // Runs the frame's key handler (installed on the host while shown).
    virtual void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift);
    virtual void FrameResize();

    // Whether the frame is laid over the host.
    bool IsAttached() const;
    // Closed and waiting to leave the host.
    bool IsClosing() const;
    // Every frame keeps the keyboard while it is the topmost one: Tab and
    // Shift+Tab go round its own controls, and a key aimed at what lies under
    // it only brings the focus back to it. A box or question (KeepsKeyboard)
    // goes round its buttons alone, by their place, and lets no key past it.
    bool KeepsKeyboard = false;
    // Removes the frame from the host after 100 ms on a timer of its own, then runs
    // OnFree (the owner frees the frame there when NowFrameFree is set).
    void DetachLater(const std::function<void()> &OnFree = {});
    void Detach();
    // Where the keys belong in this frame: when the control that had them
    // went (hidden, disabled, deleted), the control that now stands in its
    // place; else the control of its own the user was on last; else its first
    // control. Never ✓ or ㄨ (which close it) unless nothing else takes keys.
    QWidget *KeysPlace();

protected:
    // Common showing steps, split where dialogs add their own work.
    void AttachToHost();                    // step 1
    void SetCaption(const QString &Caption); // step 2
    void InstallKeys(const TNotify &DoClose1); // steps 3 and 4
    void FinishShow();                       // steps 5 and 6
    // The key variants.
    void CancelVariantKey(int &Key);
    void DefaultButtonVariantKey(int &Key);
    // Focuses W while the frame is shown (showing focuses its first control);
    // Close gives the focus back to the control the user was on before.
    void TakeFocus(QWidget *W);
    // After closing: the focus back on the control the user was on, else on
    // the open screen under the frame, else on the host; unless the owner's
    // close handler put it elsewhere since Left (the focus as it began).
    void GiveFocusBack(const QWidget *Left);
    // Gone, the control that had the keys, went: the keys go back where the
    // user was when the frame itself goes, else, once the event that took it
    // is over, to the control in its place (KeysPlace).
    void KeysWent(QWidget *Gone);

    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *) override;
    bool focusNextPrevChild(bool Next) override;
    void keyPressEvent(QKeyEvent *E) override;
    void keyReleaseEvent(QKeyEvent *E) override;

private:
    void PlaceKeys();
    bool TakesKeys(const QWidget *W) const;
    bool ClosesFrame(const QWidget *W) const;
    // Where W stands in the frame.
    QRect PlaceOf(const QWidget *W) const;

    QTimer *FDetachTimer = nullptr;
    std::function<void()> FOnFree;
    QPointer<QWidget> FFocusBefore;
    // The control of its own that has the keys (compared, never used once
    // gone) and where it stood as the user last pressed on it.
    const QWidget *FKeysOn = nullptr;
    QRect FKeysAt;
    QObject *FPlaceTap = nullptr;
    // The place of the control that went with the keys, while the keys are
    // still to place.
    QRect FKeysGonePlace;
    bool FKeysLost = false;
    // While they are: places them before the window hands on its next key.
    QObject *FKeyGate = nullptr;
    // The frame's own controls the user was on, the latest last.
    QList<QPointer<QWidget>> FKeysWere;
    QMetaObject::Connection FFocusWatch;
};

// The topmost frame laid over Over, by default the frame host's widget: shown
// (also while its window is not) and not closing; null when none is.
TVadFrame *TopFrame(const QWidget *Over = nullptr);
// Where the keys belong: the topmost frame's KeysPlace, else the host.
QWidget *KeysHome();
// KeysHome when W, a widget of the host's window, lies under the topmost frame,
// in a frame that has gone, or is a control of the topmost frame that went
// (hidden or disabled) while it had the keys; null when W may take a key.
QWidget *KeyStrayFrom(QWidget *W);

// Key codes the frames react to.
constexpr int vkAlt = Qt::Key_Alt;
constexpr int vkEscape = Qt::Key_Escape;
constexpr int vkBack = Qt::Key_Back;

// Owns the frames that should go with the program; nothing fills it yet.
class TFrameManager {
public:
    QList<QWidget *> FrameList;
    ~TFrameManager();
    // Hook for frames with text inputs; does nothing.
    void InitNativeEdit(QObject *BaseObj) {}
};
extern TFrameManager *FrameManager;
