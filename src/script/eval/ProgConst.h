#pragma once
// Constant words: a word of a domain vocabulary list stands for its position.
// The rules try the lists in a fixed order by the name's length and prefix;
// the index gives the same answers from one hash lookup and is rebuilt when
// any list it was made from has been replaced (a language change).
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

class TProgConstIndex {
public:
    // The value the rules give Str; false when no rule takes it. TPMode is
    // the Qi Men option that picks the nine or the eight gods of 八神.
    bool Find(const QString &Str, int TPMode, int &Value);
    // The rules applied one after another, as written (the reference the
    // index must agree with).
    static bool Scan(const QString &Str, int TPMode, int &Value);
    // Every name the index holds (both god modes).
    QStringList Keys();

private:
    void Check();
    QHash<QString, int> Map_[2]; // [0] eight gods, [1] nine gods
    std::vector<QStringList> Snap_;
};
