/*
 * Checks the macro table. Names are kept in "$(name)" form. References expand with a default value
 * or "< not set >". The shortcut expansion must give what a plain pass over every macro in
 * definition order gives. There are checks on the size limit and cancellation, on date and time
 * names that are computed on read, on macros loaded from the environment, and on the .LastError
 * macro. The free functions work on one table shared by the process, so those tests remove their
 * names afterwards. Tests that build a CZMakros of their own stay apart from the shared table.
 */
#include "engine/LastError.h"
#include "engine/Makros.h"
#include "odbc/RunControl.h"
#include "support/QtPrinters.h"
#include "support/ReportCollector.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

namespace {

using namespace LE::MAKROS;

// Each test works on names of its own and removes them, as the table is process-wide.
class Makros : public ::testing::Test
{
protected:
    // Return values are ignored because not every test declares every name listed.
    void TearDown() override
    {
        for (const char* name : {".TableName", ".ConnectString", "Kunde", "Leer", ".LastError", "Year"})
            DeleteMakro(QString::fromLatin1(name));
    }
};

TEST_F(Makros, NamesNormaliseToReferenceForm)
{
    // Returns 1 for a new name. Declaring "$(Kunde)" again gives 0 because it is the same name, so
    // the value stays "Meier".
    EXPECT_EQ(DeclareMakro(QStringLiteral("Kunde"), QStringLiteral("Meier")), 1);
    EXPECT_EQ(DeclareMakro(QStringLiteral("$(Kunde)"), QStringLiteral("x")), 0);
    QString value;
    EXPECT_EQ(GetMakroValue(QStringLiteral("$(Kunde)"), value), 1);
    EXPECT_EQ(value, QStringLiteral("Meier"));
    EXPECT_EQ(GetMakroValue(QStringLiteral("kunde"), value), 0);  // case matters
    QStringList keys;
    GetMakroList(keys);
    // Names are listed in reference form, not as they were declared.
    EXPECT_TRUE(keys.contains(QStringLiteral("$(Kunde)")));
    // Returns 1 when something was deleted and 0 when the name was already gone.
    EXPECT_EQ(DeleteMakro(QStringLiteral("Kunde")), 1);
    EXPECT_EQ(DeleteMakro(QStringLiteral("Kunde")), 0);
}

TEST_F(Makros, ExpansionDefaultsAndNotSet)
{
    // .TableName gets an empty value, while .ConnectString is declared without one. The results
    // below show the difference between the two.
    DeclareMakro(QStringLiteral(".TableName"), QString());
    DeclareMakro(QStringLiteral(".ConnectString"));
    EXPECT_EQ(Makro(QStringLiteral("SELECT * FROM $(.TableName)"), QString()), QStringLiteral("SELECT * FROM "));
    EXPECT_EQ(Makro(QStringLiteral("$(.TableName)"), QStringLiteral("???")), QStringLiteral("???"));
    // A macro declared without a value expands to "< not set >" whatever the default.
    EXPECT_EQ(Makro(QStringLiteral("$(.ConnectString)"), QStringLiteral("???")), QStringLiteral("< not set >"));
    SetMakroValue(QStringLiteral(".TableName"), QStringLiteral("kunden"));
    EXPECT_EQ(Makro(QStringLiteral("SELECT * FROM $(.TableName) JOIN $(.TableName)"), QString()),
              QStringLiteral("SELECT * FROM kunden JOIN kunden"));
    // An unknown reference is left as it was written.
    EXPECT_EQ(Makro(QStringLiteral("x $(UNBEKANNT) y"), QString()), QStringLiteral("x $(UNBEKANNT) y"));
}

// Expansion looks only at the macros a text refers to, but must give what trying every macro of
// the table in definition order gives: a value's reference counts when its macro comes later,
// names may hold ")" or lack it, and a replacement can join text into a new reference.
TEST(MakroExpansion, MatchesTryingEveryMacroInOrder)
{
    // In the reference, "$(Teil)te2)" first becomes "$(Kette2)" through Teil. Kette2 comes later
    // in the order, so the result becomes "ende". That is the joined reference described above.
    const std::pair<const char*, const char*> definitions[] = {
        {"Kette1", "$(Kette2)"},   // refers to a later macro: expanded
        {"Teil", "$(Ket"},         // joined with the text that follows into $(Kette2)
        {"Kette2", "ende"},
        {"Spaet", "$(Kette1)"},    // refers to an earlier macro: stays
        {"$(offen", "OFFEN"},      // a name without ")"
        {"$(a)b)", "AB"},          // a name with ")" inside, before the shorter one
        {"a", "A"},
        {"Leer", ""},
        {"Selbst", "$(Selbst)!"},
    };
    for (const auto& [name, value] : definitions)
        ASSERT_EQ(DeclareMakro(QString::fromUtf8(name), QString::fromUtf8(value)), 1) << name;
    // Deleted and declared again: last in the order now.
    DeleteMakro(QStringLiteral("Kette1"));
    // Deleting and declaring again moves Kette1 to the end. This checks that the table's order,
    // not the order of this list, decides which replacements happen.
    DeclareMakro(QStringLiteral("Kette1"), QStringLiteral("$(Kette2)"));

    // Walks the table in order. Each key found anywhere in the text is replaced at every place,
    // using the value or the default when the value is empty. Empty keys are skipped.
    const auto reference = [](const QString& text, const QString& defaultValue) {
        QString result = text;
        for (const auto& [key, value] : Table().GetMakros()) {
            if (!key.isEmpty() && result.contains(key))
                result.replace(key, value.isEmpty() ? defaultValue : value);
        }
        return result;
    };
    const char* const texts[] = {
        "$(Kette1)", "$(Kette2) $(Kette1)", "$(Spaet)", "$(Teil)te2)", "$(a)b) und $(a)", "$(offen und $(offenbar)",
        "$($(a))", "[$(Leer)]", "$(Selbst)", "$(UNBEKANNT) $(a", "ohne Verweis", "$(", "$()",
    };
    for (const char* text : texts) {
        for (const QString& defaultValue : {QString(), QStringLiteral("???")}) {
            const QString input = QString::fromUtf8(text);
            EXPECT_EQ(Makro(input, defaultValue), reference(input, defaultValue)) << text;
        }
    }
    for (const auto& [name, value] : definitions)
        DeleteMakro(QString::fromUtf8(name));
}

// A table of its own where each macro doubles the text of the next one: depth d gives 2^d times
// the last value.
CZMakros& DoublingChain(CZMakros& table, int depth, const QString& last)
{
    // Macro D0 to D(depth-1) each hold two references to the next one, and D(depth) holds the last
    // value. With depth 10 and 8 characters, D0 expands to 1024 copies, which is 8192 characters.
    for (int i = 0; i < depth; ++i)
        table.DeclareMakro(QStringLiteral("D%1").arg(i), QStringLiteral("$(D%1)$(D%1)").arg(i + 1));
    table.DeclareMakro(QStringLiteral("D%1").arg(depth), last);
    return table;
}

TEST(MakroExpansion, DoublingMacrosExpandWholeUpToTheLimitAndStopThere)
{
    CZMakros small(0);
    QString result;
    EXPECT_EQ(DoublingChain(small, 10, QStringLiteral("abcdefgh")).Expand(QStringLiteral("<$(D0)>"), QString(), result, nullptr),
              CZMakros::Expansion::Done);
    EXPECT_EQ(result, QLatin1Char('<') + QStringLiteral("abcdefgh").repeated(1024) + QLatin1Char('>'));

    // 2^24 times 8 characters is twice the limit: the expansion ends with the error, not after
    // building the text (or filling the memory).
    CZMakros deep(0);
    DoublingChain(deep, 24, QStringLiteral("abcdefgh"));
    // The form with a result and a status reports TooLarge.
    EXPECT_EQ(deep.Expand(QStringLiteral("SELECT '$(D0)'"), QString(), result, nullptr), CZMakros::Expansion::TooLarge);
    // The plain form gives the text back as written.
    EXPECT_EQ(deep.Expand(QStringLiteral("SELECT '$(D0)'"), QString()), QStringLiteral("SELECT '$(D0)'"));

    const QString message = CZMakros::TooLargeText();
    EXPECT_TRUE(message.contains(QStringLiteral("64 MB"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::number(CZMakros::MaxExpandedSize))) << message.toStdString();
}

TEST(MakroExpansion, ManyOpenReferencesAreReadOnce)
{
    CZMakros table(0);
    table.DeclareMakro(QStringLiteral("Kunde"), QStringLiteral("Meier"));
    // 100000 unclosed "$(" placed in front of a real reference. The expected results show the
    // reference still expands and the openings stay as text.
    const QString open = QStringLiteral("$(").repeated(100000);
    QString result;
    // Before one ")" at the end, each "$(" would begin a reference as long as the rest of the text.
    EXPECT_EQ(table.Expand(open + QStringLiteral("$(Kunde) x)"), QString(), result, nullptr), CZMakros::Expansion::Done);
    EXPECT_EQ(result, open + QStringLiteral("Meier x)"));
    // Openings after the reference are kept as text too.
    EXPECT_EQ(table.Expand(QStringLiteral("$(Kunde)") + open, QString(), result, nullptr), CZMakros::Expansion::Done);
    EXPECT_EQ(result, QStringLiteral("Meier") + open);
}

TEST(MakroExpansion, CancelEndsTheExpansion)
{
    CZMakros table(0);
    DoublingChain(table, 20, QStringLiteral("x"));
    CRunControl control;
    QString result;
    // Depth 20 with "x" gives 2^20 = 1048576 characters, so a full expansion under a control that
    // has not been cancelled completes.
    EXPECT_EQ(table.Expand(QStringLiteral("$(D0)"), QString(), result, &control), CZMakros::Expansion::Done);
    EXPECT_EQ(result.size(), 1 << 20);
    control.Cancel();
    // After Cancel the same expansion reports Cancelled instead of a result.
    EXPECT_EQ(table.Expand(QStringLiteral("$(D0)"), QString(), result, &control), CZMakros::Expansion::Cancelled);

    QString error;
    DeclareMakro(QStringLiteral("Kunde"), QStringLiteral("Meier"));
    // The free Makro with a control returns false and puts CancelledText into the error, even for
    // a one-step expansion.
    EXPECT_FALSE(Makro(QStringLiteral("$(Kunde)"), QString(), result, error, &control));
    EXPECT_EQ(error, CZMakros::CancelledText());
    // Reset lets the same control be used for a successful expansion again.
    control.Reset();
    EXPECT_TRUE(Makro(QStringLiteral("$(Kunde)"), QString(), result, error, &control));
    EXPECT_EQ(result, QStringLiteral("Meier"));
    DeleteMakro(QStringLiteral("Kunde"));
}

TEST_F(Makros, SetNeverCreates)
{
    // SetMakroValue on a name not declared returns 0 and does not create it. GetMakroValue then
    // returns 0 and leaves the output string as it was.
    EXPECT_EQ(SetMakroValue(QStringLiteral("Leer"), QStringLiteral("v")), 0);
    QString value = QStringLiteral("unchanged");
    EXPECT_EQ(GetMakroValue(QStringLiteral("Leer"), value), 0);
    EXPECT_EQ(value, QStringLiteral("unchanged"));
    DeclareMakro(QStringLiteral("Leer"), QStringLiteral("a"));
    // Setting without a value turns an existing macro into "< not set >".
    EXPECT_EQ(SetMakroValue(QStringLiteral("Leer")), 1);
    GetMakroValue(QStringLiteral("Leer"), value);
    EXPECT_EQ(value, QStringLiteral("< not set >"));
}

TEST_F(Makros, DateAndTimeAreComputedOnRead)
{
    // Declaring .Year a second time still returns 1, unlike an ordinary name where that gives 0.
    EXPECT_EQ(DeclareMakro(QStringLiteral(".Year"), QStringLiteral("1999")), 1);
    EXPECT_EQ(DeclareMakro(QStringLiteral(".Year"), QStringLiteral("1999")), 1);
    QString value = QStringLiteral("unchanged");
    // Neither a read through GetMakroValue nor a write through SetMakroValue works for .Year. Only
    // expansion gives its value, which is the current year and not the declared "1999".
    EXPECT_EQ(GetMakroValue(QStringLiteral(".Year"), value), 0);
    EXPECT_EQ(value, QStringLiteral("unchanged"));
    EXPECT_EQ(SetMakroValue(QStringLiteral(".Year"), QStringLiteral("2000")), 0);
    EXPECT_EQ(Makro(QStringLiteral("$(.Year)"), QString()), QString::number(QDate::currentDate().year()));

    const char* keys[] = {".Month", ".Day", ".Hour", ".Minute", ".Second", ".Milliseconds"};
    const QRegularExpression twoDigits(QStringLiteral("^\\d{2}$"));
    for (const char* key : keys)
        DeclareMakro(QString::fromLatin1(key));
    // The first five keys must expand to two digits, and .Milliseconds, checked next, to three.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(twoDigits.match(Makro(QStringLiteral("$(%1)").arg(QLatin1String(keys[i])))).hasMatch()) << keys[i];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{3}$")).match(Makro(QStringLiteral("$(.Milliseconds)"))).hasMatch());
    // After the expansion the stored entry of .Year holds the current year, if the table has that
    // entry at all.
    for (const auto& entry : Table().GetMakros()) {
        if (entry.first == QLatin1String("$(.Year)")) {
            EXPECT_EQ(entry.second, QString::number(QDate::currentDate().year()));
        }
    }
}

TEST(MakroEnvironment, LoadsNamesAndCutsAtSecondEquals)
{
    ::setenv("VTL_MAKRO_A", "b=c", 1);
    ::setenv("Path", "lower", 1);
    // The variables are set before the table is built because a table built with 1 reads the
    // environment. "VTL_MAKRO_A=b=c" is cut at the second "=", so the value is "b".
    CZMakros table(1);
    QString value;
    EXPECT_EQ(table.GetMakro(QStringLiteral("VTL_MAKRO_A"), value), 1);
    EXPECT_EQ(value, QStringLiteral("b"));
    // Names are case sensitive, so "$(path)" does not match the variable Path.
    EXPECT_EQ(table.Expand(QStringLiteral("$(path)"), QString()), QStringLiteral("$(path)"));
    EXPECT_EQ(table.Expand(QStringLiteral("$(Path)"), QString()), QStringLiteral("lower"));
    ::unsetenv("VTL_MAKRO_A");
    ::unsetenv("Path");
}

// Exposes the protected SetLastError so the test can set an error the way a subclass would.
class ErrorHolder : public CZLastError
{
public:
    using CZLastError::SetLastError;
};

TEST_F(Makros, LastErrorFillsMacroAndTellsConsole)
{
    vtltest::ReportCollector console;
    SetMainReportReceiver(&console);
    DeclareMakro(QStringLiteral(".LastError"));
    ErrorHolder holder;
    // Setting the error fills .LastError and sends exactly one error report to the main receiver.
    holder.SetLastError(QStringLiteral("Verbindung verloren"));
    EXPECT_EQ(Makro(QStringLiteral("$(.LastError)")), QStringLiteral("Verbindung verloren"));
    ASSERT_EQ(console.reports.size(), 1);
    EXPECT_EQ(console.reports[0].GetKind(), CZReport::KindError);
    // GetLastError(1) returns the text while the call without an argument returns empty text. The
    // test expects exactly that, one after the other.
    EXPECT_EQ(holder.GetLastError(1), QStringLiteral("Verbindung verloren"));
    EXPECT_TRUE(holder.GetLastError().isEmpty());
    SetMainReportReceiver(nullptr);
}

}
