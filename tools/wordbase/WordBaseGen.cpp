// Generates the word base "VadWord.sqlite" and the word documents
// "VadWordDoc.sqlite" (table Word in both, one row per character) from
// Unihan, in Debian's unicode-data (plain or bzip2-packed files):
//   Unihan_IRGSources.txt          kTotalStrokes -> iStroke, kRSUnicode -> iRadical
//   Unihan_RadicalStrokeCounts.txt kRSKangXi -> iStrokeKX (radical's strokes + residual)
//   Unihan_DictionaryIndices.txt   kKangXi "0277.180" -> iPageKX 277180
//   Unihan_OtherMappings.txt       kBigFive -> iBIG5, kGB0 -> iGB2312 (as its EUC code)
//   Unihan_Variants.txt            kTraditionalVariant -> tCT, kSimplifiedVariant -> tCS
//   Unihan_Readings.txt            kMandarin -> tPinyinShow, tPinyin (tone digits), tPhonetic (zhuyin)
//   Unihan_DictionaryLikeData.txt  kCangjie -> tCangjie of the documents
//   CJKRadicals.txt                the ideograph of each radical, whose kTotalStrokes
//                                  is the radical's stroke count
// Rows: every character with kTotalStrokes, keyed by KeyUnicode of its packed form
// (the code point, or for a character beyond U+FFFF its two UTF-16 units as
// (first << 16) | second), as the program's lookups pass it.
//
// Our assumptions where Unihan has nothing:
//   iFive    the element by the reading's sound under sound rule 0, so that the
//            element options "by sound" and "stored" agree until the user corrects
//            a character; 0 for a character without a Mandarin reading.
//   iNameUse 3 (for men and women) for a character with a GB 2312 or Big5 code, else 0.
//   iStrokeKX the modern count when Unihan gives no kRSKangXi.
//   tPinyin  ü written "v", the neutral tone as 5; only the first reading is kept.
//   tCT/tCS  the first variant listed, empty when that is the character itself.
//   tIWord, tYWord, tNote and every document column but tCangjie stay empty.
//
// Each file is written under a temporary name and renamed, so a failed run
// leaves no half-written base. The output is the same for the same input.
#include "../common/UnihanFile.h"
#include "WordBasePinyin.h"

#include "engines/Word.h"
#include "engines/WordKey.h"
#include "foundation/Consts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Row {
    int Strokes = 0;
    int Radical = 0;
    int StrokeKXResidual = -1000; // none
    int RadicalKX = 0;
    int PageKX = 0;
    int Big5 = 0;
    int GB2312 = 0;
    unsigned Trad = 0;
    unsigned Simp = 0;
    QString Mandarin;
    QString Cangjie;
};

std::string firstValue(const std::string &v)
{
    const size_t sp = v.find(' ');
    return sp == std::string::npos ? v : v.substr(0, sp);
}

// "85.3" or "120'.3" -> radical 85 / 120, residual 3.
bool radicalStroke(const std::string &v, int &Radical, int &Residual)
{
    const std::string f = firstValue(v);
    const size_t dot = f.find('.');
    if (dot == std::string::npos)
        return false;
    Radical = std::atoi(f.c_str());
    Residual = std::atoi(f.c_str() + dot + 1);
    return Radical >= 1 && Radical <= 214;
}

QString cp(unsigned c)
{
    const char32_t u = c;
    return QString::fromUcs4(&u, 1);
}

quint32 packed(unsigned c)
{
    if (c < 0x10000)
        return c;
    const unsigned v = c - 0x10000;
    return (quint32(0xD800 + (v >> 10)) << 16) | (0xDC00 + (v & 0x3FF));
}

void fail(const QString &What)
{
    std::cerr << "WordBaseGen: " << What.toStdString() << "\n";
    std::exit(1);
}

QSqlDatabase openNew(const QString &Name, const QString &File)
{
    QFile::remove(File);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
    db.setDatabaseName(File);
    if (!db.open())
        fail(db.lastError().text());
    return db;
}

void exec(QSqlQuery &q)
{
    if (!q.exec())
        fail(q.lastError().text());
}

void exec(QSqlDatabase &db, const QString &Sql)
{
    QSqlQuery q(db);
    if (!q.exec(Sql))
        fail(q.lastError().text() + QStringLiteral(" in ") + Sql);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: WordBaseGen <unicode-data folder> <data folder>\n";
        return 2;
    }
    const std::string dir = argv[1];
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    VadConstLoadFromStr(VadConstText()); // the zhuyin symbols of the sound rule

    std::map<unsigned, Row> rows;
    auto scan = [&](const char *File) {
        unihan::forEachLine(unihan::readUnihan(dir, File, "WordBaseGen"),
                            [&](unsigned c, const std::string &field, const std::string &v) {
            if (field == "kTotalStrokes") {
                rows[c].Strokes = std::atoi(v.c_str());
                return;
            }
            auto it = rows.find(c);
            Row *r = nullptr;
            if (it == rows.end()) {
                // Fields seen before the stroke count of the same character.
                r = &rows[c];
            } else {
                r = &it->second;
            }
            int rad = 0, res = 0;
            if (field == "kRSUnicode") {
                if (radicalStroke(v, rad, res))
                    r->Radical = rad;
            } else if (field == "kRSKangXi") {
                if (radicalStroke(v, rad, res)) {
                    r->RadicalKX = rad;
                    r->StrokeKXResidual = res;
                }
            } else if (field == "kKangXi") {
                const std::string f = firstValue(v); // "0277.180"
                const size_t dot = f.find('.');
                if (dot != std::string::npos)
                    r->PageKX = std::atoi(f.c_str()) * 1000 + std::atoi(f.c_str() + dot + 1);
            } else if (field == "kBigFive") {
                r->Big5 = int(std::strtol(firstValue(v).c_str(), nullptr, 16));
            } else if (field == "kGB0") {
                const int rc = std::atoi(firstValue(v).c_str()); // row and cell, "5027"
                r->GB2312 = ((rc / 100 + 0xA0) << 8) | (rc % 100 + 0xA0);
            } else if (field == "kTraditionalVariant") {
                r->Trad = unihan::parseCode(firstValue(v));
            } else if (field == "kSimplifiedVariant") {
                r->Simp = unihan::parseCode(firstValue(v));
            } else if (field == "kMandarin") {
                r->Mandarin = QString::fromStdString(firstValue(v));
            } else if (field == "kCangjie") {
                r->Cangjie = QString::fromStdString(firstValue(v));
            }
        });
    };
    for (const char *f : {"Unihan_IRGSources.txt", "Unihan_RadicalStrokeCounts.txt", "Unihan_DictionaryIndices.txt",
                          "Unihan_OtherMappings.txt", "Unihan_Variants.txt", "Unihan_Readings.txt",
                          "Unihan_DictionaryLikeData.txt"})
        scan(f);

    // Stroke counts of the 214 radicals from their ideographs.
    std::array<int, 215> radicalStrokes{};
    {
        bool ok = false;
        const std::string text = unihan::readPlain(dir + "/CJKRadicals.txt", ok);
        if (!ok)
            fail(QStringLiteral("cannot read CJKRadicals.txt"));
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#' || line.find('\'') != std::string::npos)
                continue;
            const int n = std::atoi(line.c_str());
            const size_t s2 = line.rfind(';');
            if (n < 1 || n > 214 || s2 == std::string::npos)
                continue;
            const unsigned ideo = unsigned(std::strtoul(line.c_str() + s2 + 1, nullptr, 16));
            auto it = rows.find(ideo);
            if (it != rows.end())
                radicalStrokes[n] = it->second.Strokes;
        }
        for (int n = 1; n <= 214; ++n)
            if (radicalStrokes[n] < 1)
                fail(QStringLiteral("radical %1 has no stroke count").arg(n));
    }

    const QString wordFile = outDir + QStringLiteral("/VadWord.sqlite");
    const QString docFile = outDir + QStringLiteral("/VadWordDoc.sqlite");
    const QString wordTmp = wordFile + QStringLiteral(".tmp");
    const QString docTmp = docFile + QStringLiteral(".tmp");
    int count = 0;
    {
        QSqlDatabase w = openNew(QStringLiteral("word"), wordTmp);
        QSqlDatabase d = openNew(QStringLiteral("doc"), docTmp);
        exec(w, QStringLiteral(
                    "CREATE TABLE Word (iUnicode INTEGER PRIMARY KEY, iRadical INTEGER DEFAULT 0, "
                    "iStroke INTEGER DEFAULT 0, iStrokeKX INTEGER DEFAULT 0, iPageKX INTEGER DEFAULT 0, "
                    "iFive INTEGER DEFAULT 0, iNameUse INTEGER DEFAULT 0, iBIG5 INTEGER DEFAULT 0, "
                    "iGB2312 INTEGER DEFAULT 0, tCT TEXT DEFAULT '', tCS TEXT DEFAULT '', tIWord TEXT DEFAULT '', "
                    "tYWord TEXT DEFAULT '', tPinyin TEXT DEFAULT '', tPinyinShow TEXT DEFAULT '', "
                    "tPhonetic TEXT DEFAULT '', tNote TEXT DEFAULT '')"));
        exec(d, QStringLiteral(
                    "CREATE TABLE Word (iUnicode INTEGER PRIMARY KEY, tOrder TEXT DEFAULT '', "
                    "tCangjie TEXT DEFAULT '', tSplit TEXT DEFAULT '', tKXChapter TEXT DEFAULT '', "
                    "tKXDoc TEXT DEFAULT '', bKXGlyphs BLOB DEFAULT x'', tSWDoc1 TEXT DEFAULT '', "
                    "tSWDoc2 TEXT DEFAULT '', tSWFQ TEXT DEFAULT '', tDNADoc TEXT DEFAULT '')"));
        w.transaction();
        d.transaction();
        QSqlQuery qw(w), qd(d);
        qw.prepare(QStringLiteral(
            "INSERT INTO Word (iUnicode,iRadical,iStroke,iStrokeKX,iPageKX,iFive,iNameUse,iBIG5,iGB2312,"
            "tCT,tCS,tPinyin,tPinyinShow,tPhonetic) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        qd.prepare(QStringLiteral("INSERT INTO Word (iUnicode,tCangjie) VALUES (?,?)"));
        int noReading = 0, badReading = 0;
        for (const auto &[c, r] : rows) {
            if (r.Strokes <= 0)
                continue;
            const int strokeKX =
                r.StrokeKXResidual > -1000 ? radicalStrokes[r.RadicalKX] + r.StrokeKXResidual : r.Strokes;
            QString base, numbered, zhuyin;
            int tone = 0;
            if (r.Mandarin.isEmpty()) {
                ++noReading;
            } else if (SplitPinyinTone(r.Mandarin, base, tone)) {
                numbered = PinyinNumbered(base, tone);
                zhuyin = PinyinToZhuyin(base, tone);
                if (zhuyin.isEmpty())
                    ++badReading;
            } else {
                ++badReading;
            }
            const int five = zhuyin.isEmpty() ? 0 : AccWordFive(0, r.Strokes, 0, zhuyin, 0);
            const int nameUse = (r.Big5 || r.GB2312) ? 3 : 0;
            const QString ct = (r.Trad && r.Trad != c) ? cp(r.Trad) : QString(QLatin1String(""));
            const QString cs = (r.Simp && r.Simp != c) ? cp(r.Simp) : QString(QLatin1String(""));
            const qlonglong key = wordkey::Key(packed(c));
            const QVariant vals[] = {key, r.Radical, r.Strokes, strokeKX, r.PageKX, five, nameUse, r.Big5, r.GB2312,
                                     ct, cs, numbered.isNull() ? QString(QLatin1String("")) : numbered,
                                     r.Mandarin.isNull() ? QString(QLatin1String("")) : r.Mandarin,
                                     zhuyin.isNull() ? QString(QLatin1String("")) : zhuyin};
            for (int i = 0; i < 14; ++i)
                qw.bindValue(i, vals[i]);
            exec(qw);
            qd.bindValue(0, key);
            qd.bindValue(1, r.Cangjie.isNull() ? QString(QLatin1String("")) : r.Cangjie);
            exec(qd);
            ++count;
        }
        if (!w.commit() || !d.commit())
            fail(QStringLiteral("commit failed"));
        qw.finish();
        qd.finish();
        std::cout << "WordBaseGen: " << count << " characters, " << noReading << " without a Mandarin reading, "
                  << badReading << " readings outside the zhuyin table\n";
        w.close();
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("word"));
    QSqlDatabase::removeDatabase(QStringLiteral("doc"));
    if (count < 20000)
        fail(QStringLiteral("only %1 characters").arg(count));
    for (const auto &[tmp, out] : {std::pair{wordTmp, wordFile}, std::pair{docTmp, docFile}}) {
        QFile::remove(out);
        if (!QFile::rename(tmp, out))
            fail(QStringLiteral("cannot write ") + out);
    }
    return 0;
}
