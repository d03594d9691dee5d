/*
 * Declares the cursor for one driver data type: a private store of five text and fourteen number
 * slots, a Query that passes a type code to SQLGetTypeInfo, and a summary of the fetched row as
 * text.
 */
#pragma once

#include "catalog/ODBCObject.h"

// One data type of the driver (SQLGetTypeInfo). Read on demand, never cached.
class CODBCTypeInfo : private CZODBCValueStore<5, 14>, public CZODBCObject
{
public:
    // Each slot is its result column minus one, e.g. TYPE_NAME is column 1 and INTERVAL_PRECISION
    // is column 19.
    enum Slot {
        TYPE_NAME, DATA_TYPE, COLUMN_SIZE, LITERAL_PREFIX, LITERAL_SUFFIX, CREATE_PARAMS, NULLABLE,
        CASE_SENSITIVE, SEARCHABLE, UNSIGNED_ATTRIBUTE, FIXED_PREC_SCALE, AUTO_UNIQUE_VALUE, LOCAL_TYPE_NAME,
        MINIMUM_SCALE, MAXIMUM_SCALE, SQL_DATA_TYPE, SQL_DATETIME_SUB, NUM_PREC_RADIX, INTERVAL_PRECISION
    };

    explicit CODBCTypeInfo(CDatabase* database = nullptr, const QString& source = QString());
    static const Layout& GetLayout();
    static std::unique_ptr<CZObject> CreateObject() { return std::make_unique<CODBCTypeInfo>(); }

    // SQLGetTypeInfo; SQL_ALL_TYPES for every type.
    bool Query(SQLSMALLINT dataType);

    void GetSummary(QString& text) const override;
    QString GetApiDescriptor() const override;
    QString GetDisplayName() const override { return QString(); }
};
