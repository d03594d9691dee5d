#pragma once

#include "odbc/Recordset.h"

// The record set through which the reader reads cells as text. Each text form reads the cell
// completely, in as many chunks as the value needs, into the caller's buffer and reuses its memory.
class CZRecordset : public CRecordset
{
public:
    // Takes the connect string of the database (the database may be null).
    explicit CZRecordset(CDatabase* database);
    CZRecordset(CDatabase* database, const QString& connect);

    QString GetDefaultConnect() const { return m_connect; }

    using CRecordset::GetFieldValue;
    // Wide text; a NULL cell gives an empty text and isNull true.
    void GetFieldValue(int index, QString& value, bool& isNull);
    void GetFieldValue(const QString& name, QString& value, bool& isNull);
    // Narrow text in the driver's character set (UTF-8 here).
    void GetFieldValue(int index, QByteArray& value, bool& isNull);
    void GetFieldValue(const QString& name, QByteArray& value, bool& isNull);

private:
    QString m_connect;
};
