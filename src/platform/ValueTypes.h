#pragma once

#include <QMetaType>

namespace platform {

// Whole numbers in any of the types the SQL drivers hand over (PostgreSQL keys may arrive as
// unsigned 64-bit values, Oracle numbers as doubles): never depend on one of them.
inline bool isWholeNumberType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

inline bool isNumberType(QMetaType type)
{
    return isWholeNumberType(type) || type.id() == QMetaType::Double ||
           type.id() == QMetaType::Float;
}

} // namespace platform
