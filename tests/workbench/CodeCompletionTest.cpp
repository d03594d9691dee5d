// What the editor offers to complete, by the text before the caret.
#include "support/QtPrinters.h"

#include "workbench/CodeCompletion.h"
#include "workbench/TableAliases.h"

#include <gtest/gtest.h>

namespace {

// Each case passes Find the text before the caret, whether completion was asked for, and sources
// with or without a connection. It then checks the entries offered and typed, the text that the
// chosen entry replaces (empty when the entry is only inserted).
TEST(CodeCompletion, TheFirstRuleThatFitsTheTextBeforeTheCaretWins)
{
    // The names differ in case and one contains a blank, so the sorting that ignores case and the
    // quoting of a table name are both exercised.
    const QStringList tables{QStringLiteral("lager"), QStringLiteral("KUNDEN"), QStringLiteral("Kunden Alt")};
    struct Case
    {
        const char* name;
        QString before;
        bool connected;
        bool onRequest;
        QStringList entries;
        QString typed;
    };
    // The macro source below lists its keys in another order, yet the expected lists come back
    // sorted. Table lists put KUNDEN and Kunden Alt before lager because case is ignored. The last
    // case passes an empty string for the text before the caret.
    const Case cases[] = {
        {"macro keys after $(", QStringLiteral("SELECT $("), true, false,
         {QStringLiteral("$(.Day)"), QStringLiteral("$(.Year)"), QStringLiteral("$(Pfad)")}, QStringLiteral("$(")},
        {"macro keys also without a connection", QStringLiteral("$("), false, false,
         {QStringLiteral("$(.Day)"), QStringLiteral("$(.Year)"), QStringLiteral("$(Pfad)")}, QStringLiteral("$(")},
        {"tables after FROM, sorted without regard to case", QStringLiteral("select * FROM "), true, false,
         {QStringLiteral("KUNDEN"), QStringLiteral("Kunden Alt"), QStringLiteral("lager")}, QString()},
        {"tables after join", QStringLiteral("a JOIN "), true, false,
         {QStringLiteral("KUNDEN"), QStringLiteral("Kunden Alt"), QStringLiteral("lager")}, QString()},
        {"tables after update", QStringLiteral("Update "), true, false,
         {QStringLiteral("KUNDEN"), QStringLiteral("Kunden Alt"), QStringLiteral("lager")}, QString()},
        {"no tables without a connection", QStringLiteral("SELECT * FROM "), false, false, {}, QString()},
        {"columns after the table and a dot, any case", QStringLiteral("WHERE kunden."), true, false,
         {QStringLiteral("name"), QStringLiteral("nr")}, QString()},
        {"columns after the quoted table", QStringLiteral("WHERE \"Kunden Alt\"."), true, false,
         {QStringLiteral("alt_nr")}, QString()},
        {"a dot after an unknown name", QStringLiteral("WHERE x."), true, false, {}, QString()},
        {"nothing while typing a word", QStringLiteral("SELECT na"), true, false, {}, QString()},
        {"on request: tables, known columns and keywords that begin with the word", QStringLiteral("SELECT * FROM l"),
         true, true, {QStringLiteral("lager"), QStringLiteral("LIKE")}, QStringLiteral("l")},
        {"on request without a connection: the keywords", QStringLiteral("SEL"), false, true,
         {QStringLiteral("SELECT")}, QStringLiteral("SEL")},
        {"on request after a blank: everything", QStringLiteral("x "), false, true,
         {QStringLiteral("LAGER"), QStringLiteral("LIKE"), QStringLiteral("SELECT")}, QString()},
        {"a selection hides the text before the caret", QString(), true, false, {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCodeCompletion::Sources sources;
        sources.makroKeys = [] { return QStringList{QStringLiteral("$(Pfad)"), QStringLiteral("$(.Year)"), QStringLiteral("$(.Day)")}; };
        // Without a connection, tables, columns, knownColumns and quote stay unset, so only macro
        // keys and keywords can be offered.
        if (c.connected) {
            sources.tables = [&tables] { return tables; };
            // The columns source answers only the catalog's exact spellings. The case "WHERE
            // kunden." still expecting name and nr shows that Find maps the typed name to the
            // catalog's spelling before it asks.
            sources.columns = [](const QString& table) {
                if (table == QLatin1String("KUNDEN"))
                    return QStringList{QStringLiteral("nr"), QStringLiteral("name")};
                if (table == QLatin1String("Kunden Alt"))
                    return QStringList{QStringLiteral("alt_nr")};
                return QStringList();
            };
            // Neither known column starts with "l", so the on-request case after "FROM l" offers
            // none of them. Only the table lager and the keyword LIKE match.
            sources.knownColumns = [] { return QStringList{QStringLiteral("menge"), QStringLiteral("nr")}; };
            sources.quote = QStringLiteral("\"");
        }
        // A keyword that is also a table's name is offered once.
        sources.keywords = [] { return QStringList{QStringLiteral("SELECT"), QStringLiteral("LIKE"), QStringLiteral("LAGER")}; };
        // The sources are captured by reference in the lambdas, so tables must outlive this call.
        // That holds because both live in the same scope.
        const CCodeCompletion::List list = CCodeCompletion::Find(c.before, c.onRequest, sources);
        EXPECT_EQ(list.entries, c.entries);
        EXPECT_EQ(list.typed, c.typed);
    }
}

// Counts the calls to the tables source to show that Find reads the catalog lazily. Typing the
// three prefixes of SELECT asks nothing, and the first "FROM " asks exactly once.
TEST(CodeCompletion, TheTablesAreAskedForOnlyWhenARuleNeedsThem)
{
    int asked = 0;
    CCodeCompletion::Sources sources;
    sources.tables = [&asked] {
        ++asked;
        return QStringList{QStringLiteral("lager")};
    };
    for (const QString& typed : {QStringLiteral("S"), QStringLiteral("SE"), QStringLiteral("SEL")})
        CCodeCompletion::Find(typed, false, sources);
    EXPECT_EQ(asked, 0) << "ordinary typing must not read the catalog";
    CCodeCompletion::Find(QStringLiteral("FROM "), false, sources);
    EXPECT_EQ(asked, 1);
}

// MakroIn returns the first key of the list that occurs anywhere in the text, not the one that
// occurs earliest. $(.Year) comes first in the text, but $(.Month) comes first in keys and wins.
// An incomplete "$(.Yea" matches no key and gives an empty string.
TEST(CodeCompletion, TheMacroNearThePointerIsTheFirstOfTheTableThatOccurs)
{
    const QStringList keys{QStringLiteral("$(.Month)"), QStringLiteral("$(.Year)")};
    EXPECT_EQ(CCodeCompletion::MakroIn(QStringLiteral("WHERE y = $(.Year) AND m = $(.Month)"), keys),
              QStringLiteral("$(.Month)"));
    EXPECT_EQ(CCodeCompletion::MakroIn(QStringLiteral("WHERE y = $(.Yea"), keys), QString());
}


// What the name before a dot stands for in the statement around the caret.
TEST(TableAliases, ANameBeforeTheDotResolvesToTheTableOfTheStatement)
{
    struct Case
    {
        const char* name;
        QString statement;
        QString qualifier;
        bool found;
        CTableAliases::Table table;
    };
    // The cases show several rules. The qualifier is matched without regard to case ("K" finds
    // alias k). Quotes are stripped from schema, table and alias. An alias hides a table of the
    // same name. A schema.table qualifier resolves even when it is absent from the statement. The
    // alias of a derived table names nothing, though the FROM inside it counts. Names inside
    // strings and comments are ignored.
    const Case cases[] = {
        {"plain alias", QStringLiteral("SELECT * FROM kunde k WHERE k."), QStringLiteral("k"), true,
         {QString(), QStringLiteral("kunde"), QStringLiteral("k")}},
        {"alias of a schema-qualified table", QStringLiteral("SELECT k. FROM s.kunde k"), QStringLiteral("K"), true,
         {QStringLiteral("s"), QStringLiteral("kunde"), QStringLiteral("k")}},
        {"JOIN … AS x", QStringLiteral("SELECT * FROM a JOIN s.lager AS x ON x.nr = a.nr"), QStringLiteral("x"), true,
         {QStringLiteral("s"), QStringLiteral("lager"), QStringLiteral("x")}},
        {"second of a comma list", QStringLiteral("SELECT * FROM kunde k, lager l WHERE"), QStringLiteral("l"), true,
         {QString(), QStringLiteral("lager"), QStringLiteral("l")}},
        {"quoted names lose their quotes", QStringLiteral("SELECT * FROM \"Mein Schema\".\"Kunden Alt\" \"K A\""),
         QStringLiteral("\"K A\""), true, {QStringLiteral("Mein Schema"), QStringLiteral("Kunden Alt"), QStringLiteral("K A")}},
        {"an alias hides a table of its name", QStringLiteral("SELECT * FROM kunde lager, lager x"),
         QStringLiteral("lager"), true, {QString(), QStringLiteral("kunde"), QStringLiteral("lager")}},
        {"a table without alias by its name", QStringLiteral("SELECT * FROM s.kunde WHERE kunde."),
         QStringLiteral("kunde"), true, {QStringLiteral("s"), QStringLiteral("kunde"), QString()}},
        {"schema.table named in the statement keeps its alias", QStringLiteral("SELECT * FROM s.kunde k"),
         QStringLiteral("s.kunde"), true, {QStringLiteral("s"), QStringLiteral("kunde"), QStringLiteral("k")}},
        {"schema.table not in the statement", QStringLiteral("SELECT "), QStringLiteral("s.kunde"), true,
         {QStringLiteral("s"), QStringLiteral("kunde"), QString()}},
        {"a keyword is no alias", QStringLiteral("SELECT * FROM kunde WHERE x = 1"), QStringLiteral("where"), false, {}},
        {"UPDATE and INSERT INTO name tables", QStringLiteral("UPDATE kunde u SET u.name = 1"), QStringLiteral("u"),
         true, {QString(), QStringLiteral("kunde"), QStringLiteral("u")}},
        {"a derived table's alias names no table", QStringLiteral("SELECT * FROM (SELECT * FROM lager) d"),
         QStringLiteral("d"), false, {}},
        {"the FROM inside a derived table counts", QStringLiteral("SELECT * FROM (SELECT * FROM lager l) d WHERE"),
         QStringLiteral("l"), true, {QString(), QStringLiteral("lager"), QStringLiteral("l")}},
        {"FROM in a string or a comment names nothing",
         QStringLiteral("SELECT 'FROM kunde k' -- FROM kunde k\n/* FROM kunde k */"), QStringLiteral("k"), false, {}},
        {"an unknown name", QStringLiteral("SELECT * FROM kunde k"), QStringLiteral("z"), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTableAliases::Table table;
        // table is meaningful only when Resolve returns true, so its fields are compared only
        // then.
        EXPECT_EQ(CTableAliases::Resolve(c.statement, c.qualifier, table), c.found);
        if (c.found) {
            EXPECT_EQ(table.schema, c.table.schema);
            EXPECT_EQ(table.table, c.table.table);
            EXPECT_EQ(table.alias, c.table.alias);
        }
    }
}

TEST(TableAliases, TheQualifierAndTheStatementAroundTheCaret)
{
    // QualifierBeforeDot returns the dotted name just before a trailing dot, keeping quotes and
    // brackets. A macro opening, text without a dot, or a dot right after an operator gives an
    // empty string.
    const struct
    {
        QString before;
        QString qualifier;
    } qualifiers[] = {
        {QStringLiteral("WHERE k."), QStringLiteral("k")},
        {QStringLiteral("JOIN s.kunde."), QStringLiteral("s.kunde")},
        {QStringLiteral("WHERE \"K A\"."), QStringLiteral("\"K A\"")},
        {QStringLiteral("x = [s].[t]."), QStringLiteral("[s].[t]")},
        {QStringLiteral("$(."), QString()},
        {QStringLiteral("WHERE k"), QString()},
        {QStringLiteral("1 + ."), QString()},
    };
    for (const auto& q : qualifiers)
        EXPECT_EQ(CTableAliases::QualifierBeforeDot(q.before), q.qualifier) << q.before.toStdString();

    const QString text = QStringLiteral("SELECT 1 FROM a x;\nSELECT ';' FROM b x WHERE x.; SELECT 3 FROM c x");
    // Adding 2 skips "x.", so the caret stands on the ";" after it. The ";" inside the quoted ';'
    // does not split the second statement, which starts after the first statement's ";" and keeps
    // its leading newline.
    const int caret = int(text.indexOf(QLatin1String("x.;"))) + 2;
    EXPECT_EQ(CTableAliases::StatementAt(text, caret), QStringLiteral("\nSELECT ';' FROM b x WHERE x."));
    // With the caret at the end, the statement runs from just after the last ";" to the end,
    // keeping the leading blank.
    EXPECT_EQ(CTableAliases::StatementAt(text, int(text.size())), QStringLiteral(" SELECT 3 FROM c x"));
}

TEST(CodeCompletion, AfterAnAliasTheColumnsOfItsTable)
{
    QStringList asked;
    CCodeCompletion::Sources sources;
    // The catalog spells KUNDE in upper case and also holds a table literally named k. That lets
    // the cases tell "alias k of kunde" apart from "table k without an alias".
    sources.tables = [] { return QStringList{QStringLiteral("KUNDE"), QStringLiteral("lager"), QStringLiteral("k")}; };
    // Every table name the columns source is asked for is recorded. Each case can then check
    // exactly which catalog lookups Find made, including none for an alias of a table the catalog
    // lacks.
    sources.columns = [&asked](const QString& table) {
        asked.append(table);
        return table == QLatin1String("KUNDE") ? QStringList{QStringLiteral("nr"), QStringLiteral("name")}
                                               : QStringList{QStringLiteral("menge")};
    };
    const struct
    {
        const char* name;
        QString before;
        QString statement;
        QStringList entries;
        QStringList asked;
    } cases[] = {
        {"alias before the caret", QStringLiteral("FROM kunde k WHERE k."), QString(),
         {QStringLiteral("name"), QStringLiteral("nr")}, {QStringLiteral("KUNDE")}},
        {"alias after the caret, schema-qualified", QStringLiteral("SELECT k."),
         QStringLiteral("SELECT k. FROM s.kunde AS k"), {QStringLiteral("name"), QStringLiteral("nr")},
         {QStringLiteral("KUNDE")}},
        {"schema.table", QStringLiteral("SELECT s.lager."), QStringLiteral("SELECT s.lager."),
         {QStringLiteral("menge")}, {QStringLiteral("lager")}},
        {"without an alias the table named k", QStringLiteral("SELECT k."), QStringLiteral("SELECT k. FROM k"),
         {QStringLiteral("menge")}, {QStringLiteral("k")}},
        {"an alias of a table the catalog does not know asks nothing", QStringLiteral("SELECT z."),
         QStringLiteral("SELECT z. FROM fremd z"), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        const QString statement = c.statement;
        // An empty statement leaves the source unset, and Find then works from the text before the
        // caret alone, as in the first case. Otherwise the lambda returns the whole statement,
        // text after the caret included, so a later FROM can define the alias.
        sources.statement = statement.isEmpty() ? std::function<QString()>() : [statement] { return statement; };
        EXPECT_EQ(CCodeCompletion::Find(c.before, false, sources).entries, c.entries);
        EXPECT_EQ(asked, c.asked);
    }

    // Where the connection tells schemas apart: the table of that schema, in the catalog's spelling.
    QStringList schemaAsked;
    sources.schemaColumns = [&schemaAsked](const QString& schema, const QString& table) {
        schemaAsked.append(schema + QLatin1Char('.') + table);
        return QStringList{QStringLiteral("ort")};
    };
    sources.statement = [] { return QStringLiteral("SELECT k. FROM S.kunde k"); };
    // columns is still set, yet the result is only schemaColumns' "ort" and not KUNDE's nr and
    // name. The table goes to schemaColumns as KUNDE, the catalog's spelling, although the
    // statement writes kunde.
    EXPECT_EQ(CCodeCompletion::Find(QStringLiteral("SELECT k."), false, sources).entries, QStringList{QStringLiteral("ort")});
    EXPECT_EQ(schemaAsked, QStringList{QStringLiteral("S.KUNDE")});
}

}
