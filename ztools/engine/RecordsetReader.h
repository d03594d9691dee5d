#pragma once

#include "config/Registry.h"
#include "engine/Report.h"
#include "odbc/RunControl.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDatabase;
class CDBException;
class CDBVariant;
class CZRecordset;
class CODBCFieldInfo;
class CZPropertyPage;
class CZRecordsetObserver;
class CZReportReceiver;
class QWidget;

// Carries one statement to a data source and streams what comes back to its observers: Cmd for a
// command (its own DEFINE MAKRO, UNDEFINE MAKRO and EXECUTE PROGRAM, then the observers'), Read for
// a query, row by row as the driver delivers it. Each RSR... operation notifies every active
// observer in list order; derived readers override them to add work around the base call.
class CZRecordsetReader
{
public:
    static constexpr int CMD_ERROR = 0;
    static constexpr int CMD_OK = 1;
    static constexpr int CMD_UNKNOWN = 2;
    static constexpr int CMD_WARNING = -1;
    static constexpr int CMD_EXIT = 10;

    // Reports go to `window` (null allowed) and, when asked or for system messages, to the main window.
    explicit CZRecordsetReader(CZReportReceiver* window = nullptr);
    virtual ~CZRecordsetReader();
    CZRecordsetReader(const CZRecordsetReader&) = delete;
    CZRecordsetReader& operator=(const CZRecordsetReader&) = delete;

    // Appends (duplicates and null included, as given) and tells the observer.
    void AddObserver(CZRecordsetObserver* observer);
    // Removes the first entry of this observer and tells it; an unknown observer is not told.
    void RemoveObserver(CZRecordsetObserver* observer);
    int GetObserverCount() const { return int(m_observers.size()); }
    CZRecordsetObserver* GetObserver(int index) const { return m_observers.value(index); }

    // Splits the command into the word list; 0, or -1 for a line break inside quotes.
    int Parse(const QString& command);
    const QStringList& GetTokens() const { return m_tokens; }

    // Set the member report's kind and text, keep or empty its detail, and send it to the window.
    void Info(const QString& text, int keepDetail);
    void Warn(const QString& text, int keepDetail);
    void Error(const QString& text, int keepDetail);

    // What a read or statement cancelled on request says, as a warning.
    static QString CancelledText();

    const CZReport& GetLastReport() const { return m_report; }
    // The owner sets source, context and detail (the statement's lines) here.
    CZReport& GetReport() { return m_report; }
    CZReportReceiver* GetWindow() const { return m_window; }

    virtual void GetKeywords(QStringList& keywords) const;
    // The reader's settings store, empty until its owner fills it.
    virtual const CZRegistry& GetData() const { return m_data; }
    CZRegistry& GetData() { return m_data; }
    virtual int Cmd(CDatabase* database, const QString& command, int checkOnly);
    // 1 on success (a cancelled read too), 0 on failure; rowCount holds the rows delivered.
    virtual int Read(CDatabase* database, const QString& sql, int& rowCount);
    // Reads like Read a statement that was executed already and turned out to deliver rows.
    int ReadResult(CDatabase* database, CZRecordset& executed, int& rowCount);
    // Cancels the statement or read in progress, from any thread; see CRunControl.
    CRunControl& GetRunControl() { return m_control; }
    // The reader's and the active observers' settings pages in one sheet.
    virtual int Settings(const QString& title, QWidget* parent);
    virtual CZPropertyPage* GetPropertyPage(CZRecordsetReader* reader) const;
    virtual QString GetTitle() const;
    // To the window if any; also to the main window when alsoMain is non-zero or the kind is -1.
    virtual void SendReport(const CZReport& report, int alsoMain);
    // The errors observers reported since the last reset (a plug-in's export that could not be
    // written). The run goes on after them, so its owner asks for them at the end.
    int GetObserverErrors() const { return m_observerErrors; }
    void ResetObserverErrors() { m_observerErrors = 0; }
    void CountObserverError() { ++m_observerErrors; }

    virtual int RSRInit();
    virtual int RSRExit();
    virtual int RSRCmd(CDatabase* database, const QString& command, int checkOnly);
    virtual int RSRBegin(CDatabase* database);
    virtual int RSREnd(int result);
    virtual int RSRRecordsetOpened();
    virtual int RSRRecordsetClosed();
    virtual int RSRColumnCount(int count);
    virtual int RSRNewCol(int column, const CODBCFieldInfo& info);
    virtual int RSRNewRow(int row, const QString& rowText);
    virtual int RSREndRow(int row);
    virtual int RSRNewCellData(int column, int row, const CDBVariant& value);
    virtual int RSRNewCellData(int column, int row, const QString* text);
    virtual int RSRMessage(const CZReport& report);

protected:
    void SendReport(int alsoMain);

    template <class Call>
    void Notify(Call&& call)
    {
        // By index: an observer may leave the list while it is being told something.
        for (qsizetype i = 0; i < m_observers.size(); ++i) {
            CZRecordsetObserver* observer = m_observers.at(i);
            if (observer && IsActive(observer))
                call(observer);
        }
    }

private:
    static bool IsActive(const CZRecordsetObserver* observer);
    int Stream(CZRecordset& recordset, int& rowCount);
    void ReportReadError(const CDBException& error);
    int DefineMakro(int checkOnly);
    int UndefineMakro(int checkOnly);
    int ExecuteProgram(int checkOnly);
    // Checks the word count and the second word; sends the error and answers false when wrong.
    bool CheckWords(qsizetype minimum, qsizetype maximum, const QString& second);

    CZReport m_report{CZReport::KindInformation};
    CZRegistry m_data;
    QList<CZRecordsetObserver*> m_observers;
    CZReportReceiver* m_window;
    QStringList m_tokens;
    int m_lastPage = -1;
    int m_observerErrors = 0;
    CRunControl m_control;
    // Reused for every row and cell so that streaming does not allocate per cell.
    QString m_rowText;
    QString m_cell;
};
