#pragma once
// Reign eras of Chinese and Japanese years: a table per country, one CSV line
// per era ("dynasty,temple title,ruler,era name,first year,last year").
#include "foundation/Lang.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

struct TEraData {
    QString Era;      // dynasty
    QString Title;    // temple title
    QString Emperor;  // ruler
    QString YearName; // era name
    QString YearStarts;
    QString YearEnds;
    int YearStart = 0;
    int YearEnd = 0;
    int Year = 0; // year within the era, 1 = first
};

// The built-in tables (Traditional Chinese, lines joined by CR LF).
const QString &EraChineseStr();
const QString &EraJapanStr();

class TVadEra : public TVadLangItem {
public:
    // Registers with Parent1 (which then owns the object, when not null) and loads
    // the tables for its language.
    explicit TVadEra(TVadLang *Parent1);

    // With a language folder the folder's files, else the built-in tables in the
    // current script (Traditional or Simplified).
    void InitLang() override;
    // Loads "EraChinese.dat" and "EraJapan.dat" from PathFile (a folder path ending
    // in a separator), each only when it exists.
    void LoadFromFile(const QString &PathFile);
    void LoadFromStr(const QString &EraChineseStr1, const QString &EraJapanStr1);
    // Fills Era1 from a line of exactly six fields and answers true; any other
    // line leaves Era1 as it was and answers false.
    static bool StrToEra(const QString &Str, TEraData &Era1);
    // Era of Year1: Country1 1 = China, 2 = Japan, else an empty record. A year
    // inside two eras gets the later line; a year no era names gets an empty record.
    TEraData EraFind(int Country1, int Year1);
    // "清: title (ruler) 康熙39年(1662~1722)"; empty for an empty record.
    static QString EraFormat(const TEraData &Era1);
    static QString EraFormatHTML(const TEraData &Era1);
    QString GetEraStr(int Country1, int Year1);

    QStringList EraChineseList;
    QStringList EraJapanList;

private:
    // The usable lines of a list, parsed once per version of the list.
    struct ParsedList {
        QStringList Source; // shares the list's data while it is unchanged
        std::vector<TEraData> Rows;
    };
    const std::vector<TEraData> &parsed(const QStringList &List, ParsedList &Cache);
    ParsedList FParsed[2];
};

// The program's era table; created when the main window is first shown.
extern TVadEra *VadEra1;
