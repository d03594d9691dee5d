#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Splits a script into statements, each with the source lines it came from. SQL comments go,
// quoted text and ODBC escape brackets are respected, line feeds become blanks, and DELIMITER
// lines change the character that ends a statement (for this and every later text).
//
// Statements are not strings of their own: most are a stretch of the source text, the others lie
// one after the other in one buffer that keeps its room from one text to the next, so refilling a
// splitter allocates nothing once it has seen a text of that size. Readers get copies of their
// own, which stay valid whatever happens to the splitter afterwards.
class CZSQL
{
public:
    explicit CZSQL(const QString& text = QString());
    virtual ~CZSQL() = default;

    void SetSQL(const QString& text);
    const QString& GetSQL() const { return m_text; }

    int GetSize() const { return int(m_statements.size()); }
    // A copy of statement i. Throws std::invalid_argument outside 0..GetSize()-1.
    QString GetAt(int i) const;
    // Copies of all statements, index 0 first.
    QStringList GetStatements() const;

    int GetLineFrom(int i) const;
    int GetLineTo(int i) const;
    // "Zeile %d" or "Zeilen %d-%d"
    QString GetLinesAt(int i) const;
    // Index of the first statement whose lines hold `line`; when none does, the last statement's
    // end line (a line number, not an index).
    int FindLine(int line) const;
    bool IsSingleSelectStmt(int i) const;
    bool IsSingleStmt() const { return m_statements.size() == 1; }
    // Where statement i stands in the source text: from its first character to just after its
    // last one (its delimiter, and white space and comments after its text, are outside). A
    // statement added by Append stands nowhere: both are -1.
    qsizetype GetSourceBegin(int i) const;
    qsizetype GetSourceEnd(int i) const;
    // The index of the statement that the caret at a source position belongs to: the first one
    // whose delimiter stands at or after it (a caret just after a delimiter belongs to the
    // statement it ended); behind the last statement, the last one. -1 without statements.
    int FindStatementAt(qsizetype position) const;
    bool Append(const QString& statement);

    QChar GetDelimiter() const { return m_delimiter; }

protected:
    int Parse();
    // True when the statement was a DELIMITER line; the delimiter has then changed.
    int PreInterprete(const QString& statement);

private:
    struct Statement
    {
        qsizetype begin;   // in the source text, or in m_texts when it had to be copied
        qsizetype length;
        unsigned endLine;  // 1-based source line that held the delimiter
        bool inSource;
        qsizetype sourceBegin;  // the statement's first and past its last character in the source
        qsizetype sourceEnd;
        qsizetype stop;         // its delimiter, or the end of the text
    };

    QStringView View(int i) const;

    QString m_text;
    QString m_texts;  // the statements that are not one stretch of the source, one after the other
    std::vector<Statement> m_statements;
    unsigned m_line = 1;
    QChar m_delimiter{u';'};
};
