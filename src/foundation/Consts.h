#pragma once
// The vocabulary: process-wide word arrays of the domain and of the report script
// language, filled from key=value lines (the embedded text or a language folder's
// Const.lng). Arrays are read by position, index 0 first.
#include <QtCore/QString>
#include <QtCore/QStringList>

// One vocabulary array. Reading by position is always safe: a position past either
// end gives an empty text, because a replacement vocabulary may shorten any array.
class TVadConstArray {
public:
    const QString &operator[](qsizetype i) const;
    const QString &at(qsizetype i) const { return (*this)[i]; }
    qsizetype size() const { return items_.size(); }
    qsizetype count() const { return items_.size(); }
    bool isEmpty() const { return items_.isEmpty(); }
    qsizetype indexOf(const QString &s) const { return items_.indexOf(s); }
    bool contains(const QString &s) const { return items_.contains(s); }
    const QStringList &list() const { return items_; }
    operator const QStringList &() const { return items_; }
    QStringList::const_iterator begin() const { return items_.cbegin(); }
    QStringList::const_iterator end() const { return items_.cend(); }

    void assign(const QStringList &items) { items_ = items; }
    void clear() { items_.clear(); }

private:
    QStringList items_;
};

#define VAD_CONST_KEY(Key) extern TVadConstArray Key##Str;
#include "foundation/ConstsKeys.def"
#include "foundation/ConstsKeysLists.def"
#undef VAD_CONST_KEY

// Key Space: the full-width blank (U+3000 in the embedded text).
extern QString SpaceStr;
// Key MpTitle: the title line printed on charts.
extern QString MpTitleStr;
// "(" + GoodBadStr[1] + ")", derived after every load.
extern QString msgBadStr;

// Applies every line of Src to the vocabulary; keys not mentioned keep their arrays.
void InitVadConst(const QStringList &Src);
// Splits Str at LF (CR LF) and applies it; false, with nothing changed, when Str is empty.
bool VadConstLoadFromStr(const QString &Str);
// Applies the file PathFile/Const.lng (encoding from its byte-order mark, else the
// locale's); false, with nothing changed, when it does not exist. A file that exists
// but cannot be read raises EVadFileError.
bool VadConstLoadFromFile(const QString &PathFile);
// Extension hook: receives the key and trimmed value of every line whose key names
// no array. Does nothing in this program.
void AppInitVadConst(const QString &VarName, const QString &Str);

// The array registered under Key (exact, case-sensitive), nullptr when none.
TVadConstArray *VadConstFind(const QString &Key);
// Every registered key, in registration order.
QStringList VadConstKeys();
// Empties every array and string (program end).
void VadConstClear();

// The embedded vocabulary text (Traditional Chinese, CR LF lines) and the text of
// the radical line; never converted to Simplified characters.
const QString &VadConstText();
const QString &VadRadicalText();
