#pragma once
// The HTML of the daily almanac page: the day view (日課), the hour view
// (時局) and the verification table of the good-day search, built from what
// the almanac engine last computed.
#include <QtCore/QString>

class TVadSelday;

struct TSeldayPageOp {
    float HtmlViewScale = 1;  // the report scale
    QString FontName;         // the report font
    QString ImagePath;        // folder of "vad.css" and the backgrounds
};

// The header line: noble hours (with the other side of a 中氣), mansion,
// day class, officer, Na Yin and hexagram.
QString SeldayHeadLine(const TVadSelday &S);
QString SeldayDayHtml(const TVadSelday &S, const TSeldayPageOp &Op, const QString &TestStr);
QString SeldayHourHtml(const TVadSelday &S, const TSeldayPageOp &Op);
// The verification table of a search result's findings; empty for none.
QString SeldayTestTable(const QString &TestStr);
// A page with one sentence, in the head and background of the day view.
QString SeldayNoteHtml(const QString &Text, const TSeldayPageOp &Op);
// The page head of both views, with the background picture Back.
QString SeldayPageHead(const TSeldayPageOp &Op, const QString &Back);
