/*
 * Turns a chosen block of result rows into text or a file. CGridRows::Replay plays the rows, a
 * column range and any edited cells into a CZRecordsetObserver in the order begin, columns, then
 * the cells of each row, then end. CMarkdownWriter and CInsertWriter are such observers; they
 * build a Markdown table or INSERT statements in a target string, while Save feeds a
 * CResultPrinter that writes CSV, TSV or JSON to a file. SingleTable tokenizes a statement to find
 * the one table a SELECT reads, for use as the INSERT target.
 */
#include "workbench/GridExport.h"

#include "workbench/ResultPrinter.h"
#include "workbench/ResultStore.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlext.h>

namespace {

// Rows between two calls of the step function.
constexpr int StepRows = 4096;

// A plain decimal number, which SQL takes as a literal: -?digits[.digits][e[+-]digits].
bool IsNumberLiteral(const QString& text)
{
    // Examples: "-12", "3.5" and "1e-3" pass; "+1", ".5", "1." and "1e" fail, as does anything
    // after the number.
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Moves past the digits at i; false when there are none.
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9')
            ++i;
        return i > from;
    };
    if (i < n && text.at(i) == u'-')
        ++i;
    if (!digits())
        return false;
    if (i < n && text.at(i) == u'.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == n;
}

struct Token
{
    enum Kind { Word, QuotedName, Literal, Symbol } kind;
    QString text;
    // For ( and ) the depth is that of the text around them, not of the text inside.
    int depth;
};

// The statement in words, quoted names, literals and single symbols, with the parenthesis depth
// each stands at; comments are left out.
QList<Token> Tokens(const QString& statement)
{
    QList<Token> tokens;
    int depth = 0;
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = statement.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && statement.at(i + 1) == u'-') {
            while (i < n && statement.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && statement.at(i + 1) == u'*') {
            const qsizetype end = statement.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment swallows the rest of the statement.
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            // Bracketed names end at the first ]; the other quotes take a doubled quote as one
            // character. Without a closing quote the token runs to the end and i passes n, which
            // ends the loop.
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString text;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (statement.at(j) == close) {
                    // A doubled quote stands for one.
                    if (close != u']' && j + 1 < n && statement.at(j + 1) == close) {
                        text += close;
                        ++j;
                        continue;
                    }
                    break;
                }
                text += statement.at(j);
            }
            // Single quotes give a literal; double quotes, backticks and brackets give a quoted
            // name. The token holds the text without its quotes.
            tokens.append({c == u'\'' ? Token::Literal : Token::QuotedName, text, depth});
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#') {
            qsizetype j = i;
            while (j < n && (statement.at(j).isLetterOrNumber() || statement.at(j) == u'_' || statement.at(j) == u'$'
                             || statement.at(j) == u'#'))
                ++j;
            tokens.append({Token::Word, statement.mid(i, j - i), depth});
            i = j;
        } else {
            // The closing parenthesis is counted down before it is recorded and the opening one
            // counted up after, so both stand at the outer depth.
            if (c == u')')
                --depth;
            tokens.append({Token::Symbol, QString(c), depth});
            if (c == u'(')
                ++depth;
            ++i;
        }
    }
    return tokens;
}

bool IsWord(const Token& token, const char* word)
{
    return token.kind == Token::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

}

bool CGridRows::Replay(CZRecordsetObserver& observer, const std::function<bool(int)>& step) const
{
    // Columns left..right clipped to the fields there are: with left 2, right 10 and 5 fields,
    // min(10, 4) - 2 + 1 = 3 columns, 2 to 4; none without a store.
    const int columns = store ? std::max(0, std::min(right, int(fields.size()) - 1) - left + 1) : 0;
    observer.OnRSRBegin(nullptr, nullptr);
    observer.OnRSRColumnCount(nullptr, columns);
    for (int c = 0; c < columns; ++c)
        observer.OnRSRNewCol(nullptr, c, fields.at(left + c));
    // One text for all cells: it keeps its room from cell to cell.
    QString cell;
    const QString empty;
    // GetRow fills this for the whole row, so it is indexed by the absolute column, not by c.
    std::vector<CResultStore::Cell> cells(size_t(store ? store->GetColumnCount() : 0));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Every StepRows rows, never before the first, step gets the row count so far; false stops
        // the replay without OnRSREnd, and Replay returns false.
        if (step && i % StepRows == 0 && i > 0 && !step(int(i)))
            return false;
        const int row = rows[i];
        // A row the store cannot give is skipped, yet its index i is still used up, so the row
        // numbers passed to the observer can have gaps.
        if (!store->GetRow(row, cells.data()))
            continue;
        observer.OnRSRNewRow(nullptr, int(i), empty);
        for (int c = 0; c < columns; ++c) {
            const int column = left + c;
            // An edited cell, keyed by store row and absolute column, is passed instead of the
            // stored value.
            if (!edits.isEmpty()) {
                const auto edit = edits.constFind(CellKey(row, column));
                if (edit != edits.cend()) {
                    observer.OnRSRNewCellData(nullptr, c, int(i), &edit.value());
                    continue;
                }
            }
            const CResultStore::Cell& stored = cells[size_t(column)];
            if (stored.null) {
                // A null cell is passed as a null pointer, which the writers turn into an empty
                // cell or NULL.
                observer.OnRSRNewCellData(nullptr, c, int(i), static_cast<const QString*>(nullptr));
                continue;
            }
            cell.resize(0);
            // Wide cells hold UTF-16 units; the others are taken as Latin-1.
            if (stored.wide)
                cell.append(reinterpret_cast<const QChar*>(stored.text), stored.Length());
            else
                cell.append(QLatin1String(stored.text, stored.Length()));
            observer.OnRSRNewCellData(nullptr, c, int(i), &cell);
        }
        observer.OnRSREndRow(nullptr, int(i));
    }
    // A last step call reports the total; its answer no longer matters.
    if (step)
        step(int(rows.size()));
    observer.OnRSREnd(nullptr, 1);
    return true;
}

int CMarkdownWriter::OnRSRNewCol(CZRecordsetReader*, int, const CODBCFieldInfo& info)
{
    m_names.append(info.m_strName);
    return 1;
}

void CMarkdownWriter::Cell(const QString& text)
{
    // Each cell is written as a space, the escaped text and " |", after the | that starts the row:
    // | a | b |.
    m_target += QLatin1Char(' ');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'|' || c == u'\\') {
            m_target += QLatin1Char('\\');
            m_target += c;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            m_target += QLatin1String("<br>");
        } else {
            m_target += c;
        }
    }
    m_target += QLatin1String(" |");
}

void CMarkdownWriter::Header()
{
    m_headerDone = true;
    m_target += QLatin1Char('|');
    for (const QString& name : std::as_const(m_names))
        Cell(name);
    m_target += QLatin1String("\n|");
    for (qsizetype i = 0; i < m_names.size(); ++i)
        m_target += QLatin1String(" --- |");
    m_target += QLatin1Char('\n');
}

int CMarkdownWriter::OnRSRNewRow(CZRecordsetReader*, int, const QString&)
{
    // The header comes before the first row, or from OnRSREnd when there are no rows, so even an
    // empty result gives the names and the --- line.
    if (!m_headerDone)
        Header();
    m_target += QLatin1Char('|');
    return 1;
}

int CMarkdownWriter::OnRSRNewCellData(CZRecordsetReader*, int, int, const QString* text)
{
    Cell(text ? *text : QString());
    return 1;
}

int CMarkdownWriter::OnRSREndRow(CZRecordsetReader*, int)
{
    m_target += QLatin1Char('\n');
    return 1;
}

int CMarkdownWriter::OnRSREnd(CZRecordsetReader*, int)
{
    if (!m_headerDone)
        Header();
    return 1;
}

CInsertWriter::CInsertWriter(QString& target, const QString& table, const QString& quote)
    : CRowsTextWriter(target), m_table(table), m_quote(quote.trimmed())
{
}

QString CInsertWriter::Quoted(const QString& name, const QString& quote)
{
    if (quote.isEmpty())
        return name;
    // The quote inside a name is doubled: with quote ", a"b becomes "a""b".
    return quote + QString(name).replace(quote, quote + quote) + quote;
}

int CInsertWriter::OnRSRNewCol(CZRecordsetReader*, int, const CODBCFieldInfo& info)
{
    m_columns.append(Quoted(info.m_strName, m_quote));
    // Only number columns other than SQL_BIT may get unquoted values; bits are written as string
    // literals.
    m_numeric.append(info.m_nSQLType != SQL_BIT && CRowOrder::KindOf(info.m_nSQLType) == CRowOrder::Kind::Number);
    return 1;
}

int CInsertWriter::OnRSRNewRow(CZRecordsetReader*, int, const QString&)
{
    // The statement head is built once, at the first row, when all column names are known.
    if (m_head.isEmpty())
        m_head = QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(m_table, m_columns.join(QStringLiteral(", ")));
    m_target += m_head;
    return 1;
}

int CInsertWriter::OnRSRNewCellData(CZRecordsetReader*, int column, int, const QString* text)
{
    if (column > 0)
        m_target += QLatin1String(", ");
    if (!text) {
        m_target += QLatin1String("NULL");
    } else if (m_numeric.value(column) && IsNumberLiteral(*text)) {
        m_target += *text;
    } else {
        m_target += QLatin1Char('\'');
        for (const QChar c : *text) {
            if (c == u'\'')
                m_target += QLatin1Char('\'');
            m_target += c;
        }
        m_target += QLatin1Char('\'');
    }
    return 1;
}

int CInsertWriter::OnRSREndRow(CZRecordsetReader*, int)
{
    m_target += QLatin1String(");\n");
    return 1;
}

QString GridExport::SingleTable(const QString& statement, const QString& quote)
{
    const QList<Token> tokens = Tokens(statement);
    // Only a statement that starts with SELECT qualifies; a WITH or any other statement gives an
    // empty name.
    if (tokens.isEmpty() || !IsWord(tokens.first(), "SELECT"))
        return QString();
    qsizetype i = 0;
    // Finds the first FROM outside parentheses; without one, i reaches the end and the name stays
    // empty.
    for (; i < tokens.size(); ++i) {
        if (tokens[i].depth == 0 && IsWord(tokens[i], "FROM"))
            break;
    }
    // The name: parts separated by dots.
    QString table;
    for (++i; i < tokens.size(); ++i) {
        const Token& part = tokens[i];
        // Quoted parts are quoted again with the connection's quote, or " when it has none; a
        // symbol, such as the ( of a subquery, gives no table.
        if (part.kind == Token::Word)
            table += part.text;
        else if (part.kind == Token::QuotedName)
            table += CInsertWriter::Quoted(part.text, quote.trimmed().isEmpty() ? QStringLiteral("\"") : quote.trimmed());
        else
            return QString();
        if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Symbol && tokens[i + 1].text == QLatin1String(".")) {
            table += QLatin1Char('.');
            ++i;
            continue;
        }
        ++i;
        break;
    }
    // Example: FROM dbo."x y" gives dbo."x y"; a name ending in a dot, as in FROM dbo., is
    // refused.
    if (table.isEmpty() || table.endsWith(QLatin1Char('.')))
        return QString();
    // After it only an alias and the clauses of one table.
    for (; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.depth != 0)
            continue;
        // Before the first clause word, a comma or a parenthesis at depth 0 means more than one
        // plain table name.
        if (token.kind == Token::Symbol && (token.text == QLatin1String(",") || token.text == QLatin1String("(")))
            return QString();
        for (const char* word : {"JOIN", "UNION", "INTERSECT", "EXCEPT", "MINUS"}) {
            if (IsWord(token, word))
                return QString();
        }
        // From the first of these clause words on, only a set operator at depth 0 still makes the
        // statement unusable; without any such word the whole rest has already been checked.
        if (IsWord(token, "WHERE") || IsWord(token, "GROUP") || IsWord(token, "ORDER") || IsWord(token, "LIMIT")
            || IsWord(token, "HAVING") || IsWord(token, "FETCH") || IsWord(token, "OFFSET") || IsWord(token, "FOR")
            || IsWord(token, "WINDOW")) {
            // Past the FROM clause a comma or a parenthesis is no second table.
            for (qsizetype j = i + 1; j < tokens.size(); ++j) {
                if (tokens[j].depth != 0)
                    continue;
                for (const char* word : {"UNION", "INTERSECT", "EXCEPT", "MINUS"}) {
                    if (IsWord(tokens[j], word))
                        return QString();
                }
            }
            return table;
        }
    }
    return table;
}

GridExport::FileFormat GridExport::FormatOfPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("json"))
        return FileFormat::Json;
    if (suffix == QLatin1String("tsv") || suffix == QLatin1String("tab"))
        return FileFormat::Tsv;
    // Any other suffix, or none at all, gives CSV.
    return FileFormat::Csv;
}

bool GridExport::Save(const CGridRows& rows, const QString& path, FileFormat format, const std::atomic<bool>& cancel,
                      std::atomic<int>& done, QString& error)
{
    error.clear();
    const QFileInfo target(path);
    // The temporary file sits next to the target as a hidden .name.XXXXXX, so the final rename
    // stays within one directory and replaces the target in one step.
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!part.open()) {
        error = part.errorString();
        return false;
    }
    // The stdio stream gets its own duplicate descriptor, so fclose closes only that copy and
    // QTemporaryFile keeps its own.
    const int descriptor = ::dup(part.handle());
    std::FILE* out = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
    if (!out) {
        if (descriptor >= 0)
            ::close(descriptor);
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    CResultPrinter::Settings settings;
    settings.format = format == FileFormat::Json ? CResultPrinter::Json : CResultPrinter::Csv;
    if (format == FileFormat::Tsv)
        settings.separator = QLatin1Char('\t');
    settings.quiet = true;
    bool failed = false;
    // A write failure sets failed, and the step callback then returns false to stop the replay.
    settings.writeFailed = [&failed] { failed = true; };
    bool complete = false;
    {
        // The printer lives only in this block, so it is destroyed before out is closed.
        CResultPrinter printer(out, settings);
        complete = rows.Replay(printer, [&](int written) {
            // done carries the progress to another thread and cancel is set from there; both use
            // relaxed access.
            done.store(written, std::memory_order_relaxed);
            return !cancel.load(std::memory_order_relaxed) && !failed;
        });
    }
    // errno is saved before fclose can change it; EIO is reported when no error number is left.
    const int savedErrno = errno;
    const bool closed = std::fclose(out) == 0;
    if (failed || !closed) {
        error = QString::fromLocal8Bit(std::strerror(savedErrno ? savedErrno : EIO));
        return false;
    }
    // A cancelled export returns false with an empty error; the temporary file is removed when
    // part goes out of scope.
    if (!complete)
        return false;
    part.close();
    // The file keeps the permissions a new file gets, not the private ones of a temporary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    part.setPermissions(QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                 | QFileDevice::WriteUser)
                        | ((mask & 040) ? QFileDevice::Permissions() : QFileDevice::Permissions(QFileDevice::ReadGroup))
                        | ((mask & 004) ? QFileDevice::Permissions() : QFileDevice::Permissions(QFileDevice::ReadOther)));
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // After the rename the temporary name no longer exists; auto-removal is turned off so the
    // destructor does not try to delete it.
    part.setAutoRemove(false);
    return true;
}
