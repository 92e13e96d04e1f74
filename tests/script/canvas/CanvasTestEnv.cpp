// Every canvas test runs with the Traditional Chinese tables and vocabulary,
// and with the program folders in a temporary folder.
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {
class ScriptEnv : public ::testing::Environment {
public:
    void SetUp() override
    {
        dir_ = std::make_unique<QTemporaryDir>();
        InitConstsFolders(dir_->path());
        lang_ = std::make_unique<TVadLang>(nullptr, QString());
        lang_->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
    }
    void TearDown() override
    {
        lang_.reset();
        dir_.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TVadLang> lang_;
};
const auto *env = ::testing::AddGlobalTestEnvironment(new ScriptEnv);
} // namespace
