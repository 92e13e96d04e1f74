#pragma once
// Format texts from the language files: each "%s" takes the next value in order; a
// placeholder without a value stays empty, values without a placeholder are dropped.
// Nothing in the text is interpreted otherwise.
#include <QtCore/QString>
#include <QtCore/QStringList>

QString FormatText(const QString &Format, const QStringList &Values);
