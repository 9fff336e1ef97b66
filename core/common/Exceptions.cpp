#include "common/Exceptions.h"

namespace sv {

Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}

EWriteError::EWriteError() : Exception(QStringLiteral("Stream write error")) {}

EInvalidFileFormat::EInvalidFileFormat() : ESVException(kInvalidFileFormat) {}

EInvalidPassword::EInvalidPassword() : ESVException(kInvalidPassword) {}

} // namespace sv
