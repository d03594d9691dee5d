/*
 * Writes every result set a reader delivers as delimited text. The reader calls the OnRSR handlers
 * in turn: TEXTEXPORT commands change the run state, the file opens once a record set is open, the
 * column names and each row are built in m_line field by field and written per line, and the file
 * closes at the end. The run state is taken from the page again at each init, and the separator
 * and line end are encoded ahead of time. Any encoding or write error sets m_error, which stops
 * all further writing and is what every handler returns.
 */
#include "TextExport.h"

#include "TextExportUi.h"
#include "engine/CommandTokenizer.h"
#include "engine/Makros.h"
#include "engine/RecordsetReader.h"
#include "engine/UserInterface.h"
#include "odbc/FieldInfo.h"
#include "plugins/Plugin.h"

#include <QFileInfo>

namespace {

// Compares case-insensitively against an ASCII keyword, so "textexport" matches "TEXTEXPORT".
bool Is(const QString& word, const char* expected)
{
    return word.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// ON or OFF into `value`; false for any other word.
bool OnOff(const QString& word, bool& value)
{
    if (Is(word, "ON"))
        value = true;
    else if (Is(word, "OFF"))
        value = false;
    else
        return false;
    return true;
}

}

CTextExport::CTextExport(CZPlugin* plugin, const CTextExportPP& defaults) : m_plugin(plugin), m_page(defaults)
{
    SetName(QStringLiteral("Text Export"));
    // A reader that came with the defaults is dropped; only GetPropertyPage sets it for this
    // window.
    m_page.reader = nullptr;
    SetDefaults();
}

CTextExport::~CTextExport()
{
    // A page that no sheet took has no owner but this observer, so it is deleted here.
    DropUnusedPage();
}

void CTextExport::DropUnusedPage() const
{
    // A sheet that took the page has deleted it with itself; one that never showed it leaves it here.
    if (m_pageGuard && !m_pageGuard->parent())
        delete m_pageGuard.data();
}

QString CTextExport::Tag() const
{
    return QStringLiteral("[%1]").arg(GetName());
}

CZPropertyPage* CTextExport::GetPropertyPage(CZRecordsetReader* reader) const
{
    m_page.reader = reader;
    // The previous page is dropped before the next is made, so at most one page without an owner
    // exists; m_pageGuard then tracks the new one.
    DropUnusedPage();
    return TextExportDialogs::NewPage(m_page, m_pageGuard);
}

void CTextExport::GetKeywords(QStringList& keywords) const
{
    for (const char* word : {"TEXTEXPORT", "FILENAME", "SEPARATOR", "COLNAMES", "ROWNUMBERS", "QUOTE", "ENCODING"})
        keywords.append(QString::fromLatin1(word));
}

int CTextExport::IsActive() const
{
    return m_plugin && m_plugin->IsActive() ? 1 : 0;
}

int CTextExport::Delete()
{
    if (!m_plugin)
        return 0;
    // The plug-in forgets the observer first, so its CanBeRemoved no longer counts it; no member
    // may be touched after the delete.
    m_plugin->DeleteObserver(this);
    // The reader hands its plug-in observers back this way; nobody else holds this one.
    delete this;
    return 1;
}

void CTextExport::SetDefaults()
{
    // Called at construction and at each OnRSRInit, so settings changed by commands last only
    // until the next init.
    m_enabled = m_page.enabled;
    m_fileName = m_page.fileName;
    m_separator = m_page.Separator();
    m_lineEnd = m_page.lineEnd;
    m_rowNumbers = m_page.rowNumbers;
    m_colNames = m_page.colNames;
    m_quote = m_page.quote;
    m_utf8 = m_page.encoding == CTextExportPP::Encoding::Utf8;
    EncodeSeparators();
}

void CTextExport::EncodeSeparators()
{
    // Both strings are encoded with crlf set, so the default line end "\n" becomes CR LF. A
    // character the encoding cannot write, such as a separator "€" under ISO 8859-1, leaves its
    // text in the error field, reported only when those bytes are first needed.
    m_separatorBytes.clear();
    m_separatorError.clear();
    CExportFile::Append(m_separatorBytes, m_separator, m_utf8, true, m_separatorError);
    m_lineEndBytes.clear();
    m_lineEndError.clear();
    CExportFile::Append(m_lineEndBytes, m_lineEnd, m_utf8, true, m_lineEndError);
}

int CTextExport::OnRSRInit(CZRecordsetReader* reader)
{
    CZRecordsetObserver::OnRSRInit(reader);
    SetDefaults();
    // An error from the previous phase must not block the new one.
    m_error = false;
    return 1;
}

int CTextExport::OnRSRCmd(CZRecordsetReader* reader, CDatabase*, const QString& command)
{
    QStringList words;
    // "TEXTEXPORT OFF" gives two words, "TEXTEXPORT SEPARATOR ;" three.
    TokenizeCommand(command, words);
    // Any other command is not this plug-in's: CMD_UNKNOWN, with no message.
    if (words.isEmpty() || !Is(words.at(0), "TEXTEXPORT"))
        return CZRecordsetReader::CMD_UNKNOWN;
    const QString& first = words.at(0);
    // Two words can only be TEXTEXPORT ON or OFF; a bare TEXTEXPORT gets the parameter-list error
    // below.
    if (words.size() == 2) {
        if (OnOff(words.at(1), m_enabled))
            return CZRecordsetReader::CMD_OK;
        Error(reader, QStringLiteral("%1: '%2' Unbekannter Parameter für Anweisung '%3'.").arg(Tag(), words.at(1), first),
              1);
        return CZRecordsetReader::CMD_ERROR;
    }
    if (words.size() != 3) {
        Error(reader, QStringLiteral("%1: Unzulässige Parameterliste für Anweisung '%2'.").arg(Tag(), first), 1);
        return CZRecordsetReader::CMD_ERROR;
    }
    const QString& second = words.at(1);
    const QString& third = words.at(2);
    if (Is(second, "FILENAME")) {
        // Kept as written; macros are expanded only when the file opens.
        m_fileName = third;
        return CZRecordsetReader::CMD_OK;
    }
    if (Is(second, "SEPARATOR")) {
        // The tokenizer decodes \t already; written inside quotes it can still arrive as two characters.
        m_separator = third == QLatin1String("\\t") ? QStringLiteral("\t") : third;
        // The new separator is encoded at once, so the next field uses it.
        EncodeSeparators();
        return CZRecordsetReader::CMD_OK;
    }
    // The three ON/OFF keywords share one branch through a pointer to the flag they set.
    bool* flag = Is(second, "ROWNUMBERS") ? &m_rowNumbers
        : Is(second, "COLNAMES")             ? &m_colNames
        : Is(second, "QUOTE")                ? &m_quote
                                             : nullptr;
    const bool encoding = Is(second, "ENCODING");
    if (flag || encoding) {
        // "TEXTEXPORT QUOTE ON" ends here; "TEXTEXPORT ENCODING utf-8" is taken below; "TEXTEXPORT
        // QUOTE YES" falls through to the error.
        if (flag && OnOff(third, *flag))
            return CZRecordsetReader::CMD_OK;
        // The command's own names, and the ones the settings page shows.
        const bool utf8 = Is(third, "UTF8") || Is(third, "UTF-8");
        if (encoding && (utf8 || Is(third, "LATIN1") || Is(third, "ISO-8859-1") || Is(third, "ISO 8859-1"))) {
            // Any of the three Latin-1 names leaves utf8 false.
            m_utf8 = utf8;
            EncodeSeparators();
            return CZRecordsetReader::CMD_OK;
        }
        Error(reader,
              QStringLiteral("%1: '%2' Unbekannter Parameter für Anweisung '%3 %4'.").arg(Tag(), third, first, second), 1);
        return CZRecordsetReader::CMD_ERROR;
    }
    Error(reader,
          QStringLiteral("%1: '%2 %3' Unbekannter Parameter für Anweisung '%4'.").arg(Tag(), second, third, first), 1);
    return CZRecordsetReader::CMD_ERROR;
}

int CTextExport::OnRSRBegin(CZRecordsetReader* reader, CDatabase*)
{
    // Returns 0 either way, since m_error was just cleared; the file itself opens later.
    m_error = false;
    if (!m_enabled)
        return m_error;
    Info(reader, QStringLiteral("%1: Plugin aktiv.").arg(Tag()), 1);
    m_line.clear();
    m_fields = 0;
    m_columns = 0;
    return m_error;
}

int CTextExport::OnRSRRecordsetOpened(CZRecordsetReader* reader)
{
    // The file is created only once rows can come: a statement that fails or delivers nothing
    // leaves the last export as it was.
    if (!m_enabled || m_error)
        return m_error;
    // Expanded afresh for each result set, and Open truncates, so each result set replaces the
    // previous content.
    m_path = LE::MAKROS::Makro(m_fileName);
    QString error;
    if (m_file.Open(m_path, error)) {
        Info(reader, QStringLiteral("%1: Datei '%2' zum Schreiben geöffnet.").arg(Tag(), m_path), 1);
    } else {
        // The system's description goes to the user interface; the reader gets its own error line
        // naming the path.
        CZUserInterface::Current().Message(error, CZReport::KindError);
        m_error = true;
        Error(reader, QStringLiteral("%1: Datei '%2' kann nicht zum Export verwendet werden.").arg(Tag(), m_path), 1);
    }
    return m_error;
}

int CTextExport::OnRSREnd(CZRecordsetReader* reader, int result)
{
    if (m_enabled && m_file.IsOpen()) {
        // Bytes of an unfinished line are dropped; Close flushes what WriteLine buffered.
        m_line.clear();
        QString error;
        // A close failure is reported only when no earlier write error was, so one failure gives
        // one message.
        if (!m_file.Close(error) && !m_error)
            WriteError(reader, error);
        const QString path = QFileInfo(m_path).absoluteFilePath();
        // A read that was cancelled or broke off leaves the rows so far: the file is there, but
        // it is not the whole result and must not be taken for it.
        const bool cancelled = reader && reader->GetRunControl().IsCancelled();
        // A write error comes first, then cancelling (a warning, m_error stays false), then a
        // failed read (an error), and only otherwise success.
        if (m_error) {
            // The write error said what happened to the file.
        } else if (cancelled) {
            Warn(reader, IncompleteText(path, QStringLiteral("Die Abfrage wurde abgebrochen")), 1);
        } else if (!result) {
            m_error = true;
            Error(reader, IncompleteText(path, QStringLiteral("Das Ergebnis konnte nicht vollständig gelesen werden")), 1);
        } else {
            Info(reader, QStringLiteral("%1: Datei '%2' wurde gespeichert.").arg(Tag(), path), 1);
        }
    }
    return m_error;
}

QString CTextExport::IncompleteText(const QString& path, const QString& reason) const
{
    return QStringLiteral("%1: Datei '%2' ist unvollständig: %3.").arg(Tag(), path, reason);
}

int CTextExport::OnRSRRecordsetClosed(CZRecordsetReader*)
{
    return m_error;
}

int CTextExport::OnRSRColumnCount(CZRecordsetReader*, int count)
{
    // OnRSRNewCol compares with this to know which column ends the header line.
    m_columns = count;
    return 1;
}

int CTextExport::OnRSRNewCol(CZRecordsetReader* reader, int column, const CODBCFieldInfo& info)
{
    // The header is written only with column names on and the file open without error.
    if (!Writing() || !m_colNames)
        return m_error;
    if (column == 0) {
        m_line.clear();
        m_fields = 0;
    }
    // With row numbers, "No." heads their column: columns A and B with separator ";" give the
    // header No.;A;B followed by CR LF.
    if (m_rowNumbers && m_line.empty() && m_fields == 0) {
        m_line.append("No.");
        m_fields = 1;
    }
    AppendField(reader, &info.m_strName);
    // After an error nothing is written and the line is dropped.
    if (column == m_columns - 1 && !m_error) {
        if (!m_line.empty())
            WriteLine(reader);
        m_line.clear();
        m_fields = 0;
    }
    return m_error;
}

int CTextExport::OnRSRNewRow(CZRecordsetReader* reader, int, const QString& rowText)
{
    if (!Writing())
        return m_error;
    m_line.clear();
    m_fields = 0;
    // The number comes first without a separator; m_fields set to 1 makes the first cell get one.
    if (m_rowNumbers && !rowText.isEmpty()) {
        AppendText(reader, rowText);
        m_fields = 1;
    }
    return m_error;
}

int CTextExport::OnRSRNewCellData(CZRecordsetReader* reader, int, int, const QString* text)
{
    // A null text still counts as a field: only its separator is appended.
    if (Writing())
        AppendField(reader, text);
    return m_error;
}

int CTextExport::OnRSRNewCellData(CZRecordsetReader*, int, int, const CDBVariant&)
{
    // Variant values are ignored; cells are written from the text overload only.
    return m_error;
}

int CTextExport::OnRSREndRow(CZRecordsetReader* reader, int)
{
    if (Writing())
        WriteLine(reader);
    return m_error;
}

int CTextExport::OnRSRMessage(CZRecordsetReader*, const CZReport&)
{
    return m_error;
}

void CTextExport::AppendField(CZRecordsetReader* reader, const QString* text)
{
    // Every field but the first follows a separator, empty or not, so all lines have as many fields.
    if (m_fields > 0) {
        // A separator that cannot be encoded stops the export at the first field that needs it.
        if (m_separatorError.isEmpty())
            m_line.append(m_separatorBytes);
        else if (!m_error)
            WriteError(reader, m_separatorError);
    }
    if (text && !m_error)
        AppendText(reader, *text);
    // Counted even after an error, so the separator logic stays in step with the columns.
    ++m_fields;
}

void CTextExport::AppendText(CZRecordsetReader* reader, const QString& text)
{
    if (m_error)
        return;
    QString error;
    bool written;
    // a"b is written as "a""b"; inside quotes crlf is off, so a line feed in the value stays a
    // single LF.
    if (m_quote && NeedsQuotes(text)) {
        // RFC 4180: the value in double quotes, inner quotes doubled, line breaks as they stand.
        QString quoted = text;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        m_line.push_back('"');
        written = CExportFile::Append(m_line, quoted, m_utf8, false, error);
        m_line.push_back('"');
    } else {
        // Outside quotes every line feed in the value becomes CR LF.
        written = CExportFile::Append(m_line, text, m_utf8, true, error);
    }
    if (!written)
        WriteError(reader, error);
}

bool CTextExport::NeedsQuotes(const QString& text) const
{
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    }
    // With separator ";" the value 1;2 needs quotes; an empty separator never asks for them.
    return !m_separator.isEmpty() && text.contains(m_separator);
}

void CTextExport::WriteLine(CZRecordsetReader* reader)
{
    if (m_lineEndError.isEmpty())
        m_line.append(m_lineEndBytes);
    else if (!m_error)
        WriteError(reader, m_lineEndError);
    QString error;
    // CExportFile buffers the bytes; a line is handed over only while no error is set.
    if (!m_error && !m_file.Write(m_line, error))
        WriteError(reader, error);
    // Cleared even after a failure, so the next row starts empty.
    m_line.clear();
    m_fields = 0;
}

void CTextExport::WriteError(CZRecordsetReader* reader, const QString& text)
{
    // Set first, so every later handler stops writing and returns the error.
    m_error = true;
    const QString title = reader ? reader->GetTitle() : QString();
    // The text is cut to 255 characters; the title is empty without a reader.
    Error(reader, QStringLiteral("%1 %2: %3.").arg(Tag(), title, text.left(255)), 1);
}
