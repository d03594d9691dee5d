#pragma once

#include <QByteArray>
#include <QString>

#include <sql.h>
#include <sqlext.h>

// One cell value with its C type, as a typed read delivers it.
class CDBVariant
{
public:
    enum Type : int {
        DBVT_NULL = 0,
        DBVT_BOOL = 1,
        DBVT_UCHAR = 2,
        DBVT_SHORT = 3,
        DBVT_LONG = 4,
        DBVT_SINGLE = 5,
        DBVT_DOUBLE = 6,
        DBVT_DATE = 7,
        DBVT_STRING = 8,   // wide text in m_strVal, like DBVT_WSTRING
        DBVT_BINARY = 9,   // bytes in m_binaryVal
        DBVT_ASTRING = 10, // narrow text in m_binaryVal
        DBVT_WSTRING = 11, // wide text in m_strVal
    };

    void Clear();

    // The value as text: numbers in C locale, dates as "yyyy-MM-dd hh:mm:ss[.fff]", binary as hex;
    // a null value gives a null text.
    QString ToString() const;

    int m_dwType = DBVT_NULL;
    bool m_boolVal = false;
    unsigned char m_chVal = 0;
    short m_iVal = 0;
    qint32 m_lVal = 0;
    float m_fltVal = 0;
    double m_dblVal = 0;
    SQL_TIMESTAMP_STRUCT m_date{};
    QString m_strVal;
    QByteArray m_binaryVal;
};
