#include "lookup/ColumnCopy.h"

#if defined(NAVRO_HAVE_LIBPQ)

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtEndian>
#include <charconv>
#include <limits>

namespace lookup {

namespace {

// The type identifiers of PostgreSQL's catalogue that the Qt driver tells apart.
enum TypeOid : Oid
{
    BoolOid = 16,
    ByteaOid = 17,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    TextOid = 25,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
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

// The whole text as a number of that type (qint64 or double), nothing left over.
template <typename Number> bool parseNumber(const char *text, int size, Number &value)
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

// Values in libpq's binary format: the server writes them without formatting text, which is what
// most of its time per row goes into; for the types below the text it would have written is known
// exactly, so a value read either way ends the same.
constexpr qint64 PostgresEpochJulianDay = 2451545; // 2000-01-01, day 0 of dates and timestamps
constexpr qint64 MicrosPerDay = 86400000000;
constexpr qint64 FirstPlainJulianDay = 1721426; // 0001-01-01
constexpr qint64 LastPlainJulianDay = 5373484;  // 9999-12-31

qint64 floorDivide(qint64 value, qint64 by)
{
    const qint64 quotient = value / by;
    return quotient * by > value ? quotient - 1 : quotient;
}

// A day the ISO text writes as "YYYY-MM-DD": a later year has more digits, an earlier one "BC".
bool isPlainYear(qint64 julianDay)
{
    return julianDay >= FirstPlainJulianDay && julianDay <= LastPlainJulianDay;
}

void appendNumber(std::string &text, qint64 value, int width)
{
    char digitsText[24];
    const auto end = std::to_chars(digitsText, digitsText + sizeof digitsText, value).ptr;
    text.append(size_t(std::max<qsizetype>(0, width - (end - digitsText))), '0');
    text.append(digitsText, end);
}

// The date part as the ISO style writes it: the year at least four digits, "BC" after the time.
bool appendIsoDay(std::string &text, qint64 julianDay)
{
    int year = 0, month = 0, day = 0;
    QDate::fromJulianDay(julianDay).getDate(&year, &month, &day);
    // There is no year 0: the year before 1 is 1 BC, as the server counts too.
    const bool beforeChrist = year < 0;
    appendNumber(text, beforeChrist ? -year : year, 4);
    text += '-';
    appendNumber(text, month, 2);
    text += '-';
    appendNumber(text, day, 2);
    return beforeChrist;
}

// The largest and the smallest binary date or timestamp stand for "infinity" and "-infinity".
template <typename Count> bool isInfinity(Count value)
{
    return value == std::numeric_limits<Count>::max() || value == std::numeric_limits<Count>::min();
}

void dateText(qint32 days, std::string &text)
{
    text.clear();
    if (isInfinity(days)) {
        text = days > 0 ? "infinity" : "-infinity";
        return;
    }
    if (appendIsoDay(text, days + PostgresEpochJulianDay))
        text += " BC";
}

void timestampText(qint64 micros, std::string &text)
{
    text.clear();
    if (isInfinity(micros)) {
        text = micros > 0 ? "infinity" : "-infinity";
        return;
    }
    const qint64 days = floorDivide(micros, MicrosPerDay);
    qint64 ofDay = micros - days * MicrosPerDay;
    const bool beforeChrist = appendIsoDay(text, days + PostgresEpochJulianDay);
    const qint64 fraction = ofDay % 1000000;
    ofDay /= 1000000;
    text += ' ';
    appendNumber(text, ofDay / 3600, 2);
    text += ':';
    appendNumber(text, ofDay / 60 % 60, 2);
    text += ':';
    appendNumber(text, ofDay % 60, 2);
    if (fraction != 0) {
        // Six digits with their trailing zeros left out.
        std::string digitsText;
        appendNumber(digitsText, fraction, 6);
        digitsText.erase(digitsText.find_last_not_of('0') + 1);
        text += '.';
        text += digitsText;
    }
    if (beforeChrist)
        text += " BC";
}

// The sign word of a numeric's binary value.
enum NumericSign : quint16
{
    Positive = 0x0000,
    Negative = 0x4000,
    NotANumber = 0xC000,
    PlusInfinity = 0xD000,
    MinusInfinity = 0xF000
};

// The fixed start of a numeric's binary value (at least 8 bytes): how many base-10000 digits
// follow, the weight of the first, the sign (or NaN, an infinity) and the scale.
struct NumericHeader
{
    int count;
    int weight;
    quint16 sign;
    int scale;
};

NumericHeader numericHeader(const char *value)
{
    return {qFromBigEndian<qint16>(value), qFromBigEndian<qint16>(value + 2),
            qFromBigEndian<quint16>(value + 4), qFromBigEndian<quint16>(value + 6)};
}

int numericDigit(const char *value, int index)
{
    return qFromBigEndian<qint16>(value + 8 + 2 * index);
}

// A numeric's value as a double without its text, where that is exactly the double its text
// reads as: digits that a double holds exactly and a power of ten that it holds exactly, so that
// the one correctly rounded multiplication or division rounds as reading the text does.
bool exactNumericDouble(const char *value, int size, double &real)
{
    static constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr quint64 ExactLimit = 1000000000000000; // 10^15
    if (size < 8)
        return false;
    const NumericHeader header = numericHeader(value);
    if ((header.sign != Positive && header.sign != Negative) || header.count < 0 ||
        size < 8 + 2 * header.count)
        return false;
    quint64 digitsValue = 0;
    for (int index = 0; index < header.count; ++index) {
        if (digitsValue >= ExactLimit / 10000)
            return false;
        digitsValue = digitsValue * 10000 + quint16(numericDigit(value, index));
    }
    const int exponent = 4 * (header.weight - header.count + 1);
    if (exponent < -22 || exponent > 22)
        return false;
    double magnitude = double(digitsValue);
    if (exponent >= 0)
        magnitude *= PowersOfTen[exponent];
    else
        magnitude /= PowersOfTen[-exponent];
    real = header.sign == Negative ? -magnitude : magnitude;
    return true;
}

// A numeric's text as the server writes it: its base-10000 digits with the weight of the first,
// and as many decimals as its scale.
void numericText(const char *value, int size, std::string &text)
{
    text.clear();
    if (size < 8)
        return;
    const NumericHeader header = numericHeader(value);
    if (header.sign == NotANumber || header.sign == PlusInfinity || header.sign == MinusInfinity) {
        text = header.sign == NotANumber     ? "NaN"
               : header.sign == PlusInfinity ? "Infinity"
                                             : "-Infinity";
        return;
    }
    const auto digitAt = [&](int index) {
        return index >= 0 && index < header.count && 8 + 2 * index + 1 < size
                   ? numericDigit(value, index)
                   : 0;
    };
    if (header.sign == Negative)
        text += '-';
    int index = 0;
    if (header.weight < 0) {
        index = header.weight + 1;
        text += '0';
    } else {
        for (; index <= header.weight; ++index) {
            if (index == 0)
                appendNumber(text, digitAt(index), 1);
            else
                appendNumber(text, digitAt(index), 4);
        }
    }
    if (header.scale > 0) {
        text += '.';
        const size_t end = text.size() + size_t(header.scale);
        for (int written = 0; written < header.scale; written += 4, ++index)
            appendNumber(text, digitAt(index), 4);
        text.resize(end);
    }
}

} // namespace

bool ColumnCopy::readsBinary() const
{
    switch (m_type) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case NumericOid:
    case DateOid:
    case TimestampOid:
    case TextOid:
    case VarcharOid:
    case BpcharOid:
    case NameOid:
        return true;
    default:
        return false;
    }
}

bool ColumnCopy::isMomentStorage() const
{
    return m_values.storage() == forms::ColumnStorage::Moment ||
           m_values.storage() == forms::ColumnStorage::Day;
}

int DayStarts::of(qint64 julianDay)
{
    Recent &recent = m_recent[size_t(julianDay) % RecentCount];
    if (recent.julianDay == julianDay)
        return recent.start;
    auto found = m_starts.constFind(julianDay);
    if (found == m_starts.cend())
        found = m_starts.insert(julianDay, startOfDay(julianDay));
    recent = {julianDay, found.value()};
    return recent.start;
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
    const char *value = PQgetvalue(result, row, m_column);
    const int size = PQgetlength(result, row, m_column);
    if (m_binary)
        appendBinary(value, size);
    else
        appendText(value, size);
}

void ColumnCopy::appendBinary(const char *value, int size)
{
    switch (m_type) {
    case Int2Oid:
        appendWhole(qFromBigEndian<qint16>(value));
        return;
    case Int4Oid:
        appendWhole(qFromBigEndian<qint32>(value));
        return;
    case Int8Oid:
        appendWhole(qFromBigEndian<qint64>(value));
        return;
    case NumericOid: {
        double real = 0;
        if (exactNumericDouble(value, size, real) && appendDecimal(real))
            return;
        numericText(value, size, m_serverText);
        break;
    }
    case DateOid: {
        const qint64 julianDay = qint64(qFromBigEndian<qint32>(value)) + PostgresEpochJulianDay;
        if (isMomentStorage() && isPlainYear(julianDay)) {
            m_values.appendMoment(julianDay, m_dayStarts.of(julianDay));
            return;
        }
        dateText(qFromBigEndian<qint32>(value), m_serverText);
        break;
    }
    case TimestampOid: {
        const qint64 micros = qFromBigEndian<qint64>(value);
        const qint64 days = floorDivide(micros, MicrosPerDay);
        const qint64 julianDay = days + PostgresEpochJulianDay;
        if (isMomentStorage() && !isInfinity(micros) && isPlainYear(julianDay)) {
            // The text's fraction is cut to the millisecond, never rounded.
            m_values.appendMoment(julianDay, int((micros - days * MicrosPerDay) / 1000));
            return;
        }
        timestampText(micros, m_serverText);
        break;
    }
    default:
        // Texts: their binary form is their text.
        appendText(value, size);
        return;
    }
    appendText(m_serverText.data(), int(m_serverText.size()));
}

bool ColumnCopy::appendDecimal(double real)
{
    switch (m_values.storage()) {
    case forms::ColumnStorage::Real:
        m_values.appendReal(real);
        return true;
    case forms::ColumnStorage::Integer:
        // Whole decimals the mapping makes integers round half away from zero.
        m_values.appendInteger(qint64(real < 0 ? real - 0.5 : real + 0.5));
        return true;
    default:
        return false;
    }
}

void ColumnCopy::appendWhole(qint64 whole)
{
    if (m_values.storage() == forms::ColumnStorage::Integer && !m_fromDecimal) {
        m_values.appendInteger(whole);
        return;
    }
    char digitsText[24];
    const auto end = std::to_chars(digitsText, digitsText + sizeof digitsText, whole).ptr;
    appendText(digitsText, int(end - digitsText));
}

void ColumnCopy::appendText(const char *text, int size)
{
    switch (m_values.storage()) {
    case forms::ColumnStorage::Text:
        m_values.appendUtf8(text, size);
        return;
    case forms::ColumnStorage::Integer: {
        qint64 integer = 0;
        double real = 0;
        if (!m_fromDecimal && parseNumber(text, size, integer)) {
            m_values.appendInteger(integer);
            return;
        }
        if (m_fromDecimal && parseNumber(text, size, real) && appendDecimal(real))
            return;
        break;
    }
    case forms::ColumnStorage::Real: {
        double real = 0;
        if (parseNumber(text, size, real) && appendDecimal(real))
            return;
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
