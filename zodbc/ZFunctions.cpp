/*
 * Holds a fixed table of 60 ODBC API functions, each with the standard it comes from and its
 * conformance level, and wraps SQLGetFunctions to ask a connection which functions its driver
 * supports. GetODBCFunctionIDs and GetODBCFunctionName read only the table. The three query
 * functions need a connection handle and do not use the table.
 */
#include "ZFunctions.h"

#include <sqlext.h>

#include <iterator>

namespace KELV::ODBC::Functions {

namespace {

// One row of the catalogue.
struct CODBCFn
{
    // The SQL_API_ constant, the value SQLGetFunctions takes.
    unsigned int id;
    // ISO92, OG or ODBC in this table.
    const char* standard;
    const char* name;
    const char* conformance;
};

// Builds one row from the function's bare name: VTL_FN(SQLCANCEL, "ISO92", "Core[1]") gives
// {SQL_API_SQLCANCEL, "ISO92", "SQL_API_SQLCANCEL", "Core[1]"}, so the name is the constant's own
// spelling.
#define VTL_FN(api, standard, conformance) {SQL_API_##api, standard, "SQL_API_" #api, conformance}

// The note marks belong to the conformance texts as they have always been shown.
constexpr CODBCFn CODBCFnList[] = {
    VTL_FN(SQLALLOCHANDLE, "ISO92", "Core"),
    VTL_FN(SQLBINDCOL, "ISO92", "Core"),
    VTL_FN(SQLCANCEL, "ISO92", "Core[1]"),
    VTL_FN(SQLCLOSECURSOR, "ISO92", "Core"),
    VTL_FN(SQLCOLATTRIBUTE, "ISO92", "Core[1]"),
    VTL_FN(SQLCONNECT, "ISO92", "Core"),
    VTL_FN(SQLCOPYDESC, "ISO92", "Core"),
    VTL_FN(SQLDATASOURCES, "ISO92", "Core"),
    VTL_FN(SQLDESCRIBECOL, "ISO92", "Core[1]"),
    VTL_FN(SQLDISCONNECT, "ISO92", "Core"),
    VTL_FN(SQLDRIVERS, "ISO92", "Core"),
    VTL_FN(SQLENDTRAN, "ISO92", "Core[1]"),
    VTL_FN(SQLEXECDIRECT, "ISO92", "Core"),
    VTL_FN(SQLEXECUTE, "ISO92", "Core"),
    VTL_FN(SQLFETCH, "ISO92", "Core"),
    VTL_FN(SQLFETCHSCROLL, "ISO92", "Core[1]"),
    VTL_FN(SQLFREEHANDLE, "ISO92", "Core"),
    VTL_FN(SQLFREESTMT, "ISO92", "Core"),
    VTL_FN(SQLGETCONNECTATTR, "ISO92", "Core"),
    VTL_FN(SQLGETCURSORNAME, "ISO92", "Core"),
    VTL_FN(SQLGETDATA, "ISO92", "Core"),
    VTL_FN(SQLGETDESCFIELD, "ISO92", "Core"),
    VTL_FN(SQLGETDESCREC, "ISO92", "Core"),
    VTL_FN(SQLGETDIAGFIELD, "ISO92", "Core"),
    VTL_FN(SQLGETDIAGREC, "ISO92", "Core"),
    VTL_FN(SQLGETENVATTR, "ISO92", "Core"),
    VTL_FN(SQLGETFUNCTIONS, "ISO92", "Core"),
    VTL_FN(SQLGETINFO, "ISO92", "Core"),
    VTL_FN(SQLGETSTMTATTR, "ISO92", "Core"),
    VTL_FN(SQLGETTYPEINFO, "ISO92", "Core"),
    VTL_FN(SQLNUMRESULTCOLS, "ISO92", "Core"),
    VTL_FN(SQLPARAMDATA, "ISO92", "Core"),
    VTL_FN(SQLPREPARE, "ISO92", "Core"),
    VTL_FN(SQLPUTDATA, "ISO92", "Core"),
    VTL_FN(SQLROWCOUNT, "ISO92", "Core"),
    VTL_FN(SQLSETCONNECTATTR, "ISO92", "Core[2]"),
    VTL_FN(SQLSETCURSORNAME, "ISO92", "Core"),
    VTL_FN(SQLSETDESCFIELD, "ISO92", "Core[1]"),
    VTL_FN(SQLSETDESCREC, "ISO92", "Core"),
    VTL_FN(SQLSETENVATTR, "ISO92", "Core[2]"),
    VTL_FN(SQLSETSTMTATTR, "ISO92", "Core[2]"),
    VTL_FN(SQLCOLUMNS, "OG", "Core"),
    VTL_FN(SQLSPECIALCOLUMNS, "OG", "Core[1]"),
    VTL_FN(SQLSTATISTICS, "OG", "Core"),
    VTL_FN(SQLTABLES, "OG", "Core"),
    VTL_FN(SQLBINDPARAMETER, "ODBC", "Core[1]"),
    VTL_FN(SQLBROWSECONNECT, "ODBC", "Level 1"),
    VTL_FN(SQLBULKOPERATIONS, "ODBC", "Level 1"),
    VTL_FN(SQLCOLUMNPRIVILEGES, "ODBC", "Level 2"),
    VTL_FN(SQLDESCRIBEPARAM, "ODBC", "Level 2"),
    VTL_FN(SQLDRIVERCONNECT, "ODBC", "Core"),
    VTL_FN(SQLFOREIGNKEYS, "ODBC", "Level 2"),
    VTL_FN(SQLMORERESULTS, "ODBC", "Level 1"),
    VTL_FN(SQLNATIVESQL, "ODBC", "Core"),
    VTL_FN(SQLNUMPARAMS, "ODBC", "Core"),
    VTL_FN(SQLPRIMARYKEYS, "ODBC", "Level 1"),
    VTL_FN(SQLPROCEDURECOLUMNS, "ODBC", "Level 1"),
    VTL_FN(SQLPROCEDURES, "ODBC", "Level 1"),
    VTL_FN(SQLSETPOS, "ODBC", "Level 1[1]"),
    VTL_FN(SQLTABLEPRIVILEGES, "ODBC", "Level 2"),
};

#undef VTL_FN

// Adding or removing a row must change this count.
static_assert(std::size(CODBCFnList) == 60);

}

bool GetODBCFunctionIDs(QList<unsigned int>& ids)
{
    // Appends in table order and does not empty the list first.
    ids.reserve(ids.size() + qsizetype(std::size(CODBCFnList)));
    for (const CODBCFn& fn : CODBCFnList)
        ids.append(fn.id);
    return true;
}

bool GetODBCFunctionName(unsigned int id, QString& standard, QString& name, QString& conformance)
{
    // Linear search; when nothing matches, the three strings stay unchanged.
    for (const CODBCFn& fn : CODBCFnList) {
        if (fn.id == id) {
            standard = QString::fromLatin1(fn.standard);
            name = QString::fromLatin1(fn.name);
            conformance = QString::fromLatin1(fn.conformance);
            return true;
        }
    }
    return false;
}

bool IsSupported(SQLHDBC connection, SQLUSMALLINT id)
{
    SQLUSMALLINT supported = SQL_FALSE;
    // SQL_SUCCESS_WITH_INFO counts as not supported, as does any failure.
    return SQLGetFunctions(connection, id, &supported) == SQL_SUCCESS && supported == SQL_TRUE;
}

// ODBC 2 form: 100 flags, where entry n is true when function id n is supported. Unlike the ID
// list, flags is emptied first, but only after a successful call.
bool GetODBC2Functions(SQLHDBC connection, QList<unsigned int>& flags)
{
    SQLUSMALLINT answer[100] = {};
    if (SQLGetFunctions(connection, SQL_API_ALL_FUNCTIONS, answer) != SQL_SUCCESS)
        return false;
    flags.clear();
    flags.reserve(qsizetype(std::size(answer)));
    for (const SQLUSMALLINT flag : answer)
        flags.append(flag);
    return true;
}

// ODBC 3 form: a bitmap of 16-bit words, where function n is supported when bit n mod 16 of word n
// / 16 is set; e.g. id 9 is bit 9 of word 0.
bool GetODBC3Functions(SQLHDBC connection, QList<unsigned int>& bitmap)
{
    SQLUSMALLINT answer[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {};
    if (SQLGetFunctions(connection, SQL_API_ODBC3_ALL_FUNCTIONS, answer) != SQL_SUCCESS)
        return false;
    // Emptied only on success, so a failed call leaves the list as it was.
    bitmap.clear();
    bitmap.reserve(qsizetype(std::size(answer)));
    for (const SQLUSMALLINT word : answer)
        bitmap.append(word);
    return true;
}

}
