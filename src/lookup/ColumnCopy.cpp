#include "lookup/ColumnCopy.h"

#if defined(NAVRO_HAVE_LIBPQ)

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>

namespace lookup {

namespace {

// The type identifiers of PostgreSQL's catalogue that the Qt driver tells apart.
enum TypeOid : Oid
{
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
};

constexpr int VarHeaderSize = 4;

// The type the Qt driver gives a column of that type.
QMetaType qtTypeOf(Oid type)
{
    switch (type) {
    case Int2Oid:
    case Int4Oid:
        return QMetaType::fromType<int>();
    case Int8Oid:
        return QMetaType::fromType<qlonglong>();
    case OidOid:
    case RegprocOid:
    case XidOid:
    case CidOid:
        return QMetaType::fromType<uint>();
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return QMetaType::fromType<double>();
    case BoolOid:
        return QMetaType::fromType<bool>();
    case DateOid:
        return QMetaType::fromType<QDate>();
    case TimeOid:
    case TimeTzOid:
        return QMetaType::fromType<QTime>();
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType::fromType<QDateTime>();
    case ByteaOid:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// The column as the Qt driver's record describes it: a numeric's precision as the length and its
// scale as the precision, a text's declared length as the length.
QSqlField qtFieldOf(const PGresult *result, int column)
{
    const Oid type = PQftype(result, column);
    QSqlField field(QString::fromUtf8(PQfname(result, column)), qtTypeOf(type));
    int length = PQfsize(result, column);
    int precision = PQfmod(result, column);
    if (type == TimestampOid || type == TimestampTzOid) {
        precision = 3;
    } else if (type == NumericOid) {
        if (precision != -1) {
            length = precision >> 16;
            precision = (precision - VarHeaderSize) & 0xffff;
        }
    } else if (length == -1 && precision >= VarHeaderSize) {
        length = precision - VarHeaderSize;
        precision = -1;
    }
    field.setLength(length);
    field.setPrecision(precision);
    return field;
}

bool parseInteger(const char *text, int size, qint64 &value)
{
    const auto [end, error] = std::from_chars(text, text + size, value);
    return error == std::errc() && end == text + size;
}

bool parseReal(const char *text, int size, double &value)
{
    const auto [end, error] = std::from_chars(text, text + size, value);
    return error == std::errc() && end == text + size;
}

int digits(const char *text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DD", the ISO style the Qt driver sets for its session.
bool parseDay(const char *text, int size, qint64 &julianDay)
{
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return false;
    const QDate day(digits(text, 4), digits(text + 5, 2), digits(text + 8, 2));
    julianDay = day.toJulianDay();
    return day.isValid();
}

// "YYYY-MM-DD HH:MM:SS" with an optional fraction of a second, kept to the millisecond.
bool parseMoment(const char *text, int size, qint64 &julianDay, int &msecs)
{
    if (size < 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
        !parseDay(text, 10, julianDay))
        return false;
    const int hours = digits(text + 11, 2), minutes = digits(text + 14, 2);
    const int seconds = digits(text + 17, 2);
    if (hours < 0 || minutes < 0 || seconds < 0)
        return false;
    int fraction = 0;
    if (size > 19) {
        if (text[19] != '.' || size > 26)
            return false;
        char padded[3] = {'0', '0', '0'};
        for (int i = 20; i < size && i < 23; ++i)
            padded[i - 20] = text[i];
        fraction = digits(padded, 3);
        if (fraction < 0 || digits(text + 20, size - 20) < 0)
            return false;
    }
    const QTime time(hours, minutes, seconds, fraction);
    msecs = time.msecsSinceStartOfDay();
    return time.isValid();
}

// A day held as a moment is the start of that day, as the type mapping makes it: midnight, or the
// first moment after it where a daylight-saving change skips midnight (which, as a local time,
// does not exist and would read back as no date at all).
int startOfDay(qint64 julianDay)
{
    const QDate day = QDate::fromJulianDay(julianDay);
    if (QDateTime(day, QTime(0, 0)).isValid())
        return 0;
    return day.startOfDay().time().msecsSinceStartOfDay();
}

} // namespace

int DayStarts::of(qint64 julianDay)
{
    auto found = m_starts.constFind(julianDay);
    if (found == m_starts.cend())
        found = m_starts.insert(julianDay, startOfDay(julianDay));
    return found.value();
}

ColumnCopy::ColumnCopy(const PGresult *described, int column)
    : m_column(column), m_type(PQftype(described, column)), m_qtField(qtFieldOf(described, column)),
      m_mapping(m_qtField), m_values(m_mapping.type()),
      m_fromDecimal(m_type == NumericOid || m_type == Float4Oid || m_type == Float8Oid)
{}

forms::DataField ColumnCopy::field() const
{
    return forms::fieldOfColumn(m_qtField, m_mapping.type());
}

forms::DataColumn ColumnCopy::take()
{
    m_values.squeeze();
    return std::move(m_values);
}

void ColumnCopy::append(const PGresult *result, int row)
{
    if (PQgetisnull(result, row, m_column)) {
        m_values.appendNull();
        return;
    }
    const char *text = PQgetvalue(result, row, m_column);
    const int size = PQgetlength(result, row, m_column);
    switch (m_values.storage()) {
    case forms::ColumnStorage::Text:
        m_values.appendUtf8(text, size);
        return;
    case forms::ColumnStorage::Integer: {
        qint64 integer = 0;
        double real = 0;
        if (!m_fromDecimal && parseInteger(text, size, integer)) {
            m_values.appendInteger(integer);
            return;
        }
        if (m_fromDecimal && parseReal(text, size, real)) {
            // Whole decimals the mapping makes integers round half away from zero.
            m_values.appendInteger(qint64(real < 0 ? real - 0.5 : real + 0.5));
            return;
        }
        break;
    }
    case forms::ColumnStorage::Real: {
        double real = 0;
        if (parseReal(text, size, real)) {
            m_values.appendReal(real);
            return;
        }
        break;
    }
    case forms::ColumnStorage::Moment:
    case forms::ColumnStorage::Day: {
        qint64 julianDay = 0;
        int msecs = 0;
        if (m_type == DateOid && parseDay(text, size, julianDay)) {
            m_values.appendMoment(julianDay, m_dayStarts.of(julianDay));
            return;
        }
        if (m_type == TimestampOid && parseMoment(text, size, julianDay, msecs)) {
            m_values.appendMoment(julianDay, msecs);
            return;
        }
        break;
    }
    case forms::ColumnStorage::Variant:
        break;
    }
    // Everything else goes the Qt driver's way, through a QVariant.
    const QString asText = QString::fromUtf8(text, size);
    QVariant value;
    switch (m_type) {
    case BoolOid:
        value = QVariant(asText == QLatin1String("t"));
        break;
    case ByteaOid: {
        size_t length = 0;
        unsigned char *bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        value = QVariant(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length)));
        PQfreemem(bytes);
        break;
    }
    case TimeOid:
    case TimeTzOid:
        value = QVariant(QTime::fromString(asText, Qt::ISODateWithMs));
        break;
    case TimestampTzOid:
        value = QVariant(QDateTime::fromString(asText, Qt::ISODateWithMs).toLocalTime());
        break;
    case DateOid:
        value = QVariant(QDate::fromString(asText, Qt::ISODate));
        break;
    default:
        value = QVariant(asText);
        break;
    }
    value.convert(m_qtField.metaType());
    m_values.append(m_mapping.map(value));
}

} // namespace lookup

#endif
