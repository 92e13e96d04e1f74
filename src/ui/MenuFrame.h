#pragma once
// The pop-up menu: a dark callout with a list of entries pointing at the anchor.
#include "ui/Frame.h"
#include <QtCore/QStringList>

class QListWidget;
class QListWidgetItem;

// The callout box: rounded, with an arrow on its top or bottom side.
class TCalloutRectangle : public QWidget {
public:
    explicit TCalloutRectangle(QWidget *Parent);
    QRgb Fill = 0xFF595959;
    float CalloutWidth = 23;   // the arrow's base
    float CalloutLength = 11;  // the arrow's height
    bool ArrowTop = true;
    float CalloutOffset = 0;   // arrow's left from the box's left; 0 centres it
    QMargins Padding;
    // Places the callout beside DesRect in its parent's area, arrow towards it.
    QPointF FollowRect(const QRectF &DesRect, float OffsetX, float OffsetY, float ShadowOffset);

protected:
    void paintEvent(QPaintEvent *) override;
};

class TMenuFrame : public TVadFrame {
public:
    TMenuFrame();

    void MenuClear();
    // ButtonText: the entry's button text; empty for none.
    void AddMenu(const QString &Str, const QString &ButtonText = QString());
    void ImageVisible(bool Visible);
    // Width is the callout width; FullScreen is accepted and ignored.
    void ShowFrame(const TNotify &DoClose, const QRectF &DesRect, float Width, bool FullScreen,
                   const QString &StyleFile);
    void UpdateMenuHeight();
    void Close() override;
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FrameResize() override;
    void FrameClick();
    // A tap on entry Index; OnButton: on its button.
    void ItemClick(int Index, bool OnButton);

    static constexpr float HeaderHeight = 24;
    static constexpr float ItemHeight = 44;

    TCalloutRectangle *MenuCalloutRectangle = nullptr;
    QListWidget *MenuListView = nullptr;
    QRectF DesRect;
    bool RsizeClose = false;
    int MenuAll = -1;
    QStringList MenuAry;
    QStringList MenuButtonAry;
    int MenuCount = 0;
    int HeaderCount = 0;
    int MenuIndex = -1;
    bool MenuButtonDown = false;
    // Colour of the entries' button texts after the last ShowFrame.
    QRgb ButtonTextColor = 0;

private:
    // The list's colours as its own style sheet, so that the style's rules
    // for list views do not paint the menu's rows.
    void UpdateListStyle();
    bool isHeader(int Row) const;
    // The list has its window's keys, whether or not the desktop made that
    // window the active one.
    bool listHoldsKeys() const;
};

// The button text colour for a style file and brightness.
QRgb MenuButtonTextColor(const QString &StyleFile, bool IsStyleLight);
