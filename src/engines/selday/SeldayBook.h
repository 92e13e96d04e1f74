#pragma once
// Where the almanac engine reads the day's activity lists and applies the
// almanac books. The engine sees the tables only through this interface, so
// tests give their own rows; the program's book reads the generated tables
// and runs the rules of both books.
#include <QtCore/QtGlobal>

class TVadSelday;

class TSeldayBook {
public:
    static constexpr int UseRowSize = 87; // bytes of one grade's row
    static constexpr int BadRowSize = 20; // bytes of one avoid row
    static constexpr quint8 RowEnd = 255;
    static constexpr int MaxUse[3] = {27, 12, 87}; // entries per grade
    static constexpr int MaxBad = 18;
    // The popular almanac's verdicts on a day, bits beside its lists.
    static constexpr quint8 VerdictNothingElse = 1; // 餘事勿取
    static constexpr quint8 VerdictAllBad = 2;      // 諸事不宜

    virtual ~TSeldayBook() = default;
    // Activities of grade g (0..2) for solar month M (1..12) and day pillar
    // DF (0..59): UseRowSize bytes ended by RowEnd unless full; null = empty.
    // The program's rows are the generated tables.
    virtual const quint8 *SelUseRow(int M, int DF, int g) const;
    // Activities to avoid: BadRowSize bytes ended by RowEnd; null = empty.
    virtual const quint8 *BadSelUseRow(int M, int DF) const;
    // The popular verdicts of the day (Verdict* bits); 0 = none.
    virtual quint8 UseVerdict(int M, int DF) const;
    // The book rules run after the table rows when no eclipse is visible;
    // BookMode 1 is the second book (its own rule, then the common rules),
    // anything else the built-in one (the common rules, then its own).
    virtual void ApplyRules(TVadSelday &Selday, int BookMode) const;
};

// The rules of the books, each on the engine's current day.
// Common to both books: burial additions and the gods' deletions.
void Quorv_AccSelUseData(TVadSelday &S);
// The second book's own rule: no 安床 on some mansions.
void Quorv_AccSelUseData_Only(TVadSelday &S);
// The built-in book's own rules.
void Dulmo_AccSelUseData(TVadSelday &S);

// The book new engines use: the registered one, else the program's own.
const TSeldayBook &DefaultSeldayBook();
// Registers a book (not owned; null goes back to the program's own).
void RegisterSeldayBook(const TSeldayBook *Book);
