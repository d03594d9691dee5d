/*
 * Resets a cell value and renders it as text according to the type tag in m_dwType.
 */
#include "odbc/DBVariant.h"

void CDBVariant::Clear()
{
    // Every member is reset, not only the one the type selects, so a later read of another member
    // sees no value left over from before.
    m_dwType = DBVT_NULL;
    m_boolVal = false;
    m_chVal = 0;
    m_iVal = 0;
    m_lVal = 0;
    m_fltVal = 0;
    m_dblVal = 0;
    m_date = SQL_TIMESTAMP_STRUCT{};
    m_strVal.clear();
    m_binaryVal.clear();
}

QString CDBVariant::ToString() const
{
    switch (m_dwType) {
    case DBVT_BOOL:
        return m_boolVal ? QStringLiteral("1") : QStringLiteral("0");
    case DBVT_UCHAR:
        return QString::number(m_chVal);
    case DBVT_SHORT:
        return QString::number(m_iVal);
    case DBVT_LONG:
        return QString::number(m_lVal);
    case DBVT_SINGLE:
        // Seven and fifteen significant digits match the usual precision of float and double.
        return QString::number(double(m_fltVal), 'g', 7);
    case DBVT_DOUBLE:
        return QString::number(m_dblVal, 'g', 15);
    case DBVT_DATE: {
        QString text = QString::asprintf("%04d-%02u-%02u %02u:%02u:%02u", int(m_date.year), unsigned(m_date.month),
                                         unsigned(m_date.day), unsigned(m_date.hour), unsigned(m_date.minute),
                                         unsigned(m_date.second));
        // The fraction counts nanoseconds, and dividing by 1000000 gives milliseconds: 123456789
        // becomes ".123". A zero fraction adds nothing.
        if (m_date.fraction)
            text += QString::asprintf(".%03u", unsigned(m_date.fraction / 1000000));
        return text;
    }
    case DBVT_STRING:
    case DBVT_WSTRING:
        return m_strVal;
    case DBVT_ASTRING:
        return QString::fromLocal8Bit(m_binaryVal);
    case DBVT_BINARY:
        return QString::fromLatin1(m_binaryVal.toHex()).toUpper();
    default:
        return QString();
    }
}
