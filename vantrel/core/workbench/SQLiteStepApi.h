#pragma once

#include <QString>

class CDatabase;
class CZDSN;

// The SQLite driver takes a statement that begins with WITH for a query. With StepAPI=1 it only
// prepares it, leaving the work to the first fetch: a WITH … INSERT/UPDATE/DELETE delivers no rows,
// so nothing ever fetches, and the statement silently never runs. Running it on a second
// connection would leave the user's transaction, so such a statement is refused instead. Without
// StepAPI it runs, but the driver counts no rows for it.
namespace SQLiteStepApi {

enum class Outcome {
    Usual,        // not such a statement, or not that driver
    NotRun,       // only prepared: nothing happened
    RanUncounted  // it ran; the driver's row count means nothing
};

// What became of `statement`, executed on the open `database` of `dsn` with no result columns.
Outcome Classify(CDatabase& database, const CZDSN& dsn, const QString& statement);

// Whether a StepAPI value switches the step mode on, read as the driver reads it.
bool IsOn(const QString& value);

// What the user is told instead, with the ways to write the statement so that it runs.
QString RefusalText();

// The first word of a statement after blanks and comments, as written.
QString FirstWord(const QString& statement);

}
