#pragma once
#include <QString>
#include <QVariant>

namespace kadro::server {

// A database value as plain text for files and terminals, the same on every locale: numbers with
// a full stop and no grouping, dates as YYYY-MM-DD (at midnight) or YYYY-MM-DD HH:MM:SS,
// NULL as an empty text, binary data in hexadecimal.
QString valueText(const QVariant &value);

// Whether a value is a number (right-aligned in text tables).
bool isNumeric(const QVariant &value);

} // namespace kadro::server
