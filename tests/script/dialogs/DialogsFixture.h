/*
 * Builds a window, a frame host, a script runner and an input handler for each test and takes them
 * down in reverse. A test calls run(), which may return with a dialog open; ok() or cancel() then
 * presses its button and var() reads the outcome. Both presses need an open dialog, as OpenFrame()
 * is null without one.
 */
#pragma once
// A runner with the dialogs registered, laid over a plain window.
#include "core/SoftSysOp.h"
#include "script/dialogs/ProgInput.h"
#include "script/runner/Prog.h"
#include "ui/DialogHooks.h"
#include "ui/FrameHost.h"
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

inline QString U8(const char *s) { return QString::fromUtf8(s); }

struct DialogsFixture : ::testing::Test {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TPlainFrameHost> host;
    std::unique_ptr<TVadProg> prog;
    std::unique_ptr<TProgInput> input;
    TSysOp op;
    QStringList messages;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        host = std::make_unique<TPlainFrameHost>(window.get());
        FrameHost_ = host.get();
        window->show();
        prog = std::make_unique<TVadProg>();
        input = std::make_unique<TProgInput>(*prog);
        input->FlowOp = &op;
        DialogHooks.ShowMessage = [this](QWidget *, const QString &t) { messages << t; };
    }
    void TearDown() override
    {
        // The message hook captures this fixture, so it is dropped first; input was built on *prog
        // and must go before it.
        DialogHooks = TDialogHooks();
        input.reset();
        prog.reset();
        FrameHost_ = nullptr;
        host.reset();
        window.reset();
    }
    void run(const char *Script)
    {
        prog->LoadFromText(U8(Script));
        // Answers of an earlier script must not reach the next one.
        prog->ProgClearVar();
        prog->ProgRun(false);
    }
    QString var(const char *Name)
    {
        TProgValue v;
        return prog->ProgFindVar(U8(Name), v) ? v.toText() : QStringLiteral("<none>");
    }
    void ok() { input->OpenFrame()->OkButton->click(); }
    void cancel() { input->OpenFrame()->CancelButton->click(); }
};
