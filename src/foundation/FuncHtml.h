#pragma once
// HTML routines of the report pages: HTML to plain text, vertical text, Markdown.
#include <QtCore/QString>

// Plain text of an HTML text. EnterType 0 joins the runs, 1 ends each with CR LF,
// 2 with the two characters backslash and n (for script strings).
QString HTMLToText(const QString &Str, int EnterType);

// One vertical column: each wide character on a line of its own.
QString StrToHtmlV(const QString &S);
// Vertical text in columns of LineSize lines, written right to left as one table row.
QString StrToHtmlVs(const QString &S, int LineSize, int LineAll, int Cellpadding, bool AddTable,
                    const QString &FontStr);

// One bracket character to its vertical presentation form and back; others unchanged.
QString IncludeH2V(const QString &S);
QString IncludeV2H(const QString &S);
QString IncludeH2VStr(const QString &S);
QString IncludeV2HStr(const QString &S);

// HTML of a CommonMark text; raw HTML in it passes through.
QString AccMarkdown(const QString &Str);
