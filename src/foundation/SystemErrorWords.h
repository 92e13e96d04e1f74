#pragma once
// The system's error numbers (errno) in the interface's words, for messages
// that say why a file or folder could not be used.
#include <QtCore/QString>
#include <span>

struct TSystemErrorWord {
    int Error;       // an errno value
    const char *Key; // its words in the language tables
};

// Every error number that has words of its own; several may share a key.
std::span<const TSystemErrorWord> SystemErrorWordTable();

// Error in the current language; one without words of its own gets the
// generic words with its number (the system's text where no language is loaded).
QString SystemErrorWords(int Error);

// What could not be done with a file, in the interface's language (English
// where no language is loaded): "Cannot open file "Name". Why" and its kin.
enum class TFileStep { Open, Read, Write };
QString FileErrorWords(TFileStep Step, const QString &Name, const QString &Why);
