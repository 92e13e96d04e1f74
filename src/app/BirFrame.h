#pragma once
// The birth-record editor: one person on a private copy of the record, in
// its own scratch natal engine; OK copies it into the shared person record.
#include "ui/ToolFrame.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TMessageBoxFrame;
class TMessageDlgFrame;
class TMyBgFrame;
class TPhotoEditFrame;
class TMyData;
class TMyFGsFrame;
class TTreeFrame;
class TVadFate;
class TVadTimeZone;
class TLLFrame;
class TBirFGToDate;
class TVadDate;
class TDatesFrame;

class TBirFrame : public TVadToolFrame {
public:
    TBirFrame();
    ~TBirFrame() override;

    // Opens the editor. Caption1 replaces the caption when not empty; IsNew1
    // starts from a fresh record; UseFG chooses the input kind and is written
    // into the record.
    void ShowFrame(const QString &Caption1, const TNotify &DoClose1, bool IsNew1, bool UseFG);

    void OpToForm();
    void FormToOp();
    void UpdateMyBgButton();
    void Close() override;
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void OkButtonAction() override;

    void HourGoodChkChange();
    void MyBgDuCBChange();
    void SexButtonClick(int Sex1);
    void ChangeInputButtonClick();
    void SetMyBgSUSButtonClick();
    void TagButtonClick();
    void TimeZoneButtonClick();
    void CameraButtonClick();
    void ImageCBChange();
    // Pillars-to-date search.
    void FGToDateButtonClick();
    void FindStopButtonClick();
    void FGToDateListViewItemClick(int Row);
    void FGChange();
    // The search's end step (main thread).
    void FGToDateEnd();

    // The record's input kind (its UseFG), not the layout it was opened in.
    bool IsPillarMode() const;
    bool KeypadOnScreen() const;
    // The record being edited.
    TMyData &MyData() const;

    std::unique_ptr<TVadFate> VadFateTemp;
    bool IsNew = false;
    bool ChangeInput = false;
    bool NowEdit = false;
    int PhotoMenuID = -999, PhotoEditMenuID = -999, SaveMpMenuID = -999, PhotoDelMenuID = -999;

    QPushButton *TagButton = nullptr;
    QPushButton *TimeZoneButton = nullptr;
    QPushButton *CameraButton = nullptr;
    QLabel *PhotoImage = nullptr; // the record's photo as it stands, before the save
    QLineEdit *NameEdit = nullptr;
    QComboBox *SurNameCB = nullptr;
    QPushButton *SexSB0 = nullptr;
    QPushButton *SexSB1 = nullptr;
    QWidget *ScaledLayout = nullptr;
    QWidget *FGToDateRectangle = nullptr;
    QPushButton *FGToDateButton = nullptr;
    QPushButton *FindStopButton = nullptr;
    QComboBox *YearStartCB = nullptr;
    QComboBox *YearEndCB = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QListWidget *FGToDateListView = nullptr;
    QPushButton *SetMyBgSUSButton = nullptr;
    QPushButton *MyBgDuButton = nullptr;
    QCheckBox *HourGoodChk = nullptr;
    QWidget *BirLayout2 = nullptr;
    QPushButton *ChangeInputButton = nullptr;
    QComboBox *MyBgDuCB = nullptr;
    QComboBox *ImageCB = nullptr;

    // Date mode's keypad. It works on KeypadDate, the record's date in the
    // entered clock, and every completed entry goes on into the record.
    TDatesFrame *DatesFrame = nullptr;
    std::unique_ptr<TVadDate> KeypadDate;
    TMyFGsFrame *MyFGsFrame = nullptr;

    // Sub-dialogs, created on first use and kept.
    TMessageBoxFrame *MessageBoxFrame = nullptr;
    TMessageDlgFrame *MessageDlgFrame = nullptr;
    TTreeFrame *TreeFrame = nullptr;
    TLLFrame *LLFrame = nullptr;
    TPhotoEditFrame *PhotoEditFrame = nullptr;
    TMyBgFrame *MyBgFrame = nullptr;
    std::unique_ptr<TVadTimeZone> VadTimeZone1;
    // The running or last search; its rows are built with RowDate.
    std::unique_ptr<TBirFGToDate> FGToDate;
    std::unique_ptr<TVadDate> RowDate;

    // Fills the group tree from the group file (the records screen saved it
    // before opening the editor); tests replace it.
    std::function<void(QTreeWidget *Tree)> LoadGroupTree;
    // The file dialogs; tests replace them.
    std::function<QString()> GetOpenPhotoFile;
    std::function<QString()> GetSavePhotoFile;

    // Shows the record's date on the keypad; an entry reaches the record
    // through KeypadChange.
    void KeypadOpToForm();
    void KeypadChange();
    void SaveMp(bool SaveAs);
    // Shows the record's photo beside the name; hidden without one.
    void UpdatePhotoImage();
    // The scratch chart for the luck-start age and the custom BaZi dialog.
    void AccFateTemp();
    void TreeFrameClose();

protected:
    // Enter and Space on a found date take it as a tap does.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void setInputFrame(QWidget *W);
    void selectMyBgDu(int Row);
    QString FDesignMyBgCaption;
    QImage FPhotoImage; // the picture the photo editor works on
    QPointer<QWidget> FPhotoMenuFocus; // where the user was as the photo menu opened
    int FRowKeyDown = 0; // Enter or Space pressed on a found date, not yet let go
    // The record's photo decoded within the picture bounds (scaled to fit).
    QImage storedPhoto() const;
};
