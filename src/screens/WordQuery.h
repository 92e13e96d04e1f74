#pragma once
// The word tools' work on table Word of the word base: the character list's
// search, the finder's selection with its filters and its page, the radical
// templates and the list's history file. Every value from the user is bound.
#include "foundation/FileTrust.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>

class QSqlDatabase;

inline constexpr int WordRadicalCount = 214;

// A text of ours in the display script (Traditional texts become Simplified
// for the Simplified language).
QString WordDisplayScript(const QString &S);
inline constexpr int WordListLimit = 200;

// What the first character of a search text asks for.
enum class TWordSearchKind { None, Pinyin, Phonetic, Chars };
TWordSearchKind WordSearchKind(const QString &Text);

// "%Text%" for LIKE ... ESCAPE '\', the text's \, % and _ taken literally.
QString WordLikePattern(const QString &Text);

struct TWordListRow {
    quint32 U = 0; // the character number (not the stored key)
    int StrokeKX = 0;
    int Radical = 0;
    QString tCT, tCS, tPinyinShow, tPhonetic;
};

// The list's search: at most WordListLimit rows ordered by Kangxi strokes.
// False when the statement fails (Rows then empty).
bool WordListSearch(const QSqlDatabase &Db, const QString &Text, QList<TWordListRow> &Rows);

// The finder's choices.
struct TWordFindOp {
    int Stroke = 1;      // 1..80
    int UseChar = 0;     // 0..5: 常用繁體 .. 簡繁七萬
    bool UseWordStroke = false; // modern strokes, else Kangxi
    int UseWordFive = 0;
    int UseWordFiveSound = 0;
    std::array<bool, 5> Five{};
    std::array<bool, 5> IWordFive{};
    std::array<bool, 5> YWordFive{};
    std::array<bool, WordRadicalCount> Radical{};
};

enum class TWordFindStatus { Ok, NoFive, NoRadical, NotFound, Failed };

struct TWordFindResult {
    TWordFindStatus Status = TWordFindStatus::Failed;
    std::array<QString, 5> Chars; // kept characters by element
};

inline constexpr int WordUseChar70000 = 5;

// Whether a row of the given character set is dropped by the set's rule.
bool WordFindDropBySet(int UseChar, const QString &Ch, const QString &tCT, const QString &tCS, int Big5,
                       int GB2312);
// Whether Side (yin or yang text) holds one of the checked element names;
// true when none is checked.
bool WordFindSideOk(const std::array<bool, 5> &Checked, const QString &Side);
TWordFindResult WordFind(const QSqlDatabase &Db, const TWordFindOp &Op);

// The page body: one heading and the characters per checked element that has any.
QString WordFindBody(const TWordFindOp &Op, const TWordFindResult &Result);
// The page header: the template's name in red, then (unless 全選) every
// checked radical's name followed by ".".
QString WordFindHeader(const QString &TemplateName, bool AllTemplate, const std::array<bool, WordRadicalCount> &Radical);
// The shared head of the word tools' pages around Body; Back is the
// background picture's file name.
QString WordPageHtml(const QString &Body, const QString &Back, const QString &FontFamily, float HtmlViewScale);

// Radical templates: name (display script) and mask of 214 "1"/"0".
struct TWordRadicalTemplate {
    QString Name;
    QString Mask;
};
QList<TWordRadicalTemplate> WordRadicalTemplates();
QString WordRadicalMask(const std::array<bool, WordRadicalCount> &Radical);
// The first template whose mask equals Mask; 0 (自訂) when none.
int WordRadicalTemplateIndex(const QList<TWordRadicalTemplate> &Templates, const QString &Mask);

// The history file Name in Folder: one search per line. Reading honours a byte-order mark
// and otherwise reads UTF-8. Only a regular file of the user's own is read
// (TTrust::OwnFile), never through a link nor waited on as a pipe, up to
// WordHistoryMaxBytes: List is filled where the answer is Read; otherwise
// it says what stood at the name and Why, where given, the interface's
// words for a name left out.
TNameRead LoadWordHistory(const TFolder &Folder, const QString &Name, QStringList &List, QString *Why = nullptr);
inline constexpr qint64 WordHistoryMaxBytes = 4 << 20;
// Written as UTF-8 with CR LF by the one writer (a link at the name is
// replaced, never written through; a failed write keeps the old file), others
// never given the right to write it; with a byte-order mark only when the
// first entry starts with U+FEFF.
bool SaveWordHistory(const TFolder &Folder, const QString &Name, const QStringList &List);
