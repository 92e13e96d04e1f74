#pragma once
// Result fields of the natal engine's name and company analysis, and the
// calls that fill them. TVadFate derives from this record, so callers read
// Fate.NameLayout and call Fate.AccName directly.
#include "engines/FateOp.h"
#include "engines/Word.h"

#include <QtCore/QString>

class TVadFate;
struct TNameAccArgs;

struct TVadFateNameData {
    TVadWordAry NameWord;
    TVadWordAry CompWord;
    TNameLayout NameLayout;
    TNameLayout AdjNameLayout;
    TCompLayout CompLayout;
    TCompLayout AdjCompLayout;
    // Texts of the last word load.
    QString _NameLast;
    QString _CompanyLast;
    QString _CompanySubLast;
    // The word records hold the load of the texts above (an empty text
    // leaves them cleared, and nothing is read again until a text changes).
    bool _NameWordsSet = false;
    bool _CompWordsSet = false;

    // The word options go unchanged to the word source. Characters are
    // loaded again only when the text changed since the last load.
    void AccName(int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound);
    void AccComp(int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound);
    void AccNameComp(int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound);
    // Forgets the loaded texts and clears every character record.
    void ReloadWord();
    // Adj1 does not change the computation.
    void AccNameBase(TNameLayout &NameLayout1, bool Adj1);
    void AccCompBase(TCompLayout &CompLayout1, bool Adj1);

protected:
    TVadFateNameData() = default;

private:
    // This record only ever lives inside a TVadFate.
    TVadFate &Fate();
    TNameAccArgs NameArgs();
};
