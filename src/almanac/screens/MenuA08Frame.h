#pragma once
// The almanac module's start screen: the almanac date's strip and a list of
// actions (month calendar, daily page, good-day search, scripts, today, date
// input, options), each opening a screen on the same date.
#include "ui/Frame.h"

#include <QtCore/QString>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QGraphicsEffect;
class TInputDateFrame;
class TMonthFrame;
class TProgListFrame;
class TSeldayFindFrame;
class TSeldayFrame;
class TVadDate;
class TVadDateLayout;

// Opens the options screen (a layer above this one): creates it into Frame on
// first use and shows it with its caption, module and option descriptor,
// closing with DoClose. It starts as the plain almanac options page; while
// unset the options entry does nothing.
using TMenuA08SysOpShow = std::function<void(std::unique_ptr<TVadFrame> &Frame, const QString &Caption, int Module,
                                             const QString &Descriptor, const TVadFrame::TNotify &DoClose)>;
extern TMenuA08SysOpShow MenuA08SysOpShow;

// Entry numbers (list item tags); headers have -1.
enum TMenuA08Entry : int {
    MenuA08Month = 0,
    MenuA08Selday = 1,
    MenuA08FindSelday = 2,
    MenuA08SeldayProg = 3,
    MenuA08Today = 4,
    MenuA08InputDate = 5,
    MenuA08SysOp = 6,
    MenuA08EntryCount = 7
};

// The almanac options as key, icon, caption and choices, CR LF between lines.
QString MenuA08OptionText();

class TMenuA08Frame : public TVadFrame {
public:
    TMenuA08Frame();
    ~TMenuA08Frame() override;

    void ShowFrame(const QString &Caption1, const TNotify &DoClose1);
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FrameResize() override;
    void InitMenu();
    void MenuListViewItemClick(QListWidgetItem *Item);
    void VadDateLayoutClick();

    void MonthFrameShow();
    void SeldayFrameShow();
    void SeldayFindFrameShow();
    void ProgListFrameShow();
    void InputDateFrameShow();
    void SysOpFrameShow();
    // Shared end of the screens opened over a hidden panel.
    void SubFrameClose(TVadFrame *Sender);
    void ProgListFrameClose(TVadFrame *Sender);
    void InputDateFrameClose(TVadFrame *Sender);
    void SysOpFrameClose(TVadFrame *Sender);

    // The almanac date (the almanac engine's), null without one.
    TVadDate *SeldayDate() const;

    QWidget *TopToolBar = nullptr;
    QWidget *MainLayout = nullptr;
    QLabel *BackImage = nullptr;
    QLabel *ShadowImage = nullptr;
    QListWidget *MenuListView = nullptr;
    QGraphicsEffect *MpInvertEffect = nullptr;
    TVadDateLayout *VadDateLayout = nullptr;

    std::unique_ptr<TInputDateFrame> InputDateFrame;
    std::unique_ptr<TProgListFrame> ProgListFrame;
    std::unique_ptr<TSeldayFrame> SeldayFrame;
    std::unique_ptr<TMonthFrame> MonthFrame;
    std::unique_ptr<TSeldayFindFrame> SeldayFindFrame;
    std::unique_ptr<TVadFrame> SysOpFrame;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void PlaceMainChildren();
    void AddItem(const QString &Str, int Pos);

    QWidget *FBody = nullptr; // the tool bar's lower neighbour, laid out by hand
};
