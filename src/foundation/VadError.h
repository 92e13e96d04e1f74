#pragma once
// The project's exception types. Messages are the system's own texts.
#include <QtCore/QString>
#include <stdexcept>

class EVadError : public std::runtime_error {
public:
    explicit EVadError(const QString &msg) : std::runtime_error(msg.toStdString()), msg_(msg) {}
    const QString &message() const { return msg_; }

private:
    QString msg_;
};

// A file that cannot be opened, read or written; the message names it.
class EVadFileError : public EVadError {
public:
    using EVadError::EVadError;
};

// A text that does not convert to the asked type.
class EVadConvertError : public EVadError {
public:
    using EVadError::EVadError;
};

// An error of the database engine; the message is the engine's.
class EVadDBError : public EVadError {
public:
    using EVadError::EVadError;
};

// An index outside a list or table.
class EVadRangeError : public EVadError {
public:
    using EVadError::EVadError;
};
