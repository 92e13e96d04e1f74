#pragma once
// Where the program's file dialogs open: a home folder of the test's own (with
// the user folders a case asks for), the program started from another folder,
// and the folder a dialog shows when it comes up, read and the dialog cancelled.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <gtest/gtest.h>

#include <functional>

namespace testutil {

class TFileDialogProbe {
public:
    // UserFolders: the folders made in the home folder ("Documents", "Pictures").
    explicit TFileDialogProbe(const QStringList &UserFolders)
    {
        oldHome_ = qgetenv("HOME");
        oldDirs_ = qgetenv("XDG_CONFIG_HOME");
        oldCwd_ = QDir::currentPath();
        EXPECT_TRUE(home_.isValid() && started_.isValid());
        for (const QString &f : UserFolders)
            QDir(home_.path()).mkpath(f);
        qputenv("HOME", home_.path().toLocal8Bit());
        // No user-dirs file: the standard folders are the home's subfolders.
        qputenv("XDG_CONFIG_HOME", (home_.path() + QStringLiteral("/.config")).toLocal8Bit());
        QDir::setCurrent(started_.path());
    }
    ~TFileDialogProbe()
    {
        QDir::setCurrent(oldCwd_);
        qputenv("HOME", oldHome_);
        if (oldDirs_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldDirs_);
    }
    QString home(const QString &Sub = QString()) const
    {
        return QFileInfo(Sub.isEmpty() ? home_.path() : home_.path() + u'/' + Sub).canonicalFilePath();
    }
    QString startedIn() const { return QFileInfo(started_.path()).canonicalFilePath(); }

    // Runs Open, which brings up a modal file dialog; answers the folder it showed
    // (empty when none came up).
    QString folderOf(const std::function<void()> &Open)
    {
        QString seen;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                seen = QFileInfo(d->directory().absolutePath()).canonicalFilePath();
                d->reject();
            }
        });
        poll.start();
        Open();
        poll.stop();
        return seen;
    }

private:
    QTemporaryDir home_, started_;
    QByteArray oldHome_, oldDirs_;
    QString oldCwd_;
};

} // namespace testutil
