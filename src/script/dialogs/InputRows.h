#pragma once
// The rows the input command's range dialogs (dates and flow periods) build
// alike: a scrolling column of titled groups, each a form of labelled rows.
#include <QtCore/QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

// The scrolling column over the whole client area; groups go into the layout returned.
QVBoxLayout *InputScrollBox(QWidget *ClientLayout, QVBoxLayout *ClientBox);
// A titled group with an empty form, appended to Box.
QGroupBox *InputGroup(QVBoxLayout *Box, const char *Name, const QString &Title);
void InputAddRow(QGroupBox *Group, const QString &Label, QWidget *Field);
// The 農曆 / 陽曆 pair of exclusive buttons as the group's 曆別 row.
void InputDateTypeRow(QGroupBox *Group, QPushButton *&DateTypeSB0, QPushButton *&DateTypeSB1);
// A number box between － and ＋ buttons (named EditName + "DelSB"/"AddSB");
// with LeapBox, a 閏月 box named LeapName follows.
QSpinBox *InputNumberRow(QGroupBox *Group, const char *ItemName, const QString &Label, const char *EditName,
                         int Min, int Max, QCheckBox **LeapBox = nullptr, const char *LeapName = nullptr);
// An empty list of hours; ItemName is kept as its "Item" property.
QComboBox *InputHourRow(QGroupBox *Group, const char *ItemName, const QString &Label, const char *BoxName);
