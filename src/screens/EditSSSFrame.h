#pragma once
// The record editor of the Qi Men (module 2), Jin Kou Jue (11) and Da Liu Ren
// (12) divinations, each as a date chart or a user chart, with the three
// panels of user-chart values. It edits a working record and copies it into
// the engine's record on OK; there is no validation.
#include "calendar/DateTypes.h"
#include "almanac/dates/EditRecFrame.h"

#include <QtCore/QString>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDatesFrame;
class TFG4sFrame;
class TMemoFrame;
class TMyCMDJ;
class TMyGold;
class TMySixz;
class TCustomMyChart;

enum class TEditSSSType { DateCMDJ = 0, UserCMDJ, DateGold, UserGold, DateSixz, UserSixz };

class TUserCMDJsFrame : public QWidget {
public:
    explicit TUserCMDJsFrame(QWidget *Parent = nullptr);
    static constexpr int DesignHeight = 250;
    void SetMyCMDJ(TMyCMDJ *Rec) { MyCMDJ_ = Rec; }
    void OpToForm();
    void FormToOp();
    TFG4sFrame *FG4sFrame = nullptr;
    std::array<QComboBox *, 4> UserInningCB{};
    QComboBox *UserGon5CB = nullptr;
    TMyCMDJ *MyCMDJ_ = nullptr;
};

// The Jin Kou Jue panel; with Sixz the Da Liu Ren one (stem god and layout number).
class TUserGoldsFrame : public QWidget {
public:
    TUserGoldsFrame(bool Sixz, QWidget *Parent = nullptr);
    int DesignHeight() const { return FSixz ? 260 : 200; }
    void SetRec(TCustomMyChart *Rec) { Rec_ = Rec; }
    void OpToForm();
    void FormToOp();
    TFG4sFrame *FG4sFrame = nullptr;
    TPillar4 MyP4;
    QComboBox *UserMonthGenCB = nullptr;
    QComboBox *UserTGGodCB = nullptr;     // Da Liu Ren only
    QComboBox *UserLayoutNumCB = nullptr; // Da Liu Ren only
    bool NowEdit = false;
    TCustomMyChart *Rec_ = nullptr;

private:
    bool FSixz = false;
};

class TEditSSSFrame : public TEditRecFrame {
public:
    TEditSSSFrame();
    ~TEditSSSFrame() override;

    // Opens the editor for the current module (DidIriz1->NowDidIriz 2, 11 or
    // 12); false, with nothing shown, for any other.
    bool ShowFrame(const QString &Caption, TEditSSSType Type, bool IsNew1, const TNotify &DoClose1);
    void OkButtonAction() override;
    void OpToForm();
    // Always succeeds.
    bool FormToOp();
    void MemoButtonClick();
    void TimeZoneButtonClick() override;

    TEditSSSType NowEditType = TEditSSSType::DateCMDJ;
    bool IsNew = false;
    std::unique_ptr<TMyCMDJ> MyCMDJ1;
    std::unique_ptr<TMyGold> MyGold1;
    std::unique_ptr<TMySixz> MySixz1;

    QLineEdit *ItemEdit = nullptr;
    QPushButton *MemoButton = nullptr;
    QPushButton *SexSB0 = nullptr; // 女
    QPushButton *SexSB1 = nullptr; // 男
    QWidget *MiscLayout = nullptr;
    QPushButton *HourTypeSB0 = nullptr; // 晝占
    QPushButton *HourTypeSB1 = nullptr; // 夜占
    QComboBox *FlowYearCB = nullptr;    // 行年
    QLabel *DFLabel = nullptr;
    QComboBox *DFCB = nullptr;          // 地分
    TDatesFrame *DatesFrame = nullptr;
    TUserCMDJsFrame *UserCMDJsFrame = nullptr;
    TUserGoldsFrame *UserGoldsFrame = nullptr;
    TUserGoldsFrame *UserSixzsFrame = nullptr;
    TMemoFrame *MemoFrame = nullptr;

private:
    bool isGold() const { return NowEditType == TEditSSSType::DateGold || NowEditType == TEditSSSType::UserGold; }
    bool isSixz() const { return NowEditType == TEditSSSType::DateSixz || NowEditType == TEditSSSType::UserSixz; }
    bool isUser() const { return int(NowEditType) % 2 == 1; }
    TCustomMyChart *chart() const;
    QWidget *FLower = nullptr;
};
