/*
 * Stores the message as UTF-8 bytes, which message() decodes back.
 */
#include "DatabaseError.h"

namespace db {

DatabaseError::DatabaseError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

} // namespace db
