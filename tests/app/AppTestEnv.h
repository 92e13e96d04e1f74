#pragma once
// A root object on folders of its own (the word base is the generated one)
// and a plain widget as the frame host: what the record screens need.
#include "common/Wait.h"
#include "foundation/ProgramFolderPaths.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/FrameHost.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace apptest {

class AppEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldDoc = DocPath;
        oldData = DataPath;
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
        QDir().mkpath(DocPath);
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        // The screens translate through the program's language object: this one.
        oldLang = VadLang;
        VadLang = lang.get();
        lang->InitConst(); // the vocabulary afresh, as the language sets it
        soft = std::make_unique<TDidIriz>(1, true);
        DidIriz1 = soft.get();
        host = std::make_unique<QWidget>();
        host->resize(480, 720);
        frameHost = std::make_unique<TPlainFrameHost>(host.get());
        oldHost = FrameHost_;
        FrameHost_ = frameHost.get();
    }
    void TearDown() override
    {
        FrameHost_ = oldHost;
        DidIriz1 = nullptr;
        soft.reset();
        VadLang = oldLang;
        lang.reset();
        DocPath = oldDoc;
        DataPath = oldData;
    }
    // Runs SQL on the record database and positions on the first row.
    std::unique_ptr<QSqlQuery> row(const QString &Sql)
    {
        auto q = std::make_unique<QSqlQuery>(soft->VadDB->VadBirDB->Database());
        EXPECT_TRUE(q->exec(Sql));
        EXPECT_TRUE(q->next()) << Sql.toStdString();
        return q;
    }

    QTemporaryDir dir;
    QString oldDoc, oldData;
    std::unique_ptr<TVadLang> lang;
    TVadLang *oldLang = nullptr;
    std::unique_ptr<TDidIriz> soft;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TPlainFrameHost> frameHost;
    TFrameHost *oldHost = nullptr;
};

// What a test's child process needs to act as the program on the documents
// folder Doc: the build's word base, the first language, the constants.
class TChildSession {
public:
    explicit TChildSession(const QString &Doc) : lang_(nullptr, QString())
    {
        DocPath = Doc;
        DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
        lang_.SetLangID(0);
        VadLang = &lang_;
        VadConstLoadFromStr(VadConstText());
    }
    ~TChildSession() { VadLang = nullptr; }
    TChildSession(const TChildSession &) = delete;
    TChildSession &operator=(const TChildSession &) = delete;

private:
    TVadLang lang_;
};

} // namespace apptest
