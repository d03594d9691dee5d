#pragma once

#include <QString>

#include "odbc/OdbcHandle.h"

#include <sql.h>

#include <atomic>
#include <mutex>
#include <vector>

class CRecordset;

// One ODBC connection with its own environment. Open operations throw CDBException on failure;
// the object can be opened again after Close. Derived connection classes reach the handles to
// ask the driver for its facts.
class CDatabase
{
public:
    // Open options; the values are those the program has always stored.
    enum OpenOptions : unsigned {
        openReadOnly = 0x01,
        useCursorLib = 0x04,
        noOdbcDialog = 0x08,
        forceOdbcDialog = 0x10,
    };

    // The driver manager here cannot show a driver's connect dialog. A program that has a dialog of
    // its own registers it: it gets the connect string and answers the completed one, or false when
    // the user cancels. It is called on the thread that opens the connection.
    class DriverPrompt
    {
    public:
        virtual ~DriverPrompt() = default;
        virtual bool Complete(const QString& connectString, QString& completed) = 0;
    };
    // Not owned; nullptr removes it.
    static void SetDriverPrompt(DriverPrompt* prompt);
    static DriverPrompt* GetDriverPrompt();

    CDatabase();
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // A full connect string, never prompting. Goes through the narrow SQLDriverConnect because the
    // driver manager answers FILEDSN= only there; text is passed in the process locale (UTF-8).
    void OpenEx(const QString& connectString);
    // The same with open options. The dialog bits choose the completion: no dialog when
    // noOdbcDialog is set; with forceOdbcDialog alone the registered prompt is asked first;
    // with neither the prompt is asked only when the driver cannot connect with the string as it
    // is. A dialog that is needed while no prompt is registered (no display) throws with
    // NoPromptText. Answers false for a cancelled prompt.
    bool OpenEx(const QString& connectString, unsigned options);
    static QString NoPromptText()
    {
        return QStringLiteral("Für diese Verbindung ist ein ODBC-Dialog verlangt, es kann hier aber keiner angezeigt "
                              "werden (kein Bildschirm). Wählen Sie bei \"Anmelden\" die Einstellung \"Ohne "
                              "ODBC-Dialog (noOdbcDialog)\" oder geben Sie die Anmeldung vollständig an.");
    }
    // Data source, user and password as separate arguments: nothing in them is parsed, so a password
    // may hold ";" or braces.
    void Open(const QString& dsn, const QString& user, const QString& password, unsigned options = 0);
    virtual void Close();
    bool IsOpen() const { return m_open; }

    // Seconds; 0 means the driver's default. Takes effect at the next open.
    void SetLoginTimeout(int seconds) { m_loginTimeout = seconds; }
    int GetLoginTimeout() const { return m_loginTimeout; }
    // Seconds for statements run through this connection; 0 waits forever.
    void SetQueryTimeout(int seconds) { m_queryTimeout = seconds; }
    int GetQueryTimeout() const { return m_queryTimeout; }

    // The connect string the driver completed, without its password attributes. Never show or log
    // it all the same: a driver may carry secrets under names of its own.
    const QString& GetConnect() const { return m_connect; }

    // Runs a statement directly and answers the affected-row count (-1 when the driver has none).
    SQLLEN ExecuteSQL(const QString& sql);

    // Auto-commit (each statement a transaction of its own, as a connection opens) or manual
    // commit, where statements open a transaction that EndTransaction ends. Turning auto-commit on
    // commits an open transaction. Both throw CDBException; they need the connection held.
    void SetAutoCommit(bool on);
    bool GetAutoCommit() const { return m_autoCommit.load(); }
    void EndTransaction(bool commit);
    // Whether a statement ran since the last commit or rollback while auto-commit was off; the
    // one who runs statements says so.
    bool HasOpenTransaction() const { return m_openTransaction.load(); }
    void SetTransactionOpen() { m_openTransaction = !m_autoCommit.load(); }

    // A connection serves one thread at a time: whoever runs statements on it holds it meanwhile.
    // True when it was free or is held by `holder` already; released by the holder only.
    bool TryHold(const void* holder);
    void Release(const void* holder);
    bool IsHeld() const { return m_holder.load() != nullptr; }

    // Facts of the connected driver, learned once when the connection opens. Whether the driver is
    // MariaDB Connector/ODBC, and whether its narrow text is UTF-8 holding the same characters as
    // its wide text (see vtlodbc::NarrowTextIsUtf8): record sets then read text narrow, which that
    // driver does several times faster than wide.
    bool IsMariaDbDriver() const { return m_mariaDbDriver; }
    bool HasUtf8NarrowText() const { return m_utf8NarrowText; }

    SQLHENV GetHENV() const { return m_env.Get(); }
    SQLHDBC GetHDBC() const { return m_dbc.Get(); }

private:
    friend class CRecordset;
    void Attach(CRecordset* statement);
    void Detach(CRecordset* statement);
    // The driver manager frees a connection's statements with it: a record set that freed its
    // handle afterwards would write into freed memory. So they are closed first, and when the
    // connection object goes they forget it too.
    void CloseStatements(bool forget);

    bool PromptAndConnect(const QString& connectString, unsigned options);
    // SQLDriverConnect without any dialog.
    bool DriverConnect(const QString& connectString, unsigned options);
    void AllocateHandles();
    void FreeHandles();
    void ApplyLoginTimeout();
    void ApplyCursorLibrary(unsigned options);
    void ApplyReadOnly(unsigned options);
    void LearnDriver();

    // The connection goes before its environment.
    COdbcHandle m_env{SQL_HANDLE_ENV};
    COdbcHandle m_dbc{SQL_HANDLE_DBC};
    bool m_open = false;
    bool m_mariaDbDriver = false;
    bool m_utf8NarrowText = false;
    int m_loginTimeout = 0;
    int m_queryTimeout = 0;
    QString m_connect;
    std::atomic<const void*> m_holder{nullptr};
    // Read by the user-interface thread for its display while a run changes them.
    std::atomic<bool> m_autoCommit{true};
    std::atomic<bool> m_openTransaction{false};
    std::mutex m_statementsLock;
    std::vector<CRecordset*> m_statements;
};

// Holds a connection for a scope when it is free (or held by the same holder already) and lets go
// at its end; false when somebody else holds it, and then the connection must not be used.
class CDatabaseHold
{
public:
    CDatabaseHold(CDatabase* database, const void* holder)
        : m_database(database && database->TryHold(holder) ? database : nullptr), m_holder(holder)
    {
    }
    ~CDatabaseHold()
    {
        if (m_database)
            m_database->Release(m_holder);
    }
    CDatabaseHold(const CDatabaseHold&) = delete;
    CDatabaseHold& operator=(const CDatabaseHold&) = delete;
    explicit operator bool() const { return m_database != nullptr; }

private:
    CDatabase* m_database;
    const void* m_holder;
};
