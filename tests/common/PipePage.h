#pragma once
// Rich text whose page names pipes where a style sheet and a picture are
// looked for (a read that opened one would wait for ever), and what it shows.
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <sys/stat.h>

namespace testutil {

// The pipes pipe.png and pipe.css in Dir (ending in '/'); false when one
// could not be made.
inline bool makePagePipes(const QString &Dir)
{
    for (const char *pipe : {"pipe.png", "pipe.css"})
        if (::mkfifo(QFile::encodeName(Dir + QLatin1String(pipe)).constData(), 0666) != 0)
            return false;
    return true;
}

// Pixels of Colour in what Widget shows.
inline int pixelsOf(QWidget *Widget, QColor Colour)
{
    const QImage shown = Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            n += QColor(shown.pixel(x, y)) == Colour;
    return n;
}

} // namespace testutil
