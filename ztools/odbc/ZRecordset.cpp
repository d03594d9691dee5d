/*
 * Gives CZRecordset its text reads. Each form hands the cell to ReadWide or ReadNarrow of
 * CRecordset and sets isNull from its answer; the name forms first find the column through
 * IndexOf.
 */
#include "odbc/ZRecordset.h"

#include "odbc/Database.h"

// A null database gives an empty connect string.
CZRecordset::CZRecordset(CDatabase* database)
    : CRecordset(database), m_connect(database ? database->GetConnect() : QString())
{
}

CZRecordset::CZRecordset(CDatabase* database, const QString& connect) : CRecordset(database), m_connect(connect)
{
}

void CZRecordset::GetFieldValue(int index, QString& value, bool& isNull)
{
    isNull = ReadWide(index, value);
}

void CZRecordset::GetFieldValue(const QString& name, QString& value, bool& isNull)
{
    isNull = ReadWide(IndexOf(name), value);
}

void CZRecordset::GetFieldValue(int index, QByteArray& value, bool& isNull)
{
    isNull = ReadNarrow(index, value);
}

void CZRecordset::GetFieldValue(const QString& name, QByteArray& value, bool& isNull)
{
    isNull = ReadNarrow(IndexOf(name), value);
}
