/*
 * Turns errno values into sentences for the user. A number is looked up in a constant table that
 * gives a language key, and the key is then translated. Both functions that build text take a
 * translation equal to its key as a missing one and fall back: to the system's text for an error,
 * to built-in English for a file step.
 */
#include "foundation/SystemErrorWords.h"

#include "foundation/Lang.h"
#include "foundation/VadFormat.h"

#include <cerrno>
#include <cstring>

namespace {

// EWOULDBLOCK and EOPNOTSUPP are the same numbers as EAGAIN and ENOTSUP here.
constexpr TSystemErrorWord kWords[] = {
    {EACCES, "SysErrorAccess"},
    {EPERM, "SysErrorNotPermitted"},
    {EROFS, "SysErrorReadOnlyDisk"},
    {ENOSPC, "SysErrorDiskFull"},
    {EDQUOT, "SysErrorQuota"},
    {EFBIG, "SysErrorFileTooBig"},
    {ENOENT, "SysErrorNotFound"},
    {EEXIST, "SysErrorExists"},
    {ENOTDIR, "SysErrorNotFolder"},
    {EISDIR, "SysErrorIsFolder"},
    {ELOOP, "SysErrorLink"},
    {ENOTEMPTY, "SysErrorNotEmpty"},
    {EBUSY, "SysErrorBusy"},
    {EIO, "SysErrorIO"},
    {EMLINK, "SysErrorTooManyLinks"},
    {ENAMETOOLONG, "SysErrorNameTooLong"},
    {EXDEV, "SysErrorOtherDisk"},
    {ETXTBSY, "SysErrorProgramRunning"},
    {EMFILE, "SysErrorTooManyOpen"},
    {ENFILE, "SysErrorTooManyOpen"},
    {EINVAL, "SysErrorInvalid"},
    {ENXIO, "SysErrorNotRegular"},
    {EAGAIN, "SysErrorTryAgain"},
    {EINTR, "SysErrorTryAgain"},
    {ENOTSUP, "SysErrorNotSupported"},
    {ENOLCK, "SysErrorNoLocks"},
    {ESTALE, "SysErrorStale"},
    {ETIMEDOUT, "SysErrorTimedOut"},
    {ENOMEM, "SysErrorNoMemory"},
};

} // namespace

// The span views a constant array that lives for the whole run, so callers may keep it.
std::span<const TSystemErrorWord> SystemErrorWordTable() { return kWords; }

QString SystemErrorWords(int Error)
{
    // Stays when no row matches: ECHILD, for one, has no row and ends with this key.
    QString key = QStringLiteral("SysErrorOther");
    for (const TSystemErrorWord &w : kWords)
        if (w.Error == Error) {
            key = QLatin1String(w.Key);
            break;
        }
    const QString text = Translate(key);
    // The system's own text only where no language is loaded at all.
    if (text == key)
        return QString::fromLocal8Bit(std::strerror(Error));
    // Only the generic words are formatted, with the number put in; a row's own words are returned
    // as translated.
    return key == QLatin1String("SysErrorOther") ? VadFormat(text, {Error}) : text;
}

QString FileErrorWords(TFileStep Step, const QString &Name, const QString &Why)
{
    // Indexed by TFileStep's value, so the rows must keep the enum's order: Open 0, Read 1, Write
    // 2.
    static const struct {
        const char *Key, *English;
    } kSteps[] = {
        {"FileOpenError", "Cannot open file \"%s\". %s"},
        {"FileReadError", "Cannot read file \"%s\". %s"},
        {"FileWriteError", "Cannot write file \"%s\". %s"},
    };
    const auto &step = kSteps[int(Step)];
    const QString key = QLatin1String(step.Key);
    const QString text = Translate(key);
    return VadFormat(text == key ? QString::fromLatin1(step.English) : text, {Name, Why});
}
