#pragma once

#include <QString>

#include <exception>
#include <string>

namespace sv {

// The base of every error the system raises; the message is the text the user sees.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// The silent abort: ends an operation that the user cancelled or that has already told the user why.
class EAbort : public Exception
{
public:
    EAbort();
};

class EArgumentException : public Exception
{
public:
    using Exception::Exception;
};

class EWriteError : public Exception
{
public:
    EWriteError();
};

// Domain errors of the system.
class ESVException : public Exception
{
public:
    using Exception::Exception;
};

class EInvalidFileFormat : public ESVException
{
public:
    EInvalidFileFormat();
};

class EInvalidPassword : public ESVException
{
public:
    EInvalidPassword();
};

class ECipherException : public Exception
{
public:
    using Exception::Exception;
};

class ESecureRandom : public Exception
{
public:
    using Exception::Exception;
};

class EZCompressionError : public Exception
{
public:
    using Exception::Exception;
};

class EZDecompressionError : public Exception
{
public:
    using Exception::Exception;
};

inline const QString kInvalidFileFormat = QStringLiteral("Invalid file format.");
inline const QString kInvalidPassword = QStringLiteral("Invalid password.");

} // namespace sv
