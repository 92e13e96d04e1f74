/*
 * Resets a word record, supplies its display fallbacks, and works out a character's element from
 * its sound, its stored value or its stroke count.
 */
#include "engines/Word.h"

#include "engines/WordKey.h"
#include "rules/FateConsts.h"
#include "rules/FateFunc.h"
#include "foundation/FuncNum.h"

void TVadWord::Init(int DefStroke)
{
    *this = TVadWord();
    iStroke = DefStroke;
    iStrokeKX = DefStroke;
    Stroke = DefStroke;
}

QString TVadWord::CT() const
{
    return tCT.isEmpty() ? Unicode : tCT;
}

QString TVadWord::CS() const
{
    return tCS.isEmpty() ? Unicode : tCS;
}

quint32 KeyUnicode(quint32 U)
{
    return wordkey::Key(U);
}

quint32 RestoreUnicode(quint32 U)
{
    return wordkey::Restore(U);
}

int AccWordFive(int UseWordFive, int iStroke, int iFive, const QString &tPhonetic, int UseWordFiveSound)
{
    switch (UseWordFive) {
    case 1:
        return iFive;
    case 2:
        return AccFive(iStroke, 1);
    case 0:
        break;
    default:
        return -1;
    }
    // A sound rule outside the table matches no key.
    if (UseWordFiveSound < 0 || UseWordFiveSound > 3)
        return iFive;
    const QString keys = PhoneChineseToKey(tPhonetic);
    // Keys are tried in the order of the phonetic, so the first key found in the rule's five
    // strings decides, even if a later key matches too.
    for (QChar k : keys)
        for (int e = 0; e < 5; ++e)
            if (WordFiveSample[UseWordFiveSound * 5 + e].contains(k))
                return e;
    return iFive;
}

quint8 StrokeModern(QChar c)
{
    // The signed difference turns characters below U+4E00 into a negative index, which the range
    // test rejects.
    const int i = c.unicode() - StrokeModernFirst;
    return i >= 0 && i < StrokeModernCount ? StrokeModernData[i] : 0;
}
