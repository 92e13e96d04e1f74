#pragma once
// Where the almanac engine reads the day's activity lists and applies the
// almanac books. The engine sees the tables only through this interface, so
// tests give their own rows; with nothing registered the tables are empty.
#include <QtCore/QtGlobal>

class TVadSelday;

class TSeldayBook {
public:
    static constexpr int UseRowSize = 87; // bytes of one grade's row
    static constexpr int BadRowSize = 20; // bytes of one avoid row
    static constexpr quint8 RowEnd = 255;

    virtual ~TSeldayBook() = default;
    // Activities of grade g (0..2) for solar month M (1..12) and day pillar
    // DF (0..59): UseRowSize bytes ended by RowEnd unless full; null = empty.
    virtual const quint8 *SelUseRow(int M, int DF, int g) const;
    // Activities to avoid: BadRowSize bytes ended by RowEnd; null = empty.
    virtual const quint8 *BadSelUseRow(int M, int DF) const;
    // The book rules run after the table rows when no eclipse is visible;
    // BookMode 1 is the second book, anything else the built-in one.
    virtual void ApplyRules(TVadSelday &Selday, int BookMode) const;
};

// The book new engines use: the registered one, else one with empty tables.
const TSeldayBook &DefaultSeldayBook();
// Registers the program's book (not owned; null goes back to the empty one).
void RegisterSeldayBook(const TSeldayBook *Book);
