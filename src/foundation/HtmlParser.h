#pragma once
// A minimal HTML tokenizer: splits a page into tags and text runs.
#include "foundation/Func.h"
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

// Common base of the items of THtmlParser::Parse.
class THtmlItem {
public:
    virtual ~THtmlItem() = default;
};

class THtmlParam {
public:
    QString FKey;   // attribute name, upper-cased
    QString FValue; // value without enclosing double quotes; empty for a bare word

    void SetKey(const QString &S);
};

class THtmlTag : public THtmlItem {
public:
    QString FName; // upper-cased; an end tag keeps its slash ("/P")
    std::vector<THtmlParam> Params;

    void SetName(const QString &S);
};

class THtmlText : public THtmlItem {
public:
    QString FLine;            // the run, inner runs of blanks reduced to one
    THtmlTag *Tag = nullptr;  // the tag right before the run in Parse; not owned
    UCS4String UCS4Str;       // FLine as packed characters
};

class THtmlParser {
public:
    QString Text;   // text run being collected
    QString Tag;    // tag being collected
    bool IsTag = false;
    std::vector<std::unique_ptr<THtmlItem>> Parse;
    QStringList Lines;

    THtmlParser() = default;
    THtmlParser(const THtmlParser &) = delete;
    THtmlParser &operator=(const THtmlParser &) = delete;

    void Clear();
    void Execute();
    // The pictures the page refers to: img src and body background values, duplicates kept.
    void ImageList(QStringList &List1) const;

private:
    void CloseText();
    void CloseTag();
};
