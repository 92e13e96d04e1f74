// Generates the zone dictionary files from tzdata.
//
// Input (Debian package tzdata): zone.tab, one row per country zone
// ("<country>\t<coordinates>\t<zone id>[\t<comment>]"). Output, under the
// folder given:
//   data/TimeZone.id          the zone ids, sorted, one per line
//   lang/<code>/TimeZone.lng  the zones' long standard-time names, same order,
//                             for tw (zh_TW), cn (zh_CN), jp (ja_JP), en_ (en_US)
// Names come from QTimeZone, which takes them from ICU's CLDR data; for one
// ICU version the output is the same on every run. A zone Qt does not know is
// left out; a name Qt cannot give falls back to the id's last part.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QSaveFile>
#include <QtCore/QTimeZone>

#include <cstdio>

namespace {

bool fail(const QString &msg)
{
    std::fprintf(stderr, "zonedic_gen: %s\n", qPrintable(msg));
    return false;
}

bool writeLines(const QString &fileName, const QStringList &lines, bool bom)
{
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return fail(QStringLiteral("cannot create the folder of ") + fileName);
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write ") + fileName);
    QByteArray out;
    if (bom)
        out += "\xEF\xBB\xBF";
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    f.write(out);
    return f.commit() || fail(QStringLiteral("cannot write ") + fileName);
}

QString zoneName(const QTimeZone &zone, const QString &id, const QLocale &locale)
{
    QString name = zone.displayName(QTimeZone::StandardTime, QTimeZone::LongName, locale).simplified();
    if (name.isEmpty())
        name = id.section(QLatin1Char('/'), -1).replace(QLatin1Char('_'), QLatin1Char(' '));
    return name;
}

bool run(const QString &tabPath, const QString &outDir)
{
    QFile in(tabPath);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read ") + tabPath);
    QStringList ids;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 3)
            return fail(QStringLiteral("malformed row: ") + line);
        const QString id = f[2].trimmed();
        if (!QTimeZone::isTimeZoneIdAvailable(id.toLatin1())) {
            std::fprintf(stderr, "zonedic_gen: Qt does not know %s, left out\n", qPrintable(id));
            continue;
        }
        if (!ids.contains(id))
            ids.append(id);
    }
    if (ids.isEmpty())
        return fail(QStringLiteral("no zones in ") + tabPath);
    ids.sort();
    if (!writeLines(outDir + QStringLiteral("/data/TimeZone.id"), ids, false))
        return false;

    struct Lang {
        const char *code;
        const char *locale;
    };
    const Lang langs[] = {{"tw", "zh_TW"}, {"cn", "zh_CN"}, {"jp", "ja_JP"}, {"en_", "en_US"}};
    for (const Lang &l : langs) {
        const QLocale locale(QString::fromLatin1(l.locale));
        QStringList names;
        names.reserve(ids.size());
        for (const QString &id : ids)
            names.append(zoneName(QTimeZone(id.toLatin1()), id, locale));
        const QString file = outDir + QStringLiteral("/lang/") + QString::fromLatin1(l.code) + QStringLiteral("/TimeZone.lng");
        if (!writeLines(file, names, true))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zonedic_gen <zone.tab> <output folder>\n");
        return 2;
    }
    return run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
