#pragma once
// The house record editor: item name, telephone, address with its place and
// the occupants (add, edit, delete, reorder), all on a private copy the owner
// assigns back after OK.
#include "ui/Frame.h"

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class THouseBirFrame;
class TLLFrame;
class TMessageDlgFrame;
class TMyHouse;
class TVadTimeZone;

class THouseDataFrame : public TVadFrame {
public:
    THouseDataFrame();
    ~THouseDataFrame() override;

    // The caller has filled MyHouseTemp.
    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    void OpToForm();
    void FormToOp();
    void ShowBirList(int Select);
    void UpdateButtons();
    void AddSBClick();
    void EditSBClick();
    void DelSBClick();
    void MoveSBClick(int Delta);
    void HouseBirFrameClose();
    void AddressClick();
    QString PlaceLine() const;

    std::unique_ptr<TMyHouse> MyHouseTemp;
    int HouseBirIndex = -1;
    std::unique_ptr<TVadTimeZone> VadTimeZone1;

    QLineEdit *ItemEdit = nullptr;
    QLineEdit *TelEdit = nullptr;
    QLineEdit *AddressEdit = nullptr;
    QPushButton *AddressSB = nullptr;
    QLabel *LLLabel = nullptr;
    QListWidget *BirListView = nullptr;
    QPushButton *AddSB = nullptr, *DelSB = nullptr, *EditSB = nullptr, *UpSB = nullptr, *DownSB = nullptr;
    std::unique_ptr<THouseBirFrame> HouseBirFrame;
    std::unique_ptr<TMessageDlgFrame> MessageDlgFrame;
    std::unique_ptr<TLLFrame> LLFrame;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
