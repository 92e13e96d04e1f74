/*
 * Turns the name and company texts of the engine's record into character records and then into
 * grids. Records are loaded first, the shown text is rebuilt next, and its length tells the layout
 * functions how many records count, so this order must hold. The last loaded texts and two flags
 * decide whether characters are read again, while options and dates are collected afresh for each
 * layout.
 */
#include "engines/fate/FateName.h"

#include "calendar/Date.h"
#include "engines/WordSource.h"
#include "engines/fate/FateFate.h"
#include "engines/fate/FateNameAcc.h"

#include <algorithm>

namespace {

// Resets every record, then loads the characters of Text when there is a
// word source (digit runs load as "?" with their number as the stroke).
void LoadWords(TVadWordSource *Source, const QString &Text, TVadWordAry &Words, int UseWordStroke,
               int UseWordTS, int UseWordFive, int UseWordFiveSound)
{
    // Clearing every record first keeps the strokes of an earlier, longer text out of the sums;
    // without a word source the records simply stay cleared.
    for (TVadWord &w : Words)
        w.Init(0);
    UCS4String chars;
    std::vector<int> strokes;
    AccNameStr(Text, chars, strokes);
    if (!Source)
        return;
    const size_t n = std::min(chars.size(), Words.size());
    for (size_t i = 0; i < n; ++i)
        Source->LoadVadWord(chars[i], Words[i], UseWordStroke, UseWordTS, UseWordFive, UseWordFiveSound,
                            strokes[i]);
}

QString ShowOf(const QString &Src)
{
    UCS4String chars;
    std::vector<int> strokes;
    return AccNameStr(Src, chars, strokes);
}

} // namespace

TVadFate &TVadFateNameData::Fate()
{
    return static_cast<TVadFate &>(*this);
}

// Dereferences VadFateOp, the birth date and the flow date, so all three must exist, and copies
// Age as it stands, so it must be current.
TNameAccArgs TVadFateNameData::NameArgs()
{
    const TVadFate &F = Fate();
    const TVadFateOp &Op = *F.VadFateOp;
    TNameAccArgs a;
    a.FiveMode = Op.FiveMode;
    a.NumCycle = Op.NumCycle();
    a.NameLayoutMode = Op.NameLayoutMode;
    a.SurMode = Op.SurMode;
    a.OutMode = Op.OutMode;
    a.DivinMode = Op.DivinMode;
    a.GoodBad81 = Op.GoodBad81;
    const TVadDate &B = *F.MyData->FateDate;
    a.YearFive = B.P4[0].GetFive();
    a.BirthYear = B.Year();
    a.BirthMonth = B.Month();
    a.BirthDay = B.Day();
    a.BirthHourDG = B.P4[3].DG();
    const TVadDate &Flow = *F.FlowDate;
    a.FlowYear = Flow.Year();
    a.FlowMonth = Flow.Month();
    a.FlowDay = Flow.Day();
    a.Age = F.Age;
    return a;
}

void TVadFateNameData::AccName(int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound)
{
    TMyData &R = *Fate().MyData;
    // The flag covers an empty text, which would otherwise equal the initial empty _NameLast. Word
    // options are not compared: after changing them call ReloadWord, or the old records stay in
    // use.
    if (_NameLast != R.NameSrc || !_NameWordsSet) {
        _NameLast = R.NameSrc;
        _NameWordsSet = true;
        LoadWords(Fate().VadDB_, R.NameSrc, NameWord, UseWordStroke, UseWordTS, UseWordFive, UseWordFiveSound);
    }
    R.NameShow = ShowOf(R.NameSrc);
    // Both layouts read the same words and options, but each uses its own Gon9DateAdj, so their ML
    // values can differ.
    AccNameBase(NameLayout, false);
    AccNameBase(AdjNameLayout, true);
}

void TVadFateNameData::AccComp(int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound)
{
    TMyData &R = *Fate().MyData;
    // Main and sub name share one run of records. Moving the border between them leaves the joined
    // text equal and needs no reload, because the split is taken from the shown texts.
    const QString src = R.CompanySrc + R.CompanySubSrc;
    const QString last = _CompanyLast + _CompanySubLast;
    if (last != src || !_CompWordsSet) {
        _CompanyLast = R.CompanySrc;
        _CompWordsSet = true;
        _CompanySubLast = R.CompanySubSrc;
        LoadWords(Fate().VadDB_, src, CompWord, UseWordStroke, UseWordTS, UseWordFive, UseWordFiveSound);
    }
    R.CompanyShow = ShowOf(R.CompanySrc);
    R.CompanySubShow = ShowOf(R.CompanySubSrc);
    AccCompBase(CompLayout, false);
    AccCompBase(AdjCompLayout, true);
}

void TVadFateNameData::AccNameComp(int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound)
{
    AccName(UseWordStroke, UseWordTS, UseWordFive, UseWordFiveSound);
    AccComp(UseWordStroke, UseWordTS, UseWordFive, UseWordFiveSound);
}

// Resetting the flags forces the next call to load even an unchanged text; the computed layouts
// keep their old values until then.
void TVadFateNameData::ReloadWord()
{
    _NameLast.clear();
    _CompanyLast.clear();
    _CompanySubLast.clear();
    _NameWordsSet = _CompWordsSet = false;
    for (TVadWord &w : NameWord)
        w.Init(0);
    for (TVadWord &w : CompWord)
        w.Init(0);
}

// SurName goes in by reference, so a surname length beyond the name is lowered in the record
// itself.
void TVadFateNameData::AccNameBase(TNameLayout &NameLayout1, bool Adj1)
{
    Q_UNUSED(Adj1);
    TMyData &R = *Fate().MyData;
    AccNameLayout(NameLayout1, NameWord, UCS4Length(R.NameShow), R.SurName, NameArgs());
}

void TVadFateNameData::AccCompBase(TCompLayout &CompLayout1, bool Adj1)
{
    Q_UNUSED(Adj1);
    const TMyData &R = *Fate().MyData;
    const int mas = UCS4Length(R.CompanyShow);
    AccCompLayout(CompLayout1, CompWord, mas, mas + UCS4Length(R.CompanySubShow), NameArgs());
}

void TVadFate::AccFateName(int UseWordStroke, int UseWordTS, int UseWordFive, int UseWordFiveSound)
{
    AccNameComp(UseWordStroke, UseWordTS, UseWordFive, UseWordFiveSound);
}
