#pragma once
// Result fields of the natal engine's name and company analysis. TVadFate
// derives from this record; the name step (FateName.cpp) fills it.
#include "engines/FateOp.h"
#include "engines/Word.h"

#include <QtCore/QString>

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
};
