#pragma once

#include "ZDiagnostics.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <sql.h>

// The return-code check with diagnostics that every owner of an ODBC statement applies after
// each call: database objects (one open connection) and catalog objects (one row of a catalog
// call). It decides whether the owner may go on and turns the statement's diagnostic records
// into message texts; turning those into reports is the owner's part:
//
//   CZReturnCheck::Result r = m_check.Check(SQLExecDirectW(...));
//   database object: report.SetOk() first; then for each text report.SetInfo/SetError(text)
//                    by r.kind (so the last record's text stays); return r.ok.
//   catalog object:  for each text SetInfo/SetError(text) and SendReport(0); return r.ok.
//
// A failure is sticky: once a call answered anything but SQL_SUCCESS or SQL_SUCCESS_WITH_INFO,
// every later check of the same statement answers false without looking at its code, until
// the owner starts a new statement (SetStatement or Reset).
//
// The check does not own the statement handle; the owner frees it.
class CZReturnCheck
{
public:
    enum Owner {
        DatabaseObject, // texts "SQL-State %1: %2 (Database)"
        CatalogObject,  // texts "%1: %2 (%3)" with the object's catalog call
    };

    // The kinds of the resulting message; the values are those of CZReport's kinds.
    enum Kind : int {
        KindNone = 0,
        KindInformation = 64, // SQL_SUCCESS_WITH_INFO
        KindError = 16,       // SQL_ERROR, SQL_INVALID_HANDLE
    };

    struct Result
    {
        bool ok = true;           // what CheckReturn answers
        bool sticky = false;      // an earlier failure answered; rc was not looked at
        int kind = KindNone;      // what the texts are
        QStringList texts;        // one per diagnostic record with a message, in record order
        QList<CSQLDiagRec> records; // the records the texts were made of
    };

    // The catalog call describes the object's ODBC call for its messages, e.g.
    // "ODBCAPI=SQLTables;TableName=orders;TableType=TABLE"; "N/A" when it has none.
    explicit CZReturnCheck(Owner owner, const QString& catalogCall = QStringLiteral("N/A"));

    Owner GetOwner() const { return m_owner; }
    const QString& GetCatalogCall() const { return m_catalogCall; }
    void SetCatalogCall(const QString& catalogCall) { m_catalogCall = catalogCall; }

    // A new statement: diagnostics are read from it, and the last return code starts over.
    void SetStatement(SQLHSTMT statement);
    SQLHSTMT GetStatement() const { return m_statement; }
    // Starts over with SQL_SUCCESS, keeping the statement.
    void Reset() { m_lastReturn = SQL_SUCCESS; }
    SQLRETURN GetLastReturn() const { return m_lastReturn; }

    // Checks the return code of the call just made on the statement.
    //
    //   rc                      database object   catalog object
    //   SQL_SUCCESS, ..._INFO   true              true
    //   SQL_ERROR               false             true (the next check is false)
    //   SQL_INVALID_HANDLE      false             true (the next check is false)
    //   SQL_NO_DATA             false             false
    //   anything else           true              true
    //
    // SQL_SUCCESS_WITH_INFO and SQL_ERROR read the statement's diagnostics.
    Result Check(SQLRETURN rc);
    bool CheckReturn(SQLRETURN rc) { return Check(rc).ok; }

    // The message text of one diagnostic record in the owner's format.
    QString Format(const CSQLDiagRec& record) const;
    static QString FormatDatabase(const QString& sqlState, const QString& message);
    static QString FormatCatalog(const QString& sqlState, const QString& message, const QString& catalogCall);

private:
    Owner m_owner;
    QString m_catalogCall;
    SQLHSTMT m_statement = SQL_NULL_HSTMT;
    SQLRETURN m_lastReturn = SQL_SUCCESS;
};
