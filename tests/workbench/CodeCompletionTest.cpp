// What the editor offers to complete, by the text before the caret.
#include "support/QtPrinters.h"

#include "workbench/CodeCompletion.h"

#include <gtest/gtest.h>

namespace {

TEST(CodeCompletion, TheFirstRuleThatFitsTheTextBeforeTheCaretWins)
{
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
        if (c.connected) {
            sources.tables = [&tables] { return tables; };
            sources.columns = [](const QString& table) {
                if (table == QLatin1String("KUNDEN"))
                    return QStringList{QStringLiteral("nr"), QStringLiteral("name")};
                if (table == QLatin1String("Kunden Alt"))
                    return QStringList{QStringLiteral("alt_nr")};
                return QStringList();
            };
            sources.knownColumns = [] { return QStringList{QStringLiteral("menge"), QStringLiteral("nr")}; };
            sources.quote = QStringLiteral("\"");
        }
        // A keyword that is also a table's name is offered once.
        sources.keywords = [] { return QStringList{QStringLiteral("SELECT"), QStringLiteral("LIKE"), QStringLiteral("LAGER")}; };
        const CCodeCompletion::List list = CCodeCompletion::Find(c.before, c.onRequest, sources);
        EXPECT_EQ(list.entries, c.entries);
        EXPECT_EQ(list.typed, c.typed);
    }
}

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

TEST(CodeCompletion, TheMacroNearThePointerIsTheFirstOfTheTableThatOccurs)
{
    const QStringList keys{QStringLiteral("$(.Month)"), QStringLiteral("$(.Year)")};
    EXPECT_EQ(CCodeCompletion::MakroIn(QStringLiteral("WHERE y = $(.Year) AND m = $(.Month)"), keys),
              QStringLiteral("$(.Month)"));
    EXPECT_EQ(CCodeCompletion::MakroIn(QStringLiteral("WHERE y = $(.Yea"), keys), QString());
}

}
