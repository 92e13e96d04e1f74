#pragma once
// The input record editor of the six-line (module 5), plum-blossom (15) and
// BaZi-hexagram (16) divinations: question, use-god, moment (a date or four
// pillars), place and zone, memo and the casting panel of the method; for a
// Zi Wei card reading (22) its question, date, place and memo. It edits a
// working copy and writes it into the engine's record only on OK; it never
// touches the database.
#include "almanac/dates/EditRecFrame.h"

#include <QtCore/QString>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDatesFrame;
class TDivin3Frame;
class TDivin6Frame;
class TDivinsFrame;
class TDivinTextFrame;
class TInputDateFrame;
class TInputFG4Frame;
class TMemoFrame;
class TMenuFrame;
class TMessageBoxFrame;
class TCustomMyDivin;
class TCustomMyRec;
class TMyBgDivin;
class TMyDivin;
class TMyGvDivin;
class TMyPlum;

enum class TEditDivinType { Divin6 = 0, Num, Divin1, Divin2, Divin3, Word, Time, User };

class TEditDivinFrame : public TEditRecFrame {
public:
    TEditDivinFrame();
    ~TEditDivinFrame() override;

    // Opens the editor for the current module (DidIriz1->NowDidIriz: 5, 15, 16
    // or 22) on a copy of its engine record, or an empty one when IsNew1. An
    // empty caption keeps "輸入". False, with nothing shown, for any other module.
    bool ShowFrame(const QString &Caption, TEditDivinType Type, bool IsNew1, const TNotify &DoClose1);
    void OkButtonAction() override;
    void Close() override;
    void DivinDateButtonClick();
    void TimeZoneButtonClick() override;
    void MemoButtonClick();
    // The date text: the date, or the four pillars joined by ".".
    void ShowDivinDate();

    bool IsNew = false;
    int Module = 0;
    TEditDivinType Type = TEditDivinType::Divin6;
    std::unique_ptr<TMyDivin> MyDivin1;
    std::unique_ptr<TMyPlum> MyPlum1;
    std::unique_ptr<TMyBgDivin> MyBgDivin1;
    std::unique_ptr<TMyGvDivin> MyGvDivin1;
    // The six-line or plum copy; null for the records edited by date alone (16, 22).
    TCustomMyDivin *CustomMyDivin_ = nullptr;

    QWidget *DataLayout = nullptr;
    QPushButton *DivinDateButton = nullptr;
    QLabel *DivinDateText = nullptr;
    QLineEdit *ItemEdit = nullptr;
    QLabel *UseGodLabel = nullptr;
    QComboBox *UseGodCB = nullptr;
    QPushButton *MemoButton = nullptr;
    // Panels, created on first use; only those of the method are shown.
    TDivin6Frame *Divin6Frame = nullptr;
    TDivin3Frame *Divin3Frame = nullptr;
    TDivinTextFrame *DivinTextFrame = nullptr;
    TDatesFrame *DatesFrame = nullptr;
    TDivinsFrame *SrcDivinsFrame = nullptr;
    TDivinsFrame *ChgDivinsFrame = nullptr;
    // Sub-dialogs, created on first use and kept.
    TMessageBoxFrame *MessageBoxFrame = nullptr;
    TMemoFrame *MemoFrame = nullptr;
    TMenuFrame *MenuFrame = nullptr;
    TInputDateFrame *InputDateFrame = nullptr;
    TInputFG4Frame *InputFG4Frame = nullptr;

private:
    enum class TPanel { None, Divin6, Divin3, Text, Dates, Divins };
    // The working copy of the current module.
    TCustomMyRec *EditedRec() const;
    void OpToForm();
    // False when the input is refused (the editor stays open).
    bool FormToOp();
    void placePanel(TPanel Panel);
    void stopPanels();
    void menuClose();
    TPanel FPanel = TPanel::None;
};
