#pragma once
// The descriptor grammar of the option pages: one row per line, fields split at
// commas outside single quotes, "key,icon,caption,choices…".
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

struct TOpLine {
    QString Key;
    QString Icon;
    QString Text;
    QStringList Items; // a line ending in a comma has one empty choice
};

// Fields of one line: split at commas outside quotes, each trimmed of codes up
// to U+0020 (U+3000 stays), a field quoted at both ends loses its quotes.
QStringList SplitOpFields(const QString &Line);
// The rows of a page text (CR LF or LF lines; empty lines and lines of fewer
// than three fields are skipped).
std::vector<TOpLine> ParseOpText(const QString &Text);
// "GvItemShowPos.12" -> "GvItemShowPos" and "12"; no full stop: the key and "".
QString OpKeyPrefix(const QString &Key);
QString OpKeySuffix(const QString &Key);
// The suffix as an integer, -1 when it is none.
int OpKeyNum(const QString &Key);
// Lines joined with CR LF.
QString JoinOpLines(const QStringList &Lines);
