#pragma once
// A person's custom pillars: the four-pillar panel on the record's own
// pillars, with the Zi Wei month and day.
#include <QtWidgets/QWidget>

class QComboBox;
class QLabel;
class TFG4sFrame;
class TMyData;

class TMyFGsFrame : public QWidget {
public:
    explicit TMyFGsFrame(QWidget *Parent = nullptr);

    // The panel then edits MyData1's pillars themselves.
    void SetMyData(TMyData *MyData1);
    // Pillars, then the Zi Wei month and day clamped into 1..12 and 1..30.
    void OpToForm();

    TFG4sFrame *FG4sFrame = nullptr; // owned
    QLabel *MyGvLabel = nullptr;
    QComboBox *MonthGvCB = nullptr;
    QComboBox *DayGvCB = nullptr;
    TMyData *MyData_ = nullptr; // not owned
    bool NowEdit = false;
};
