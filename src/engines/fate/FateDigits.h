#pragma once
// Reading the engine's digit-string tables: a character's code minus '0'
// (':' = 10, ';' = 11, 'A' = 17, '/' = -1, a blank negative); -1 outside
// the text.
#include <QtCore/QStringView>

inline int FateDv(QStringView s, int i)
{
    return (i >= 0 && i < s.size()) ? int(s[i].unicode()) - '0' : -1;
}
