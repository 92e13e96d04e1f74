#pragma once
// What a page's script gives, read from the program's side. The answer may
// come after the wait gave up (a loaded machine): it lands in state of its
// own, never in the caller's finished frame.
#include "common/Wait.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineScript>

#include <memory>
#include <optional>

namespace testutil {

inline std::optional<QString> pageAnswer(QWebEnginePage *Page, const QString &Expr,
                                         quint32 World = QWebEngineScript::MainWorld, int Ms = 2 * WaitMs)
{
    struct TAnswer {
        QString Text;
        bool Done = false;
    };
    auto answer = std::make_shared<TAnswer>();
    Page->runJavaScript(Expr, World, [answer](const QVariant &R) {
        answer->Text = R.toString();
        answer->Done = true;
    });
    if (!waitFor([&answer] { return answer->Done; }, Ms))
        return std::nullopt;
    return answer->Text;
}

} // namespace testutil
