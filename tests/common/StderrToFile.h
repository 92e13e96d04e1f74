#pragma once
// This process's standard error, into a file while the object lives: what a
// test's own process says there (a TERM's words) is read back afterwards.
#include <QtCore/QFile>
#include <QtCore/QString>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace testutil {

class TStderrToFile {
public:
    explicit TStderrToFile(const QString &File)
    {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(QFile::encodeName(File).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~TStderrToFile()
    {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    TStderrToFile(const TStderrToFile &) = delete;
    TStderrToFile &operator=(const TStderrToFile &) = delete;

private:
    int saved_ = -1;
};

} // namespace testutil
