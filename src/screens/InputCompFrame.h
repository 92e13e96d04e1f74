#pragma once
// The company name dialog: the main name and the secondary (legal-form) name,
// the latter typed or picked from a list of 27 usual endings.
#include "ui/Frame.h"

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

inline constexpr int CompanySubCount = 27;
extern const std::array<const char16_t *, CompanySubCount> CompanySubStr;

class TInputCompFrame : public TVadFrame {
public:
    TInputCompFrame();

    // The owner sets the two edits before and reads them in DoClose1
    // (ModalResult 1 OK, 2 cancel).
    void ShowFrame(const TNotify &DoClose1);
    void Close() override;
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FrameResize() override;
    // "副": clears the list's choice, lays it over the edit and drops it down.
    void CompanySubButtonClick();
    void CompanySubCBChange();

    QLineEdit *CompanyEdit = nullptr;
    QLineEdit *CompanySubEdit = nullptr;
    QPushButton *CompanySubButton = nullptr;
    QComboBox *CompanySubCB = nullptr;
    bool NowEdit = false;

private:
    void PlaceList();
};
