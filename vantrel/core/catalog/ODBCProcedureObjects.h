#pragma once

#include "catalog/ODBCObject.h"

// Procedures and their parameter and result columns. Their rows keep their own names; the
// table-related names of the base stay empty.

class CODBCProcedures : private CZODBCValueStore<4, 1>, public CZODBCObject
{
public:
    // Kept: result columns 1, 2, 3, 7 and 8.
    enum Slot { PROCEDURE_CAT, PROCEDURE_SCHEM, PROCEDURE_NAME, REMARKS, PROCEDURE_TYPE };

    explicit CODBCProcedures(CDatabase* database = nullptr, const QString& source = QString());
    static const Layout& GetLayout();
    static std::unique_ptr<CZObject> CreateObject() { return std::make_unique<CODBCProcedures>(); }

    // SQLProcedures; an empty name goes as null (every procedure).
    bool Query(const CZCatalogFilter& filter, const QString& procedureName);

    void GetSummary(QString& text) const override;
    QString GetApiDescriptor() const override;
    QString GetDisplayName() const override { return Text(PROCEDURE_NAME); }
    void AddProperties(CZODBCPropertyList& list) const override;
    QString GetMacroValue(const QString& macroName) const override;

    const QString& GetProcedureName() const { return Text(PROCEDURE_NAME); }
};

class CODBCProcedureColumn : private CZODBCValueStore<8, 11>, public CZODBCObject
{
public:
    enum Slot {
        PROCEDURE_CAT, PROCEDURE_SCHEM, PROCEDURE_NAME, COLUMN_NAME, COLUMN_TYPE, DATA_TYPE, TYPE_NAME,
        COLUMN_SIZE, BUFFER_LENGTH, DECIMAL_DIGITS, NUM_PREC_RADIX, NULLABLE, REMARKS, COLUMN_DEF,
        SQL_DATA_TYPE, SQL_DATETIME_SUB, CHAR_OCTET_LENGTH, ORDINAL_POSITION, IS_NULLABLE
    };

    explicit CODBCProcedureColumn(CDatabase* database = nullptr, const QString& source = QString());
    static const Layout& GetLayout();
    static std::unique_ptr<CZObject> CreateObject() { return std::make_unique<CODBCProcedureColumn>(); }

    // SQLProcedureColumns; the names go unchanged (null stays null).
    bool Query(const CZCatalogFilter& filter, const QString& procedureName, const QString& columnName);

    QString GetApiDescriptor() const override;
    QString GetDisplayName() const override { return Text(COLUMN_NAME); }
    void AddProperties(CZODBCPropertyList& list) const override;

    const QString& GetProcedureName() const { return Text(PROCEDURE_NAME); }
    const QString& GetColumnName() const { return Text(COLUMN_NAME); }
};
