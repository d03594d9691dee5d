#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Splits a script into statements, each with the source lines it came from. SQL comments go,
// quoted text and ODBC escape brackets are respected, line feeds become blanks, and DELIMITER
// lines change the character that ends a statement (for this and every later text).
class CZSQL
{
public:
    explicit CZSQL(const QString& text = QString());
    virtual ~CZSQL() = default;

    void SetSQL(const QString& text);
    const QString& GetSQL() const { return m_text; }

    int GetSize() const { return int(m_statements.size()); }
    // Throws std::invalid_argument outside 0..GetSize()-1.
    const QString& GetAt(int i) const;
    const QStringList& GetStatements() const { return m_statements; }

    int GetLineFrom(int i) const;
    int GetLineTo(int i) const;
    // "Zeile %d" or "Zeilen %d-%d"
    QString GetLinesAt(int i) const;
    // Index of the first statement whose lines hold `line`; when none does, the last statement's
    // end line (a line number, not an index).
    int FindLine(int line) const;
    bool IsSingleSelectStmt(int i) const;
    bool IsSingleStmt() const { return m_statements.size() == 1; }
    bool Append(const QString& statement);

    QChar GetDelimiter() const { return m_delimiter; }

protected:
    int Parse();
    // True when the statement was a DELIMITER line; the delimiter has then changed.
    int PreInterprete(const QString& statement);

private:
    QString m_text;
    QStringList m_statements;
    QList<unsigned> m_endLines;
    unsigned m_line = 1;
    QChar m_delimiter{u';'};
};
