// Every symbol the star-chart reports print has a glyph in a font that the
// report style names and that is installed: an empty box is a failure.
#include "ReportRun.h"
#include "common/TestUtil.h"
#include "foundation/Consts.h"
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtGui/QFontDatabase>
#include <QtGui/QRawFont>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace reporttest;

// The font list of the report style's html rule.
QStringList styleFonts()
{
    const QString css = QString::fromUtf8(testutil::readFile(testutil::sourceDir() + QStringLiteral("/data/image/vad.css")));
    const QRegularExpression re(QStringLiteral("html\\s*\\{[^}]*font-family:\\s*([^;]+);"));
    const QRegularExpressionMatch m = re.match(css);
    QStringList out;
    if (!m.hasMatch())
        return out;
    // A family the style declares itself stands for its local() sources.
    QMap<QString, QStringList> declared;
    const QRegularExpression face(QStringLiteral("@font-face\\s*\\{[^}]*font-family:\\s*\"([^\"]+)\"[^}]*src:\\s*local\\(\"([^\"]+)\"\\)"));
    for (auto it = face.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch d = it.next();
        if (!declared[d.captured(1)].contains(d.captured(2)))
            declared[d.captured(1)] << d.captured(2);
    }
    for (QString f : m.captured(1).split(u',')) {
        f = f.trimmed();
        f.remove(u'"');
        if (f == QLatin1String("sans-serif") || f == QLatin1String("serif"))
            continue;
        for (const QString &src : declared.value(f, {f}))
            if (!out.contains(src))
                out << src;
    }
    return out;
}

// Characters outside letters, digits and CJK: the symbols of the page.
std::set<char32_t> symbolsOf(const QString &Doc)
{
    std::set<char32_t> out;
    for (char32_t c : Doc.toUcs4()) {
        if (c < 0x2000 || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFFEF) || c >= 0x20000)
            continue;
        if (c == 0x3000 || (c >= 0x3000 && c <= 0x303F))
            continue; // CJK punctuation, in the CJK font
        out.insert(c);
    }
    return out;
}

TEST(ReportSymbolFont, EverySymbolHasAnInstalledFontOfTheStyle)
{
    const QStringList fonts = styleFonts();
    ASSERT_FALSE(fonts.isEmpty()) << "vad.css names no report font";
    const QStringList installed = QFontDatabase::families();
    std::vector<QRawFont> raw;
    for (const QString &f : fonts) {
        EXPECT_TRUE(installed.contains(f)) << "not installed: " << f.toStdString();
        if (installed.contains(f))
            raw.push_back(QRawFont::fromFont(QFont(f)));
    }
    std::set<char32_t> symbols;
    for (const char *lang : {"tw", "cn", "jp", "en_"})
        for (const char *name : {"a51", "a52"})
            for (int b = 0; b < int(ReportBirths.size()); ++b) {
                const ReportResult r = RunReport(QString::fromLatin1(lang), QString::fromLatin1(name), b);
                ASSERT_EQ(r.Error.ID, 0) << lang << ' ' << name;
                // The page takes the report style, with its font list.
                EXPECT_TRUE(r.Doc.contains(QStringLiteral("vad.css\">"))) << lang << ' ' << name;
                const std::set<char32_t> s = symbolsOf(r.Doc);
                symbols.insert(s.begin(), s.end());
            }
    // The wheel draws signs and planets from the symbol tables the scripts read.
    for (const TVadConstArray *table : {&SignSymbolStr, &PlanetSymbolStr, &AspectSymbolStr}) {
        const std::set<char32_t> s = symbolsOf(table->list().join(QString()));
        symbols.insert(s.begin(), s.end());
    }
    // The aspects that once showed as boxes are among them.
    for (char32_t c : {U'⚺', U'⚹', U'⚼', U'⚻', U'☌', U'☍', U'℞', U'♈', U'☽'})
        EXPECT_TRUE(symbols.count(c)) << std::hex << uint32_t(c);
    for (char32_t c : symbols) {
        bool found = false;
        for (const QRawFont &f : raw)
            found = found || f.supportsCharacter(uint(c));
        EXPECT_TRUE(found) << "no font of the style draws U+" << std::hex << uint32_t(c);
    }
}

} // namespace
