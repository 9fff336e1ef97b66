/*
 * Builds the messages of the program's exception classes and turns any std::exception into text
 * for display. The base class holds each message twice, as a QString and as UTF-8, and NameFile
 * can add a path to it later.
 */
#include "core/common/Exceptions.h"

namespace sv {

// The UTF-8 form is made from m_message because the parameter has already been moved from, so
// m_message must be declared before m_utf8.
Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}

void Exception::NameFile(const QString& path)
{
    m_message = MessageAboutFile(m_message, path);
    m_utf8 = m_message.toStdString();
}

QString MessageAboutFile(const QString& message, const QString& path)
{
    // An error that passes several callers gets its path only once. The test is a plain substring
    // match, so a message naming /data/a.db.bak also counts as naming /data/a.db.
    if (path.isEmpty() || message.contains(path))
        return message;
    return message + QLatin1Char('\n') + path;
}

QString ExceptionText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}

EWriteError::EWriteError() : Exception(QStringLiteral("Stream write error")) {}

EWriteError::EWriteError(const QString& reason) : Exception(QStringLiteral("Stream write error\n") + reason) {}

EWriteError EWriteError::FromSystemError(int error)
{
    // The message stays the general one; the error number travels separately in m_systemError.
    EWriteError result;
    result.m_systemError = error;
    return result;
}

EReadError::EReadError() : Exception(QStringLiteral("Stream read error")) {}

EListError::EListError(qsizetype index) : Exception(QStringLiteral("List index out of bounds (%1)").arg(index)) {}

// Passing both values to one arg call keeps a "%2" inside the file name from being replaced by the
// reason.
EFOpenError::EFOpenError(const QString& fileName, const QString& reason)
    : Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason))
{
}

EFCreateError::EFCreateError(const QString& fileName, const QString& reason)
    : Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason))
{
}

EVariantTypeCastError::EVariantTypeCastError(const QString& fromType, const QString& toType)
    : Exception(QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(fromType, toType))
{
}

EInvalidFileFormat::EInvalidFileFormat() : ESVException(kInvalidFileFormat) {}

ESecondKeyLocked::ESecondKeyLocked()
    : ESVException(QStringLiteral("Enter the second password of this item before changing it."))
{
}

EInvalidPassword::EInvalidPassword() : ESVException(kInvalidPassword) {}

} // namespace sv
