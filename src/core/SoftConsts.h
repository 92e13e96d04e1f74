#pragma once
// The module catalogue shared by the program family: one row per module number
// 0..40, the modules this edition lists, and the identifiers built from a row.
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <array>

using TAlphaColor = quint32;

struct TDidIrizItem {
    bool Enabled;          // the module exists in this build
    const char *ID;        // two digits, used in file and folder names
    const char *TableName; // record table of its sub-records, "" when none
    const char *CountField; // column of Bir counting those rows, "" when none
    TAlphaColor Color;     // ARGB, 0 when none
    const char *Code;      // first letter of the bar-code text, "" when none
    int RemindCount;       // steps of the chart page's hint overlay
};

inline constexpr int DidIrizCount = 41;
extern const std::array<TDidIrizItem, DidIrizCount> DidIrizData;

// Module numbers of the edition's main list; -1 is an empty slot.
extern const std::array<int, 8> DidIrizGroup;

// Platform letters in the order Windows, macOS, iOS, Android, WinRT, Linux.
extern const std::array<const char *, 6> VadID;
// Index into VadID of the running system.
int VadPlatformIndex();

// Platform letter followed by the module ID ("L51" for module 18 on Linux).
// Neither function checks i.
QString DidIrizID(int i);
// "a" followed by the module ID: the module's script folder and main script.
QString DidIrizIDa(int i);
