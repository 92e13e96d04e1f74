#pragma once
// Where the natal engine gets its characters. The application core
// implements it over the word database; the engines only ask.
#include "engines/Word.h"

class TVadWordSource {
public:
    virtual ~TVadWordSource() = default;

    // Fills Word with the dictionary entry of the packed character U. When
    // Word already holds U it is left as it is and the answer is true.
    // Otherwise Word is reset with Init(DefStroke) and, unless U is '?',
    // filled from the database; false when the character is not there or
    // the database fails (Word then keeps the reset values). With
    // UseWordTS 1 (2) the load repeats for the first character of the
    // Traditional (Simplified) form when one is stored.
    virtual bool LoadVadWord(quint32 U, TVadWord &Word, int UseWordStroke, int UseWordTS, int UseWordFive,
                             int UseWordFiveSound, int DefStroke) = 0;
};
