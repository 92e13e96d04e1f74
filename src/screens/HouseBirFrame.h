#pragma once
// The occupant editor: name, sex and either the birth year (a list of the
// years 1800-2200 with their pillar and both life trigrams) or the full birth
// date of one person, on a private copy the owner reads back after OK.
#include "ui/Frame.h"

#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TDatesFrame;
class TMyData;

class THouseBirFrame : public TVadFrame {
public:
    THouseBirFrame();
    ~THouseBirFrame() override;

    // The caller has filled MyDataTemp.
    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    void OpToForm();
    void FormToOp();

    static constexpr int FirstYear = 1800, LastYear = 2200;
    // The year list's row text and detail for Year.
    static QString YearRowText(int Year, bool TaiwanYear);
    static QString YearRowDetail(int Year);
    // The occupant line: the year text without spaces, then "1東坎命" and the like.
    static QString OccupantLine(const TMyData &My);

    std::unique_ptr<TMyData> MyDataTemp;
    QLineEdit *NameEdit = nullptr;
    QPushButton *ManSB = nullptr;
    QPushButton *WomanSB = nullptr;
    QTabWidget *TabControl = nullptr;
    QListWidget *YearListView = nullptr;
    TDatesFrame *DatesFrame = nullptr;
};
