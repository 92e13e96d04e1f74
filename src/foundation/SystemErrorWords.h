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
// generic words with its number.
QString SystemErrorWords(int Error);
