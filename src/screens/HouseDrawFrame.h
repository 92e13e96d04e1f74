#pragma once
// The chart overlay page: the captured chart laid over a plain page or a
// picture of the place, turned, placed and faded by the user, and stored with
// the record (column bDraw of BirHouse, or of BirCMDJ for Qi Men) in the
// drawing form of core/HouseDraw.h. A house chart's turn also goes to the
// record's HouseAngle; a Qi Men chart's stays in the drawing alone.
#include "core/HouseDraw.h"
#include "ui/Frame.h"

#include <QtGui/QImage>
#include <functional>
#include <vector>
#include <memory>

class QLabel;
class QPainter;
class QPrinter;
class QComboBox;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class TMenuFrame;
class TMessageBoxFrame;
class TMessageDlgFrame;
class THouseMapFrame;
class TPhotoEditFrame;

// A stored page larger than this on a side reads as no drawing.
inline constexpr double HouseDrawMaxPageSide = 20000;
// A background picture beyond this many pixels is refused (the stored form's limit).
inline constexpr qint64 HouseDrawMaxPagePixels = HouseDrawMaxPicturePixels;

class THouseDrawFrame : public TVadFrame {
public:
    THouseDrawFrame();
    ~THouseDrawFrame() override;

    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    void Close() override;

    void InitHouseImage(bool Restart);
    // Picture null: the page keeps its background (plain when Plain).
    void SetBackImage(const QImage *Picture, bool Plain);
    void SetHouseAngle(double X);
    void FitPage();
    // Reads a picture file into PhotoImage and opens the photo editor, whose
    // close makes it the background; an unreadable file changes nothing (false).
    bool LoadBackImage(const QString &FileName);
    // The picture PhotoImage through the photo editor onto the page.
    void PhotoEditShow();
    // The background menu: a map capture (when a map opener is set) or a picture file.
    void BackMenuShow();
    // The angle field's menu: blend texts, mountains, typed facing or seat angle.
    void AngleMenuShow();
    void SeatCBShow(bool Seat24);
    void InputAngle(bool Toward);
    // Opens the map page for a background in Mode (10 Google notice, 11 Baidu,
    // 13 Amap, 14 system map or browser), centred on the record's place when it
    // has one, with its address (a Qi Men record: its place name) to search.
    void MapShow(int MapMode);
    // A map capture as the background: the photo editor, then the chart turned to 180.
    void SetMapPicture(const QImage &Capture);
    void Save();

    // ---- selection and gestures (page coordinates) ----
    // The object at a page point: 0 the chart, i + 1 item i, -1 none (topmost first).
    int ObjectAt(const QPointF &P) const;
    void SelectObject(int Index);
    void ReleaseSelection();
    // The selected object, or null.
    THouseDrawItem *NowObject();
    // The grab at a page point of the selected object: 0..7 the handles from
    // the top-left corner clockwise, 8 the turn handle, -1 none.
    int HandleAt(const QPointF &P) const;
    // Page point of handle H (0..8) of the selected object.
    QPointF HandlePos(int H) const;
    // Side of a handle on the page: 20 screen pixels.
    double GripSize() const;
    // Grows the selected object by Delta in both directions about its centre,
    // never below MinObjSize (the pinch on the object).
    void GrowObject(double Delta);
    // Grows the shown page by Delta pixels in both directions, each at least
    // 100 (the pinch on the page).
    void ZoomPage(double Delta);
    void PaintPage(QPainter &P, bool WithSelection);

    // ---- save and print ----
    void ShareMenuShow();
    // The page as shown, without the selection, on white.
    QImage PageBitmap();
    void SaveMp();
    void PrintMp();
    // Prints the page on Printer, fitted to its page; false when it cannot print.
    bool PrintTo(QPrinter &Printer);
    // The table and key the drawing belongs to.
    QString TableName() const;
    qint64 RecordKey() const;
    // The drawing belongs to a house record (else to a Qi Men record, whose
    // turn lives in the drawing alone).
    bool IsHouseRecord() const;

    QImage HouseBitmap;
    double BaseAngle = 0;
    bool isO = false;
    bool HouseDrawModify = false;
    double NowAngle = 0;
    double PageScale = 1;
    int MinObjSize = 200;
    THouseDraw Draw;

    // Answers "SaveHouseDlg" (mrYes, mrNo, mrCancel) and "HouseRenew"; unset: the dialogs.
    std::function<int(const QString &Text)> AskSave;
    std::function<bool(const QString &Text)> Confirm;
    // Picks the background picture file; unset: the file dialog.
    std::function<QString()> AskFile;
    // Picks the file the page picture is saved to; unset: the save dialog.
    std::function<QString()> AskSaveFile;
    // Sets the printer up; false cancels. Unset: the print dialog.
    std::function<bool(QPrinter &Printer)> SetupPrinter;

    // Selected object (see ObjectAt); the page's shown size while zooming.
    int NowControl = -1;
    double LastWidth = 0, LastHeight = 0;

    QScrollArea *PageScroll = nullptr;
    QWidget *PageView = nullptr;
    QPushButton *BackImageSB = nullptr, *FitSB = nullptr, *RestartSB = nullptr, *ShareSB = nullptr;
    QPushButton *SeatSB = nullptr, *SouthSB = nullptr, *OpacitySB = nullptr, *DecAngleSB = nullptr,
                *IncAngleSB = nullptr;
    QLabel *AngleText = nullptr;
    QWidget *OpacityPanel = nullptr;
    QSlider *BackOpacityTB = nullptr;
    QSlider *HouseOpacityTB = nullptr;
    std::unique_ptr<TMenuFrame> MenuFrame;
    std::unique_ptr<TMessageBoxFrame> MessageBoxFrame;
    std::unique_ptr<TPhotoEditFrame> PhotoEditFrame;
    std::unique_ptr<THouseMapFrame> HouseMapFrame;
    QComboBox *SeatCB = nullptr;
    QImage PhotoImage;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class THouseDrawPageView;
    void MessageBoxShow(const QString &Key);
    // Shows MenuFrame over Sender with the entries; Chosen gets the row (-1 dismissed).
    void ShowMenu(QWidget *Sender, const QStringList &Entries, float Width, const std::function<void(int Row)> &Chosen);
    void SizePageView();
    void MousePress(const QPointF &P);
    void MouseMove(const QPointF &P);
    void MouseRelease();
    // The running drag: -1 none, 0..7 a handle, 8 the turn, 9 a move.
    int FDrag = -1;
    QPointF FDragStart;
    THouseDrawItem FDragItem;
};
