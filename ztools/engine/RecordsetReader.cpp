/*
 * Carries statements to a data source and fans every step out to the registered observers. RSRCmd
 * splits a command into m_tokens and handles DEFINE MAKRO, UNDEFINE MAKRO and EXECUTE PROGRAM
 * itself. Any other command is offered whole to the active observers in list order until one
 * claims it. Read and ReadResult attach m_control to a recordset and let Stream send
 * RecordsetOpened, the column count and each column, then per row NewRow, one NewCellData per
 * column and EndRow, then RecordsetClosed, all between RSRBegin and RSREnd. Messages go out
 * through the member report m_report, whose detail the owner may fill, to the window and, when
 * asked, the main window.
 */
#include "engine/RecordsetReader.h"

#include "engine/CommandTokenizer.h"
#include "engine/Makros.h"
#include "engine/ProgramStarter.h"
#include "engine/RecordsetObserver.h"
#include "engine/ReportReceiver.h"
#include "engine/UserInterface.h"
#include "odbc/RunControl.h"
#include "odbc/DBException.h"
#include "odbc/Database.h"
#include "odbc/ZRecordset.h"

namespace {

// Decimal text of a row number, written into a reused string.
void FormatNumber(int number, QString& text)
{
    // Twelve slots hold the ten digits of the largest unsigned 32-bit magnitude plus the sign;
    // digits come lowest first, so 305 fills '5', '0', '3' and the copy loop reverses them.
    char16_t digits[12];
    int length = 0;
    // Negating in unsigned arithmetic keeps the most negative int representable, where negating
    // the int itself would overflow.
    unsigned value = number < 0 ? 0u - unsigned(number) : unsigned(number);
    do {
        digits[length++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value);
    if (number < 0)
        digits[length++] = u'-';
    text.resize(length);
    QChar* out = text.data();
    for (int i = 0; i < length; ++i)
        out[i] = QChar(digits[length - 1 - i]);
}

bool Is(const QString& word, const char* keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

}

CZRecordsetReader::CZRecordsetReader(CZReportReceiver* window) : m_window(window)
{
}

CZRecordsetReader::~CZRecordsetReader() = default;

bool CZRecordsetReader::IsActive(const CZRecordsetObserver* observer)
{
    return observer->IsActive() != 0;
}

// A null pointer is stored like any other entry but is not told; Notify and the other loops over
// m_observers skip null entries.
void CZRecordsetReader::AddObserver(CZRecordsetObserver* observer)
{
    m_observers.append(observer);
    if (observer)
        observer->OnRSRAddToReader(this);
}

void CZRecordsetReader::RemoveObserver(CZRecordsetObserver* observer)
{
    const qsizetype index = m_observers.indexOf(observer);
    if (index < 0)
        return;
    // The observer is told while it is still in the list, and only the first matching entry is
    // removed.
    if (observer)
        observer->OnRSRRemoveFromReader(this);
    m_observers.removeAt(index);
}

int CZRecordsetReader::Parse(const QString& command)
{
    m_tokens.clear();
    if (command.isNull())
        return 0;
    return TokenizeCommand(command, m_tokens);
}

void CZRecordsetReader::Info(const QString& text, int keepDetail)
{
    // With keepDetail the detail the owner set (the statement's lines) stays in the report;
    // otherwise it is emptied so the message stands alone.
    if (keepDetail)
        m_report.SetInfo(text);
    else
        m_report.SetInfo(text, QString());
    SendReport(0);
}

void CZRecordsetReader::Warn(const QString& text, int keepDetail)
{
    if (keepDetail)
        m_report.SetWarning(text);
    else
        m_report.SetWarning(text, QString());
    SendReport(0);
}

void CZRecordsetReader::Error(const QString& text, int keepDetail)
{
    if (keepDetail)
        m_report.SetError(text);
    else
        m_report.SetError(text, QString());
    SendReport(0);
}

void CZRecordsetReader::SendReport(int alsoMain)
{
    SendReport(m_report, alsoMain);
}

void CZRecordsetReader::SendReport(const CZReport& report, int alsoMain)
{
    // With no window and alsoMain zero an ordinary report goes nowhere; system reports and
    // alsoMain reports still reach the main window through a null target.
    if (m_window)
        SendReportTo(report, m_window);
    if (alsoMain || report.GetKind() == CZReport::KindSystem)
        SendReportTo(report, nullptr);
}

void CZRecordsetReader::GetKeywords(QStringList& keywords) const
{
    // Appends to what the caller passes in, the reader's own words first and then those of each
    // active observer, without clearing the list.
    for (const char* word : {"DELIMITER", "DEFINE", "UNDEFINE", "MAKRO", "PROGRAM", "EXECUTE", "ON", "OFF", "MAXROWS"})
        keywords.append(QLatin1String(word));
    for (const CZRecordsetObserver* observer : m_observers)
        if (observer && observer->IsActive())
            observer->GetKeywords(keywords);
}

int CZRecordsetReader::Cmd(CDatabase* database, const QString& command, int checkOnly)
{
    return RSRCmd(database, command, checkOnly);
}

CZPropertyPage* CZRecordsetReader::GetPropertyPage(CZRecordsetReader*) const
{
    return nullptr;
}

QString CZRecordsetReader::GetTitle() const
{
    return QString();
}

int CZRecordsetReader::Settings(const QString& title, QWidget* parent)
{
    QList<CZPropertyPage*> pages;
    if (CZPropertyPage* own = GetPropertyPage(this))
        pages.append(own);
    for (qsizetype i = 0; i < m_observers.size(); ++i) {
        CZRecordsetObserver* observer = m_observers.at(i);
        if (observer && observer->IsActive())
            if (CZPropertyPage* page = observer->GetPropertyPage(this))
                pages.append(page);
    }
    CZUserInterface& ui = CZUserInterface::Current();
    if (pages.isEmpty())
        return ui.Message(QStringLiteral("Keine Eigenschaften definiert."), CZReport::KindInformation);
    // A remembered page outside the list gathered now, e.g. m_lastPage 3 when only two pages
    // exist, falls back to the first page.
    int active = m_lastPage >= 0 && m_lastPage < pages.size() ? m_lastPage : 0;
    const int result = ui.PropertySheet(title, pages, parent, active);
    // Whatever active holds after the sheet returns is the page the next Settings call starts on.
    m_lastPage = active;
    return result;
}

// --- notifications ---------------------------------------------------------------------------

int CZRecordsetReader::RSRInit()
{
    // Each notification answers 1 whatever the observers return, and no observer's result keeps
    // the later ones from being told.
    Notify([this](CZRecordsetObserver* o) { o->OnRSRInit(this); });
    return 1;
}

int CZRecordsetReader::RSRExit()
{
    Notify([this](CZRecordsetObserver* o) { o->OnRSRExit(this); });
    return 1;
}

int CZRecordsetReader::RSRBegin(CDatabase* database)
{
    Notify([this, database](CZRecordsetObserver* o) { o->OnRSRBegin(this, database); });
    return 1;
}

int CZRecordsetReader::RSREnd(int result)
{
    Notify([this, result](CZRecordsetObserver* o) { o->OnRSREnd(this, result); });
    return 1;
}

int CZRecordsetReader::RSRRecordsetOpened()
{
    Notify([this](CZRecordsetObserver* o) { o->OnRSRRecordsetOpened(this); });
    return 1;
}

int CZRecordsetReader::RSRRecordsetClosed()
{
    Notify([this](CZRecordsetObserver* o) { o->OnRSRRecordsetClosed(this); });
    return 1;
}

int CZRecordsetReader::RSRColumnCount(int count)
{
    Notify([this, count](CZRecordsetObserver* o) { o->OnRSRColumnCount(this, count); });
    return 1;
}

int CZRecordsetReader::RSRNewCol(int column, const CODBCFieldInfo& info)
{
    Notify([this, column, &info](CZRecordsetObserver* o) { o->OnRSRNewCol(this, column, info); });
    return 1;
}

int CZRecordsetReader::RSRNewRow(int row, const QString& rowText)
{
    Notify([this, row, &rowText](CZRecordsetObserver* o) { o->OnRSRNewRow(this, row, rowText); });
    return 1;
}

int CZRecordsetReader::RSREndRow(int row)
{
    Notify([this, row](CZRecordsetObserver* o) { o->OnRSREndRow(this, row); });
    return 1;
}

int CZRecordsetReader::RSRNewCellData(int column, int row, const CDBVariant& value)
{
    Notify([this, column, row, &value](CZRecordsetObserver* o) { o->OnRSRNewCellData(this, column, row, value); });
    return 1;
}

int CZRecordsetReader::RSRNewCellData(int column, int row, const QString* text)
{
    Notify([this, column, row, text](CZRecordsetObserver* o) { o->OnRSRNewCellData(this, column, row, text); });
    return 1;
}

int CZRecordsetReader::RSRMessage(const CZReport& report)
{
    Notify([this, &report](CZRecordsetObserver* o) { o->OnRSRMessage(this, report); });
    return 1;
}

// --- commands --------------------------------------------------------------------------------

int CZRecordsetReader::RSRCmd(CDatabase* database, const QString& command, int checkOnly)
{
    if (command.isNull())
        return CMD_ERROR;
    m_tokens.clear();
    // After a line break inside quotes the words up to the break still count.
    TokenizeCommand(command, m_tokens);
    // A command with no word at all, such as blanks only, is an error rather than unknown.
    if (m_tokens.isEmpty())
        return CMD_ERROR;
    const QString& first = m_tokens.first();
    if (Is(first, "DEFINE"))
        return DefineMakro(checkOnly);
    if (Is(first, "UNDEFINE"))
        return UndefineMakro(checkOnly);
    if (Is(first, "EXECUTE"))
        return ExecuteProgram(checkOnly);

    int result = CMD_UNKNOWN;
    // Observers are asked in list order, inactive and null ones skipped, and the first answer
    // other than CMD_UNKNOWN ends the search; if none claims the command, CMD_UNKNOWN goes back.
    for (qsizetype i = 0; i < m_observers.size() && result == CMD_UNKNOWN; ++i) {
        CZRecordsetObserver* observer = m_observers.at(i);
        if (observer && observer->IsActive())
            result = observer->OnRSRCmd(this, database, command);
    }
    return result;
}

bool CZRecordsetReader::CheckWords(qsizetype minimum, qsizetype maximum, const QString& second)
{
    // Reached only after RSRCmd found at least one word; the second word is read only once the
    // count reaches minimum, which is 3 for every caller here.
    const QString& first = m_tokens.first();
    QString message;
    // The first failing rule wins: 'DEFINE MAKRO' is too few, 'UNDEFINE MAKRO a b' is too many for
    // a maximum of 3, and 'DEFINE FOO a' names 'FOO'.
    if (m_tokens.size() < minimum)
        message = QStringLiteral("%1: Zu wenige Parameter.").arg(first);
    else if (m_tokens.size() > maximum)
        message = QStringLiteral("%1: Zu viele Parameter.").arg(first);
    else if (m_tokens.at(1).compare(second, Qt::CaseInsensitive) != 0)
        message = QStringLiteral("%1: Unbekannter Parameter '%2'.").arg(first, m_tokens.at(1));
    if (message.isEmpty())
        return true;
    Error(message, 1);
    return false;
}

int CZRecordsetReader::DefineMakro(int checkOnly)
{
    if (!CheckWords(3, 4, QStringLiteral("MAKRO")))
        return CMD_ERROR;
    const QString& first = m_tokens.first();
    const QString& name = m_tokens.at(2);
    // The value is the optional fourth word; DEFINE MAKRO x gives x an empty value.
    const QString value = m_tokens.size() > 3 ? m_tokens.at(3) : QString(QLatin1String(""));
    // A real run declares the macro and warns when the name is taken; a check run only looks the
    // name up and shows its current value, changing nothing.
    if (!checkOnly) {
        if (!LE::MAKROS::DeclareMakro(name, value)) {
            Warn(QStringLiteral("%1: Makro '%2' existiert schon.").arg(first, name), 1);
            return CMD_WARNING;
        }
        return CMD_OK;
    }
    QString current;
    if (LE::MAKROS::GetMakroValue(name, current)) {
        Warn(QStringLiteral("%1: Makro '%2' existiert schon, Wert ist '%3'.").arg(first, name, current), 1);
        return CMD_WARNING;
    }
    return CMD_OK;
}

int CZRecordsetReader::UndefineMakro(int checkOnly)
{
    if (!CheckWords(3, 3, QStringLiteral("MAKRO")))
        return CMD_ERROR;
    // A check run stops after the word check, so a name that does not exist is only noticed in a
    // real run.
    if (checkOnly)
        return CMD_OK;
    const QString& name = m_tokens.at(2);
    if (!LE::MAKROS::DeleteMakro(name)) {
        Warn(QStringLiteral("%1: Das Makro '%2' existiert nicht.").arg(m_tokens.first(), name), 1);
        return CMD_WARNING;
    }
    return CMD_OK;
}

int CZRecordsetReader::ExecuteProgram(int checkOnly)
{
    if (!CheckWords(3, 4, QStringLiteral("PROGRAM")))
        return CMD_ERROR;
    if (checkOnly)
        return CMD_OK;
    const QString& first = m_tokens.first();
    const QString& file = m_tokens.at(2);
    const QString parameters = m_tokens.size() > 3 ? m_tokens.at(3) : QString();
    // Starting the program is the point of the command, but a start that cannot happen is said,
    // not passed over in silence; the script goes on.
    switch (CZProgramStarter::Current().Execute(file, parameters)) {
    // Both failures are warnings, so the script carries on; any other result of the starter counts
    // as started.
    case CZProgramStarter::NotFound:
        Warn(QStringLiteral("%1: Die Datei '%2' wurde nicht gefunden.").arg(first, file), 1);
        return CMD_WARNING;
    case CZProgramStarter::Failed:
        Warn(QStringLiteral("%1: '%2' konnte nicht gestartet werden.").arg(first, file), 1);
        return CMD_WARNING;
    default:
        return CMD_OK;
    }
}

// --- query -----------------------------------------------------------------------------------

int CZRecordsetReader::Read(CDatabase* database, const QString& sql, int& rowCount)
{
    rowCount = 0;
    // RSRBegin is matched by RSREnd on every path, including the missing-database one, so
    // observers can pair their set-up and tear-down; rowCount, reset above, stays 0 unless Stream
    // finishes.
    RSRBegin(database);
    int result = 0;
    // A missing or closed database answers 0 and is reported to the main window as well as to the
    // script window.
    if (!database || !database->IsOpen()) {
        m_report.SetError(QStringLiteral("Interner Fehler: Kein Datenbank-Objekt."));
        SendReport(1);
        RSREnd(result);
        return result;
    }
    CZRecordset recordset(database);
    // With m_control attached, GetRunControl can cancel the statement from another thread.
    recordset.SetRunControl(&m_control);
    recordset.SetTextBinding(true);
    try {
        // A failed open keeps the owner's detail in the error, and result stays 0.
        if (!recordset.Open(sql))
            Error(QStringLiteral("Datensatz kann nicht geöffnet werden."), 1);
        else
            result = Stream(recordset, rowCount);
    } catch (const CDBException& error) {
        // Exceptions from opening or from Stream land here; Stream rethrows only when no cancel
        // was requested.
        ReportReadError(error);
    }
    RSREnd(result);
    return result;
}

int CZRecordsetReader::ReadResult(CDatabase* database, CZRecordset& executed, int& rowCount)
{
    rowCount = 0;
    RSRBegin(database);
    int result = 0;
    executed.SetRunControl(&m_control);
    executed.SetTextBinding(true);
    try {
        executed.OpenResult();
        result = Stream(executed, rowCount);
    } catch (const CDBException& error) {
        // The recordset belongs to the caller, so it is closed here before reporting; on the
        // normal path Stream closes it.
        executed.Close();
        ReportReadError(error);
    }
    RSREnd(result);
    return result;
}

void CZRecordsetReader::ReportReadError(const CDBException& error)
{
    // The driver's complaint about a statement it was told to cancel is no error: the user asked
    // for it (or the window or program closes), so the window says so calmly and nothing pops up.
    if (m_control.IsCancelled()) {
        // keepDetail 0 drops the statement lines so only the cancel notice shows.
        Warn(CancelledText(), 0);
        return;
    }
    // Text and return code make one line, e.g. text Timeout with code -1 gives 'Timeout (-1)'; the
    // owner's detail stays, and the report also goes to the main window.
    m_report.SetError(QStringLiteral("%1 (%2)").arg(error.GetErrorText()).arg(error.GetRetCode()));
    SendReport(1);
}

QString CZRecordsetReader::CancelledText()
{
    return QStringLiteral("Die Abfrage wurde vom Benutzer abgebrochen.");
}

int CZRecordsetReader::Stream(CZRecordset& recordset, int& rowCount)
{
    RSRRecordsetOpened();
    const int columns = recordset.GetODBCFieldCount();
    RSRColumnCount(columns);
    for (int column = 0; column < columns; ++column)
        RSRNewCol(column, recordset.GetODBCFieldInfo(column));

    // While rows arrive a cancel ends the read, keeping what came; the driver's complaint about
    // a fetch it was told to stop is no error then.
    struct Reading
    {
        // The guard marks m_control as reading for exactly the row loop and clears the mark on
        // every exit, a rethrow included.
        CRunControl& control;
        explicit Reading(CRunControl& c) : control(c) { control.SetReading(true); }
        ~Reading() { control.SetReading(false); }
    } reading(m_control);
    int rows = 0;
    try {
        while (!recordset.IsEOF()) {
            // Row numbers start at 0, and their text is the same number in decimal ('0', '1',
            // ...), rebuilt into the reused m_rowText.
            const int row = rows++;
            FormatNumber(row, m_rowText);
            RSRNewRow(row, m_rowText);
            for (int column = 0; column < columns; ++column) {
                bool isNull = false;
                // m_cell is overwritten for every cell, so observers get a pointer valid only
                // during the call; a NULL value goes out as a null pointer.
                recordset.GetFieldValue(column, m_cell, isNull);
                RSRNewCellData(column, row, isNull ? nullptr : &m_cell);
            }
            RSREndRow(row);
            // Cancel is checked only after a complete row, so no observer sees a row without its
            // EndRow.
            if (m_control.IsCancelled())
                break;
            recordset.MoveNext();
        }
    } catch (const CDBException&) {
        // After a cancel, a driver exception ends the loop with the rows so far; any other
        // exception goes to the caller, skipping Close and RSRRecordsetClosed below and leaving
        // rowCount untouched.
        if (!m_control.IsCancelled())
            throw;
    }
    if (m_control.IsCancelled())
        Warn(CancelledText(), 0);
    recordset.Close();
    RSRRecordsetClosed();
    // A cancelled read still answers 1, with the number of rows delivered before it stopped.
    rowCount = rows;
    return 1;
}
