#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>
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
    // Adds the path of the file the error is about under the message (see MessageAboutFile), for the
    // handler that knows the file to rethrow.
    void NameFile(const QString& path);

private:
    QString m_message;
    std::string m_utf8;
};

// The message with the path of the file it is about on a line of its own under it; unchanged when the
// message already names that path or there is no path.
QString MessageAboutFile(const QString& message, const QString& path);

// The text the user sees for any error: the message of ours, else what() of the standard library's, read as
// UTF-8.
QString ExceptionText(const std::exception& error);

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

// An operation that cannot go on in the state it finds.
class EInvalidOperation : public Exception
{
public:
    using Exception::Exception;
};

class EWriteError : public Exception
{
public:
    EWriteError();
    // The system's reason goes on a line of its own under the text.
    explicit EWriteError(const QString& reason);
    // The bare text, carrying the errno of the write that failed for the layers that word system errors.
    static EWriteError FromSystemError(int error);

    // The errno behind the failure; 0 when none is known.
    int SystemError() const noexcept { return m_systemError; }

private:
    int m_systemError = 0;
};

class EReadError : public Exception
{
public:
    EReadError();
};

class EListError : public Exception
{
public:
    explicit EListError(qsizetype index);
};

// A file that cannot be opened or created; the reason is the system's own text.
class EFOpenError : public Exception
{
public:
    EFOpenError(const QString& fileName, const QString& reason);
};

class EFCreateError : public Exception
{
public:
    EFCreateError(const QString& fileName, const QString& reason);
};

// A value that cannot be converted to the type asked for.
class EVariantTypeCastError : public Exception
{
public:
    EVariantTypeCastError(const QString& fromType, const QString& toType);
};

// A text or number that is no valid date, time or number, such as a day that does not exist.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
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

// A write that would have to protect a value with a second password the user has not entered.
class ESecondKeyLocked : public ESVException
{
public:
    ESecondKeyLocked();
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

// Refusals of the policy checks and of sealed items; not domain errors of the database.
class EPolicyException : public Exception
{
public:
    using Exception::Exception;
};

class ESealException : public Exception
{
public:
    using Exception::Exception;
};

// A text usable as a template argument, so that every request error is a type of its own.
template <std::size_t N>
struct TErrorName
{
    constexpr TErrorName(const char (&text)[N]) { std::copy_n(text, N, Text); }
    char Text[N];
};

// Errors of the request and browser protocols. Each knows the reply code it is answered with
// (500 for those without one of their own) and the name the web page's script sees.
template <int Code, TErrorName Name>
class ERequestError : public Exception
{
public:
    using Exception::Exception;
    static constexpr int kReplyCode = Code;
    static constexpr const char* kErrorName = Name.Text;
};

using ESVBadRequest = ERequestError<400, "BadRequest">;
using ESVNotAuthorized = ERequestError<401, "NotAuthorized">;
using ESVForbidden = ERequestError<403, "Forbidden">;
using ESVNotFound = ERequestError<404, "NotFound">;
using ESVNotAcceptable = ERequestError<406, "NotAcceptable">;
using ESVRequestTimeout = ERequestError<408, "RequestTimeout">;
using ESVInternal = ERequestError<500, "Internal">;
using ESVNotImplemented = ERequestError<501, "NotImplemented">;
using ESVNotAllowedError = ERequestError<500, "NotAllowedError">;
using ESVNotSupportedError = ERequestError<500, "NotSupportedError">;
using ESVAbortError = ERequestError<500, "AbortError">;
using ESVOperationError = ERequestError<500, "OperationError">;
using ESVDataError = ERequestError<500, "DataError">;

// Answered with 405; Allow names what would have been allowed.
class ESVNotAllowed : public ERequestError<405, "NotAllowed">
{
public:
    explicit ESVNotAllowed(QString message, QString allow = {})
        : ERequestError(std::move(message)), Allow(std::move(allow))
    {
    }
    QString Allow;
};

inline const QString kInvalidFileFormat = QStringLiteral("Invalid file format.");
inline const QString kInvalidPassword = QStringLiteral("Invalid password.");

} // namespace sv
