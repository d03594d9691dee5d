// The splitter against the plain one-character-at-a-time model on many generated scripts: the fast
// paths (runs found several characters at a time, statements kept in one buffer, DELIMITER lines
// changing what ends a statement) must give exactly what the rules give.
#include "SplitterModel.h"
#include "engine/StatementSplitter.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <random>

namespace vtlmodel {

void PrintTo(const Split& split, std::ostream* out)
{
    *out << "delimiter '" << QString(split.delimiter).toStdString() << "', ";
    for (qsizetype i = 0; i < split.statements.size(); ++i)
        *out << "\n  [" << split.endLines.value(i) << "] \"" << split.statements.at(i).toStdString() << '"';
}

}

namespace {

vtlmodel::Split Actual(const CZSQL& sql)
{
    vtlmodel::Split split;
    for (int i = 0; i < sql.GetSize(); ++i) {
        split.statements.append(sql.GetAt(i));
        split.endLines.append(unsigned(sql.GetLineTo(i)));
    }
    split.delimiter = sql.GetDelimiter();
    return split;
}

// Scripts built from the pieces that have rules of their own, plain words and white space of all
// kinds, long enough that special characters fall on every position of a vector.
QString RandomScript(std::mt19937& random)
{
    static const char16_t* const kPieces[] = {
        u"\n", u"\r\n", u" ", u"  ", u"\t", u"\u00a0", u"\u2028", u";", u";", u"$", u"#", u"'", u"\"", u"-",
        u"--", u"/", u"/*", u"*/", u"*", u"{", u"}", u"{fn ", u"SELECT", u" x ", u"abcdefghijklmnopq",
        u"Müller", u"\U0001F600", u"DELIMITER $;", u"DELIMITER ;$", u"delimiter #\n", u"DELIMITER / ;",
        u"DELIMITER \"x\";", u"DELIMITER", u"\\", u"1", u"\"DELIMITER\" $;", u"DELIMITER {;",
    };
    std::uniform_int_distribution<int> length(0, 60);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    QString script;
    for (int n = length(random); n > 0; --n)
        script += QString::fromUtf16(kPieces[piece(random)]);
    return script;
}

TEST(SplitterModel, GeneratedScriptsSplitAsTheRulesSay)
{
    std::mt19937 random(20261215);
    CZSQL reused;
    for (int round = 0; round < 20000; ++round) {
        const QString script = RandomScript(random);
        const vtlmodel::Split expected = vtlmodel::SplitScript(script);
        ASSERT_EQ(Actual(CZSQL(script)), expected) << "script: " << script.toStdString();

        // One object refilled again and again, as a script window does: the delimiter of the
        // previous text stays, and nothing of the previous statements may show through.
        const vtlmodel::Split carried = vtlmodel::SplitScript(script, reused.GetDelimiter());
        reused.SetSQL(script);
        ASSERT_EQ(Actual(reused), carried) << "script: " << script.toStdString();
    }
}

}
