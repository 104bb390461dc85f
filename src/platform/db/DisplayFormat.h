#pragma once

#include "DataType.h"

#include <QString>
#include <QVariant>

namespace db {

// Text forms of field values under the default QLocale (the module sets it) and the short date
// format "dd/MM/yyyy"; a date shows its time only when it has one.
QString displayText(const QVariant &value);

} // namespace db
