// The star-chart report a51 as the records screen runs it, in every language
// on the three fixed births.
#include "ReportRun.h"
#include <gtest/gtest.h>

using namespace reporttest;

namespace {
const char *const Langs[] = {"tw", "cn", "jp", "en_"};
}

TEST(ReportA51, RunsInEveryLanguageOnEveryBirth)
{
    for (const char *lang : Langs)
        for (int b = 0; b < int(ReportBirths.size()); ++b) {
            SCOPED_TRACE(std::string(lang) + " " + ReportBirths[size_t(b)].Key);
            const ReportResult r = RunReport(QString::fromLatin1(lang), QStringLiteral("a51"), b);
            EXPECT_EQ(r.Error.ID, 0) << r.Error.ProgText.toStdString() << " | " << r.Error.ProgPart.toStdString();
            EXPECT_EQ(r.Error.ProgWarning, QString());
            EXPECT_TRUE(r.Written);
            EXPECT_FALSE(r.Doc.contains(QStringLiteral("#{")));
        }
}
