#pragma once

namespace db {

// Declared type of a parameter and type of a result field.
enum class DataType { Unknown, String, Float, Integer, Date, DateTime, Blob };

} // namespace db
