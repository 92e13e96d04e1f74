#pragma once
// One character of the word database, the element of a character under the
// naming rules, the stored-key transformation and the modern stroke table.
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <array>

struct TVadWord {
    quint32 iUnicode = 0; // stored key (KeyUnicode of the packed character)
    int iRadical = 0;
    int iStroke = 0;
    int iStrokeKX = 0;
    int iPageKX = 0;
    int iFive = 0;
    int iNameUse = -1;
    int iBIG5 = 0;
    int iGB2312 = 0;
    QString tCT;
    QString tCS;
    QString tIWord;
    QString tYWord;
    QString tPinyin;
    QString tPinyinShow;
    QString tPhonetic;
    QString tNote;
    QString tOrder;
    QString tCangjie;
    QString tSplit;
    QString tKXChapter;
    QString tKXDoc;
    QString bKXGlyphs;
    QString tSWDoc1;
    QString tSWDoc2;
    QString tSWFQ;
    QString tDNADoc;
    QString Unicode = QStringLiteral("?");
    int Page = 0;
    int PagePos = 0;
    bool InKangXi = false;
    int Stroke = 0;
    int Five = 0;

    void Init(int DefStroke);
    // Traditional and Simplified form, the character itself when none is stored.
    QString CT() const;
    QString CS() const;
};

using TVadWordAry = std::array<TVadWord, 81>;


quint32 KeyUnicode(quint32 U);
quint32 RestoreUnicode(quint32 U);

// UseWordFive: 0 by sound (rule UseWordFiveSound 0..3), 1 the stored
// element, 2 the stroke count as a He Tu number; -1 for any other mode.
int AccWordFive(int UseWordFive, int iStroke, int iFive, const QString &tPhonetic, int UseWordFiveSound);

// Modern stroke count of U+4E00..U+9FA5 (generated from Unihan).
inline constexpr int StrokeModernFirst = 0x4E00;
inline constexpr int StrokeModernCount = 0x9FA5 - 0x4E00 + 1;
extern const std::array<quint8, StrokeModernCount> StrokeModernData;
// 0 outside the table.
quint8 StrokeModern(QChar c);
