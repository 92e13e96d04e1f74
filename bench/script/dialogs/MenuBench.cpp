// Opening an option menu of 200 items (20 groups of check boxes, radio
// buttons, text fields, spinners and lists) from a script, then cancelling.
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "script/dialogs/InputMenu.h"
#include "script/dialogs/ProgInput.h"
#include "script/runner/Prog.h"
#include "ui/FrameHost.h"
#include "ui/Graphics.h"
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <benchmark/benchmark.h>

namespace {

// Each of the 20 groups gives one title and nine items, so 20 x 10 = 200 entries, the count
// BM_OpenMenu200 checks. The last line shows the menu.
QString menuScript()
{
    QString s = QStringLiteral("選單:清除\n");
    for (int g = 0; g < 20; ++g) {
        s += QStringLiteral("選單:標題='組%1',1,,G%1\n").arg(g);
        for (int i = 0; i < 9; ++i) {
            // Group and index make the name unique in the menu: g = 3, i = 4 gives V3_4.
            const QString v = QStringLiteral("V%1_%2").arg(g).arg(i);
            // With i from 0 to 8, the first four kinds come twice in a group and the default kind
            // once, at i = 4.
            switch (i % 5) {
            case 0:
                // arg() fills both places of %1 with the same name, once in the caption and once
                // as the item's own field.
                s += QStringLiteral("選單:勾選='項%1',1,G%2,%1,1\n").arg(v).arg(g);
                break;
            case 1:
                s += QStringLiteral("選單:圓點='項%1',1,G%2,%1,0\n").arg(v).arg(g);
                break;
            case 2:
                s += QStringLiteral("選單:文字='項%1',1,G%2,%1,'text'\n").arg(v).arg(g);
                break;
            case 3:
                s += QStringLiteral("選單:數值='項%1',1,G%2,%1,5,0,10,1\n").arg(v).arg(g);
                break;
            default:
                s += QStringLiteral("選單:開關='項%1',2,G%2,%1,1\n").arg(v).arg(g);
                break;
            }
        }
    }
    return s + QStringLiteral("選單:顯示='設定',400,600,40,160,''\n");
}

void BM_OpenMenu200(benchmark::State &state)
{
    QWidget window;
    window.resize(800, 600);
    TPlainFrameHost host(&window);
    FrameHost_ = &host;
    window.show();
    TVadProg prog;
    TProgInput input(prog);
    prog.LoadFromText(menuScript());
    for (auto _ : state) {
        prog.ProgRun(false);
        // The count is tested only after NowInput(), as the menu frame is read through a pointer.
        if (!prog.NowInput() || input.InputMenuFrame->Count() != 200)
            state.SkipWithError("the menu did not open");
        QApplication::processEvents();
        input.OpenFrame()->CancelButton->click();
    }
    // The host is a local of this function, so the global must not keep its address.
    FrameHost_ = nullptr;
}
BENCHMARK(BM_OpenMenu200)->Unit(benchmark::kMillisecond);

} // namespace
