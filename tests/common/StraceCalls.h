#pragma once
// The calls of a log strace -f wrote, one whole call at a time: a call that
// another process cut ("<unfinished ...>") is joined with its rest ("<...
// resumed>").
#include <QtCore/QByteArray>
#include <QtCore/QHash>

namespace testutil {

class TStraceCalls {
public:
    // Raw, a line of the log ("pid text"): true with the whole call and its
    // pid where the line ends one; false for a half, an exit or a signal.
    bool take(const QByteArray &Raw, QByteArray &Pid, QByteArray &Call)
    {
        const qsizetype sp = Raw.indexOf(' ');
        if (sp <= 0)
            return false;
        Pid = Raw.left(sp);
        Call = Raw.mid(sp + 1).trimmed();
        if (Call.startsWith("+++") || Call.startsWith("---"))
            return false;
        if (Call.startsWith("<... ")) {
            const qsizetype r = Call.indexOf(" resumed>");
            if (r < 0)
                return false;
            Call = FCut.take(Pid) + Call.mid(r + 9);
        }
        if (Call.endsWith("<unfinished ...>")) {
            FCut[Pid] = Call.chopped(16).trimmed();
            return false;
        }
        return true;
    }

private:
    QHash<QByteArray, QByteArray> FCut; // by pid: the first half of a call
};

} // namespace testutil
