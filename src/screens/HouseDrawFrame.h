#pragma once
// The chart overlay page: the captured chart laid over a plain page or a
// picture of the place, turned, placed and faded by the user, and stored with
// the record (column bDraw of BirHouse, or of BirCMDJ for Qi Men) in the
// drawing form of core/HouseDraw.h; the chart's turn goes to HouseAngle.
#include "core/HouseDraw.h"
#include "ui/Frame.h"

#include <QtGui/QImage>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class TMenuFrame;
class TMessageDlgFrame;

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
    // Loads a picture file as the background; an unreadable file changes nothing.
    bool LoadBackImage(const QString &FileName);
    void Save();
    // The table and key the drawing belongs to.
    QString TableName() const;
    int RecordKey() const;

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
    // Opens the map page in a mode (10, 11, 13, 14); set by the page that owns it.
    std::function<void(int MapMode)> MapShow;
    // The background menu (Tag 0: map, photo; no camera here) and its list of maps (Tag 1).
    void BackImageMenuShow(int Tag);
    std::unique_ptr<TMenuFrame> BackMenuFrame;

    QWidget *PageView = nullptr;
    QPushButton *BackImageSB = nullptr, *FitSB = nullptr, *RestartSB = nullptr;
    QPushButton *SeatSB = nullptr, *SouthSB = nullptr, *OpacitySB = nullptr, *DecAngleSB = nullptr,
                *IncAngleSB = nullptr;
    QLabel *AngleText = nullptr;
    QWidget *OpacityPanel = nullptr;
    QSlider *BackOpacityTB = nullptr;
    QSlider *HouseOpacityTB = nullptr;

protected:
    void resizeEvent(QResizeEvent *Event) override;
};
