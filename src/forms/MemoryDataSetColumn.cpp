#include "forms/MemoryDataSetColumn.h"

#include "platform/ValueTypes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <limits>

namespace forms {

namespace {

constexpr qint64 MsecsPerDay = 86400000;

QVariant integerOfType(qint64 value, QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
        return QVariant(int(value));
    case QMetaType::UInt:
        return QVariant(uint(value));
    case QMetaType::LongLong:
        return QVariant(qlonglong(value));
    case QMetaType::ULongLong:
        return QVariant(qulonglong(value));
    case QMetaType::Short:
        return QVariant::fromValue<short>(short(value));
    case QMetaType::UShort:
        return QVariant::fromValue<ushort>(ushort(value));
    case QMetaType::SChar:
        return QVariant::fromValue<signed char>(static_cast<signed char>(value));
    case QMetaType::UChar:
        return QVariant::fromValue<uchar>(uchar(value));
    case QMetaType::Char:
        return QVariant::fromValue<char>(char(value));
    default:
        break;
    }
    QVariant converted = QVariant::fromValue<qlonglong>(value);
    converted.convert(type);
    return converted;
}

// Beyond this a double no longer holds every whole number, nor a float beyond the other.
constexpr double DoubleExactLimit = 9007199254740992.0; // 2^53
constexpr double FloatExactLimit = 16777216.0;          // 2^24

// A whole number as the 64 bits an Integer column keeps; an unsigned 64-bit value above the
// signed range keeps its bits and comes back whole through its own type.
qint64 integerBits(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::ULongLong)
        return qint64(value.toULongLong());
    return value.toLongLong();
}

template <typename T> bool inRangeOf(const QVariant &value)
{
    using Limits = std::numeric_limits<T>;
    if (value.metaType().id() == QMetaType::ULongLong)
        return value.toULongLong() <= quint64(Limits::max());
    const qint64 number = value.toLongLong();
    if constexpr (Limits::is_signed)
        return number >= qint64(Limits::min()) && number <= qint64(Limits::max());
    else
        return number >= 0 && quint64(number) <= quint64(Limits::max());
}

// Whether a whole number is held exactly by the column's own type: a value that is not would be
// narrowed or wrapped, so the column keeps it as given instead.
bool wholeFits(const QVariant &value, QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
        return inRangeOf<int>(value);
    case QMetaType::UInt:
        return inRangeOf<uint>(value);
    case QMetaType::Long:
        return inRangeOf<long>(value);
    case QMetaType::ULong:
        return inRangeOf<ulong>(value);
    case QMetaType::LongLong:
        return inRangeOf<qlonglong>(value);
    case QMetaType::ULongLong:
        return inRangeOf<qulonglong>(value);
    case QMetaType::Short:
        return inRangeOf<short>(value);
    case QMetaType::UShort:
        return inRangeOf<ushort>(value);
    case QMetaType::SChar:
        return inRangeOf<signed char>(value);
    case QMetaType::UChar:
        return inRangeOf<uchar>(value);
    case QMetaType::Char:
        return inRangeOf<char>(value);
    default:
        return false;
    }
}

// Whether a number is held exactly by a double (or float) column.
bool realFits(const QVariant &value, QMetaType type)
{
    const bool isFloat = type.id() == QMetaType::Float;
    if (platform::isWholeNumberType(value.metaType())) {
        const double limit = isFloat ? FloatExactLimit : DoubleExactLimit;
        if (value.metaType().id() == QMetaType::ULongLong)
            return value.toULongLong() <= quint64(limit);
        const qint64 number = value.toLongLong();
        return number >= -qint64(limit) && number <= qint64(limit);
    }
    if (!isFloat || value.metaType().id() == QMetaType::Float)
        return true;
    const double real = value.toDouble();
    return std::isnan(real) || double(float(real)) == real;
}

bool isLocalMoment(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QDateTime)
        return false;
    const QDateTime moment = value.toDateTime();
    return moment.isValid() && moment.timeSpec() == Qt::LocalTime;
}

} // namespace

ColumnStorage storageFor(QMetaType type)
{
    const int id = type.id();
    if (platform::isWholeNumberType(type))
        return ColumnStorage::Integer;
    switch (id) {
    case QMetaType::Double:
    case QMetaType::Float:
        return ColumnStorage::Real;
    case QMetaType::QDate:
        return ColumnStorage::Day;
    case QMetaType::QDateTime:
        return ColumnStorage::Moment;
    case QMetaType::QString:
        return ColumnStorage::Text;
    default:
        return ColumnStorage::Variant;
    }
}

DataColumn::DataColumn(QMetaType type) : m_type(type), m_storage(storageFor(type)) {}

void DataColumn::reserve(qsizetype rows, qsizetype textUnits)
{
    m_nulls.reserve(size_t(rows));
    switch (m_storage) {
    case ColumnStorage::Text:
        m_textEnds.reserve(size_t(rows));
        m_text.reserve(size_t(textUnits));
        break;
    case ColumnStorage::Variant:
        m_variants.reserve(size_t(rows));
        break;
    default:
        m_numbers.reserve(size_t(rows));
        break;
    }
}

void DataColumn::squeeze()
{
    m_nulls.shrink_to_fit();
    m_numbers.shrink_to_fit();
    m_text.shrink_to_fit();
    m_textEnds.shrink_to_fit();
    m_variants.shrink_to_fit();
}

qsizetype DataColumn::heldBytes() const
{
    return qsizetype(m_nulls.capacity() / 8 + m_numbers.capacity() * sizeof(Number) +
                     m_text.capacity() * sizeof(char16_t) +
                     m_textEnds.capacity() * sizeof(qsizetype) +
                     m_variants.capacity() * sizeof(QVariant));
}

void DataColumn::appendNumber(Number number)
{
    m_nulls.push_back(false);
    m_numbers.push_back(number);
}

void DataColumn::appendNull()
{
    m_nulls.push_back(true);
    switch (m_storage) {
    case ColumnStorage::Text:
        m_textEnds.push_back(qsizetype(m_text.size()));
        break;
    case ColumnStorage::Variant:
        m_variants.emplace_back(m_type);
        break;
    default:
        m_numbers.push_back(Number{0});
        break;
    }
}

void DataColumn::appendInteger(qint64 value)
{
    Number number;
    number.integer = value;
    appendNumber(number);
}

void DataColumn::appendReal(double value)
{
    Number number;
    number.real = value;
    appendNumber(number);
}

void DataColumn::appendDay(qint64 julianDay)
{
    appendInteger(julianDay);
}

void DataColumn::appendMoment(qint64 julianDay, int msecsOfDay)
{
    appendInteger(julianDay * MsecsPerDay + msecsOfDay);
}

void DataColumn::appendText(QStringView value)
{
    m_nulls.push_back(false);
    m_text.append(value.utf16(), size_t(value.size()));
    m_textEnds.push_back(qsizetype(m_text.size()));
}

void DataColumn::appendUtf8(const char *bytes, qsizetype size)
{
    // Widened as ASCII in one pass, and taken back if a byte was not ASCII after all.
    const size_t start = m_text.size();
    char16_t *out = m_text.extend(size_t(size));
    unsigned char seen = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        seen |= byte;
        out[i] = char16_t(byte);
    }
    if (seen >= 0x80) {
        m_text.truncate(start);
        appendText(QString::fromUtf8(bytes, size));
        return;
    }
    m_nulls.push_back(false);
    m_textEnds.push_back(qsizetype(m_text.size()));
}

bool DataColumn::fits(const QVariant &value) const
{
    if (value.isNull())
        return true;
    const int id = value.metaType().id();
    switch (m_storage) {
    case ColumnStorage::Integer:
        return platform::isWholeNumberType(value.metaType()) && wholeFits(value, m_type);
    case ColumnStorage::Real:
        return platform::isNumberType(value.metaType()) && realFits(value, m_type);
    case ColumnStorage::Day:
        return id == QMetaType::QDate && value.toDate().isValid();
    case ColumnStorage::Moment:
        return isLocalMoment(value) || (id == QMetaType::QDate && value.toDate().isValid());
    case ColumnStorage::Text:
        return id == QMetaType::QString;
    case ColumnStorage::Variant:
        return true;
    }
    return false;
}

void DataColumn::append(const QVariant &value)
{
    if (!fits(value))
        becomeVariants();
    if (value.isNull() && m_storage != ColumnStorage::Variant) {
        appendNull();
        return;
    }
    switch (m_storage) {
    case ColumnStorage::Integer:
        appendInteger(integerBits(value));
        break;
    case ColumnStorage::Real:
        appendReal(value.toDouble());
        break;
    case ColumnStorage::Day:
        appendDay(value.toDate().toJulianDay());
        break;
    case ColumnStorage::Moment: {
        const QDateTime moment = value.metaType().id() == QMetaType::QDate
                                     ? value.toDate().startOfDay()
                                     : value.toDateTime();
        appendMoment(moment.date().toJulianDay(), moment.time().msecsSinceStartOfDay());
        break;
    }
    case ColumnStorage::Text:
        appendText(value.toString());
        break;
    case ColumnStorage::Variant:
        m_nulls.push_back(value.isNull());
        m_variants.push_back(value);
        break;
    }
}

QVariant DataColumn::value(qsizetype row) const
{
    if (m_storage == ColumnStorage::Variant)
        return m_variants[size_t(row)];
    if (isNull(row))
        return QVariant(m_type);
    const Number number = m_storage == ColumnStorage::Text ? Number{0} : m_numbers[size_t(row)];
    switch (m_storage) {
    case ColumnStorage::Integer:
        return integerOfType(number.integer, m_type);
    case ColumnStorage::Real:
        if (m_type.id() == QMetaType::Float)
            return QVariant(float(number.real));
        return QVariant(number.real);
    case ColumnStorage::Day:
        return QVariant(QDate::fromJulianDay(number.integer));
    case ColumnStorage::Moment: {
        qint64 day = number.integer / MsecsPerDay;
        qint64 msecs = number.integer % MsecsPerDay;
        if (msecs < 0) {
            msecs += MsecsPerDay;
            --day;
        }
        return QVariant(
            QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(msecs))));
    }
    case ColumnStorage::Text: {
        const qsizetype end = m_textEnds[size_t(row)];
        const qsizetype begin = row == 0 ? 0 : m_textEnds[size_t(row - 1)];
        return QVariant(
            QString(reinterpret_cast<const QChar *>(m_text.data() + begin), end - begin));
    }
    case ColumnStorage::Variant:
        break;
    }
    return {};
}

void DataColumn::becomeVariants()
{
    if (m_storage == ColumnStorage::Variant)
        return;
    std::vector<QVariant> variants;
    variants.reserve(m_nulls.size());
    for (qsizetype row = 0; row < size(); ++row)
        variants.push_back(value(row));
    m_numbers = {};
    m_text = {};
    m_textEnds = {};
    m_variants = std::move(variants);
    m_storage = ColumnStorage::Variant;
}

void DataColumn::setValue(qsizetype row, const QVariant &value)
{
    // A text in the middle of the shared buffer cannot change its length in place.
    if (!fits(value) || m_storage == ColumnStorage::Text)
        becomeVariants();
    store(row, value);
}

void DataColumn::store(qsizetype row, const QVariant &value)
{
    m_nulls[size_t(row)] = value.isNull();
    if (m_storage == ColumnStorage::Variant) {
        m_variants[size_t(row)] = value;
        return;
    }
    // Number, Real, Day and Moment columns; a text column has turned into QVariants first.
    qint64 &integer = m_numbers[size_t(row)].integer;
    if (value.isNull()) {
        integer = 0;
        return;
    }
    switch (m_storage) {
    case ColumnStorage::Integer:
        integer = integerBits(value);
        break;
    case ColumnStorage::Real:
        m_numbers[size_t(row)].real = value.toDouble();
        break;
    case ColumnStorage::Day:
        integer = value.toDate().toJulianDay();
        break;
    case ColumnStorage::Moment: {
        const QDateTime moment = value.metaType().id() == QMetaType::QDate
                                     ? value.toDate().startOfDay()
                                     : value.toDateTime();
        integer = moment.date().toJulianDay() * MsecsPerDay + moment.time().msecsSinceStartOfDay();
        break;
    }
    case ColumnStorage::Text:
    case ColumnStorage::Variant:
        break;
    }
}

} // namespace forms
