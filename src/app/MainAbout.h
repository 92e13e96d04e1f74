#pragma once
// The About page of the main window: our own neutral texts, the program's
// caption and the device's diagnostic table.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

struct TAboutValues {
    double HtmlViewScale = 1;
    QString FontFamily;
    QString ImagePath;   // ending with "/"
    QString MarkFile;    // the mark picture, beside the page
    int MarkHeight = 64;
    int MarkWidth = 64;
    int ThisYear = 2026;
    QString Caption;     // product name, platform letter and version
    QString SysInfoHtml; // the diagnostic table
    QStringList Modules; // the modules this edition holds, by name
};

// The page's HTML; ConvertC2C adapts the template to the current script first
// (no conversion when empty).
QString AboutHtml(const TAboutValues &V, const std::function<QString(const QString &)> &ConvertC2C = {});
