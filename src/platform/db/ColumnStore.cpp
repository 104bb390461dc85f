/*
 * Holds query results column by column in compact typed form. Each column takes its kind from its
 * first non-null value: integers and reals go in 64-bit words, date-times in Julian-day
 * milliseconds that share one time spec, texts in codes into a per-column interned arena, and
 * anything else in QVariants. A later value that does not fit widens Integer to Real or turns the
 * whole column into QVariants. Nulls live in a bitmap of 64 rows per word, and the data keeps a
 * slot for every row. reset creates the columns, appendRow feeds one value to each, finish drops
 * the text hash tables and spare capacity, and value and isNull read rows back.
 */
#include "ColumnStore.h"

#include <QDateTime>
#include <QHashFunctions>

#include <cmath>
#include <cstring>

namespace db {

namespace {

constexpr qint64 msecsPerDay = 86400000;

// Distinct texts of one column, back to back; a text's code is its index.
class TextArena {
public:
    uint32_t intern(QStringView text)
    {
        // m_starts holds one offset more than there are texts, so the table grows before it would
        // pass half full; the first intern grows the empty table to 64 slots.
        if ((m_starts.size()) * 2 >= m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        // Linear probing over a power-of-two table. An equal text already stored returns its code,
        // so each distinct text is kept once.
        for (size_t slot = qHash(text) & mask;; slot = (slot + 1) & mask) {
            const uint32_t entry = m_slots[slot];
            if (entry == 0) {
                const uint32_t code = uint32_t(m_starts.size() - 1);
                m_chars.insert(m_chars.end(), reinterpret_cast<const char16_t *>(text.utf16()),
                               reinterpret_cast<const char16_t *>(text.utf16()) + text.size());
                // Text n spans m_starts[n] to m_starts[n + 1] in m_chars.
                m_starts.push_back(uint32_t(m_chars.size()));
                m_slots[slot] = code + 1;
                return code;
            }
            if (view(entry - 1) == text)
                return entry - 1;
        }
    }

    // The view points into m_chars, which a later intern may reallocate; value copies it into a
    // QString at once.
    QStringView view(uint32_t code) const
    {
        const uint32_t begin = m_starts[code];
        return QStringView(m_chars.data() + begin, qsizetype(m_starts[code + 1] - begin));
    }

    void finish()
    {
        // Frees the hash table; a later intern finds zero slots and rebuilds the table from the
        // stored texts.
        std::vector<uint32_t>().swap(m_slots);
        m_chars.shrink_to_fit();
        m_starts.shrink_to_fit();
    }

    size_t memoryUsage() const
    {
        return m_chars.capacity() * sizeof(char16_t) + m_starts.capacity() * sizeof(uint32_t)
            + m_slots.capacity() * sizeof(uint32_t);
    }

private:
    void grow()
    {
        std::vector<uint32_t> table(std::max<size_t>(64, m_slots.size() * 2), 0);
        const size_t mask = table.size() - 1;
        for (uint32_t code = 0; code + 1 < m_starts.size(); ++code) {
            size_t slot = qHash(view(code)) & mask;
            while (table[slot] != 0)
                slot = (slot + 1) & mask;
            table[slot] = code + 1;
        }
        m_slots.swap(table);
    }

    std::vector<char16_t> m_chars;
    std::vector<uint32_t> m_starts{0};
    std::vector<uint32_t> m_slots;   // open addressing, code + 1; 0 is free
};

bool isIntegral(double value)
{
    // Below 2^53 every whole double is exact, so such values can be held as integers.
    return std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9007199254740992.0;
}

} // namespace

class ColumnStore::Column {
public:
    enum class Kind { Undecided, Integer, Real, DateTime, Text, Variant };

    void append(const QVariant &value)
    {
        // The row is counted before anything is stored; the null bitmap gains a word at rows 0,
        // 64, 128 and so on.
        const qsizetype row = m_count++;
        if ((size_t(row) >> 6) >= m_nulls.size())
            m_nulls.push_back(0);
        if (!value.isValid() || value.isNull()) {
            m_nulls[size_t(row) >> 6] |= uint64_t(1) << (row & 63);
            // While the kind is still undecided a null stores nothing, and decide later back-fills
            // those rows.
            appendPlaceholder();
            return;
        }
        if (m_kind == Kind::Undecided)
            decide(value);
        // A value the column cannot hold converts every earlier row to a QVariant, and this value
        // is appended as one too.
        if (!store(value)) {
            toVariants();
            m_variants.push_back(normalized(value));
        }
    }

    QVariant value(qsizetype row) const
    {
        if (isNull(row))
            return QVariant();
        switch (m_kind) {
        case Kind::Integer:
            return QVariant(qlonglong(m_words[size_t(row)]));
        case Kind::Real: {
            double d;
            std::memcpy(&d, &m_words[size_t(row)], sizeof d);
            // Whole-valued reals come back as qlonglong: 3.0 reads as 3 and 2.5 as a double.
            return isIntegral(d) ? QVariant(qlonglong(d)) : QVariant(d);
        }
        case Kind::DateTime: {
            const qint64 w = m_words[size_t(row)];
            // Unpacking: day 2451545 at 12:00 was stored as 2451545 times 86400000 plus 43200000,
            // so division gives the Julian day and the remainder the time of day.
            const QDate date = QDate::fromJulianDay(w / msecsPerDay);
            const QTime time = QTime::fromMSecsSinceStartOfDay(int(w % msecsPerDay));
            return QVariant(m_spec == Qt::OffsetFromUTC
                                ? QDateTime(date, time, m_spec, m_offset)
                                : QDateTime(date, time, m_spec));
        }
        case Kind::Text:
            return QVariant(m_texts.view(m_codes[size_t(row)]).toString());
        case Kind::Variant:
            return m_variants[size_t(row)];
        case Kind::Undecided:
            break;
        }
        return QVariant();
    }

    bool isNull(qsizetype row) const
    {
        // There is no bounds check, so row must be below the number of appended rows.
        return (m_nulls[size_t(row) >> 6] >> (row & 63)) & 1;
    }

    void finish()
    {
        m_texts.finish();
        m_words.shrink_to_fit();
        m_codes.shrink_to_fit();
        m_nulls.shrink_to_fit();
        m_variants.shrink_to_fit();
    }

    size_t memoryUsage() const
    {
        size_t bytes = sizeof(*this) + m_nulls.capacity() * sizeof(uint64_t)
            + m_words.capacity() * sizeof(qint64) + m_codes.capacity() * sizeof(uint32_t)
            + m_texts.memoryUsage() + m_variants.capacity() * sizeof(QVariant);
        for (const QVariant &v : m_variants) {
            // Adds the heap payload of strings and byte arrays held in variants; other types count
            // only their QVariant size.
            if (v.typeId() == QMetaType::QString)
                bytes += size_t(v.toString().capacity()) * 2;
            else if (v.typeId() == QMetaType::QByteArray)
                bytes += size_t(v.toByteArray().capacity());
        }
        return bytes;
    }

private:
    static Kind kindOf(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return Kind::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            // A whole-valued double starts an Integer column, which turns Real at the first
            // fraction.
            return isIntegral(value.toDouble()) ? Kind::Integer : Kind::Real;
        case QMetaType::QDateTime:
            // a named time zone does not fit in a word: keep those values whole
            return value.toDateTime().timeSpec() == Qt::TimeZone ? Kind::Variant : Kind::DateTime;
        case QMetaType::QDate:
            return Kind::DateTime;
        case QMetaType::QString:
            return Kind::Text;
        default:
            return Kind::Variant;
        }
    }

    // Dates come out as date-times whatever the driver gave
    static QVariant normalized(const QVariant &value)
    {
        if (value.typeId() == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        return value;
    }

    void decide(const QVariant &value)
    {
        m_kind = kindOf(value);
        // The first date-time fixes the time spec and offset that every later one must share.
        if (m_kind == Kind::DateTime) {
            const QDateTime dt = normalized(value).toDateTime();
            m_spec = dt.timeSpec();
            m_offset = dt.offsetFromUtc();
        }
        // Rows counted before this one were all null, and each gets a placeholder so that a row's
        // index is also its slot.
        const size_t before = size_t(m_count - 1);
        switch (m_kind) {
        case Kind::Integer:
        case Kind::Real:
        case Kind::DateTime:
            m_words.assign(before, 0);
            break;
        case Kind::Text:
            m_codes.assign(before, 0);
            break;
        case Kind::Variant:
            m_variants.assign(before, QVariant());
            break;
        case Kind::Undecided:
            break;
        }
    }

    void appendPlaceholder()
    {
        switch (m_kind) {
        case Kind::Integer:
        case Kind::Real:
        case Kind::DateTime:
            m_words.push_back(0);
            break;
        case Kind::Text:
            m_codes.push_back(0);
            break;
        case Kind::Variant:
            m_variants.emplace_back();
            break;
        case Kind::Undecided:
            break;
        }
    }

    // Returns false when the value does not fit the column's kind; Variant columns take anything.
    bool store(const QVariant &value)
    {
        const Kind kind = kindOf(value);
        switch (m_kind) {
        case Kind::Integer:
            if (kind == Kind::Integer) {
                m_words.push_back(value.toLongLong());
                return true;
            }
            if (kind == Kind::Real) {
                toReal();
                // Recurses once, since the column is Real now and takes the value.
                return store(value);
            }
            return false;
        case Kind::Real:
            if (kind == Kind::Integer || kind == Kind::Real) {
                const double d = value.toDouble();
                qint64 w;
                // A real is kept as the double's bit pattern in the word.
                std::memcpy(&w, &d, sizeof w);
                m_words.push_back(w);
                return true;
            }
            return false;
        case Kind::DateTime:
            if (kind == Kind::DateTime) {
                const QDateTime dt = normalized(value).toDateTime();
                // Only a fixed offset is part of the column's kind; asking a local time for its
                // offset costs a time-zone lookup per value.
                if (dt.timeSpec() != m_spec || (m_spec == Qt::OffsetFromUTC && dt.offsetFromUtc() != m_offset))
                    return false;
                m_words.push_back(dt.date().toJulianDay() * msecsPerDay
                                  + dt.time().msecsSinceStartOfDay());
                return true;
            }
            return false;
        case Kind::Text:
            if (kind == Kind::Text) {
                m_codes.push_back(m_texts.intern(value.toString()));
                return true;
            }
            return false;
        case Kind::Variant:
            m_variants.push_back(normalized(value));
            return true;
        case Kind::Undecided:
            break;
        }
        return false;
    }

    void toReal()
    {
        for (qint64 &w : m_words) {
            // Integer words, null placeholders included, are rewritten as double bit patterns.
            const double d = double(w);
            std::memcpy(&w, &d, sizeof w);
        }
        m_kind = Kind::Real;
    }

    // The appending row is counted already but not stored yet
    void toVariants()
    {
        std::vector<QVariant> variants;
        variants.reserve(size_t(m_count));
        // Earlier rows are read through value() while the old kind is still set, so nulls become
        // invalid QVariants and whole values from real columns come back as qlonglong.
        for (qsizetype row = 0; row + 1 < m_count; ++row)
            variants.push_back(value(row));
        m_variants.swap(variants);
        std::vector<qint64>().swap(m_words);
        std::vector<uint32_t>().swap(m_codes);
        m_texts = TextArena();
        m_kind = Kind::Variant;
    }

    Kind m_kind = Kind::Undecided;
    qsizetype m_count = 0;
    std::vector<uint64_t> m_nulls;
    std::vector<qint64> m_words;
    std::vector<uint32_t> m_codes;
    TextArena m_texts;
    std::vector<QVariant> m_variants;
    Qt::TimeSpec m_spec = Qt::LocalTime;
    int m_offset = 0;
};

ColumnStore::ColumnStore() = default;
ColumnStore::~ColumnStore() = default;
ColumnStore::ColumnStore(ColumnStore &&) noexcept = default;
ColumnStore &ColumnStore::operator=(ColumnStore &&) noexcept = default;

// Drops all data and makes columnCount empty columns.
void ColumnStore::reset(int columnCount)
{
    m_columns.clear();
    m_rows = 0;
    for (int i = 0; i < columnCount; ++i)
        m_columns.push_back(std::make_unique<Column>());
}

// values must point at one QVariant per column.
void ColumnStore::appendRow(const QVariant *values)
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i]->append(values[i]);
    ++m_rows;
}

void ColumnStore::finish()
{
    for (auto &column : m_columns)
        column->finish();
}

QVariant ColumnStore::value(qsizetype row, int column) const
{
    // Neither row nor column is checked.
    return m_columns[size_t(column)]->value(row);
}

bool ColumnStore::isNull(qsizetype row, int column) const
{
    return m_columns[size_t(column)]->isNull(row);
}

size_t ColumnStore::memoryUsage() const
{
    // Counts one pointer per column slot plus each column's own usage.
    size_t bytes = sizeof(*this) + m_columns.capacity() * sizeof(void *);
    for (const auto &column : m_columns)
        bytes += column->memoryUsage();
    return bytes;
}

} // namespace db
