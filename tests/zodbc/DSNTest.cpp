// The data source descriptor: its text forms, parsing, equality and factories.
#include "ZDSN.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One row per type value: its type name and the expected text forms of a descriptor named Sales.
struct TypeCase
{
    int type;
    const char* typeName;
    const char* display;    // display string of a descriptor named Sales
    const char* connect;    // connect string of it
    const char* connectCmd; // GetAsVTLSLCmd(true)
    const char* disconnectCmd;
};

// Four named types, DSN_NONE and 7, a value outside them; the last two get an empty type name,
// only DSN_FILE uses FILEDSN=, and an empty command keyword leaves two spaces.
const TypeCase kTypes[] = {
    {CZDSN::DSN_USER, "Benutzer-DSN", "[Benutzer-DSN]: Sales", "DSN=Sales", "CONNECT USER_DSN \"Sales\"",
     "DISCONNECT USER_DSN \"Sales\""},
    {CZDSN::DSN_SYSTEM, "System-DSN", "[System-DSN]: Sales", "DSN=Sales", "CONNECT SYSTEM_DSN \"Sales\"",
     "DISCONNECT SYSTEM_DSN \"Sales\""},
    {CZDSN::DSN_FILE, "Datei-DSN", "[Datei-DSN]: Sales", "FILEDSN=Sales", "CONNECT FILE_DSN \"Sales\"",
     "DISCONNECT FILE_DSN \"Sales\""},
    {CZDSN::DSN_MYFILE, "Weitere Datei-DSN", "[Weitere Datei-DSN]: Sales", "DSN=Sales", "CONNECT  \"Sales\"",
     "DISCONNECT  \"Sales\""},
    {CZDSN::DSN_NONE, "", "[]: Sales", "DSN=Sales", "CONNECT  \"Sales\"", "DISCONNECT  \"Sales\""},
    {7, "", "[]: Sales", "DSN=Sales", "CONNECT  \"Sales\"", "DISCONNECT  \"Sales\""},
};

TEST(DSN, TextFormsOfEveryType)
{
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.type);
        const CZDSN dsn(QStringLiteral("Sales"), c.type);
        EXPECT_EQ(dsn.GetTypeName(), QString::fromUtf8(c.typeName));
        EXPECT_EQ(CZDSN::GetTypeName(c.type), QString::fromUtf8(c.typeName));
        EXPECT_EQ(dsn.GetPrefix(), QStringLiteral("[%1]: ").arg(QString::fromUtf8(c.typeName)));
        EXPECT_EQ(dsn.GetAsString(), QString::fromUtf8(c.display));
        EXPECT_EQ(dsn.GetConnectString(), QString::fromUtf8(c.connect));
        EXPECT_EQ(dsn.GetAsVTLSLCmd(true), QString::fromUtf8(c.connectCmd));
        EXPECT_EQ(dsn.GetAsVTLSLCmd(false), QString::fromUtf8(c.disconnectCmd));
        // True for every row, even DSN_NONE and 7, while an empty name is invalid below: validity
        // follows the name, not the type.
        EXPECT_TRUE(dsn.IsValid());
        EXPECT_EQ(dsn.IsUserDSN(), c.type == CZDSN::DSN_USER);
        EXPECT_EQ(dsn.IsSystemDSN(), c.type == CZDSN::DSN_SYSTEM);
        EXPECT_EQ(dsn.IsFileDSN(), c.type == CZDSN::DSN_FILE);
        EXPECT_EQ(dsn.IsMyFileDSN(), c.type == CZDSN::DSN_MYFILE);
    }
}

TEST(DSN, EmptyDescriptor)
{
    // The default constructor and CreateObject give the same empty state; only the connect string
    // is non-empty, with nothing after DSN=.
    for (const CZDSN& dsn : {CZDSN(), *CZDSN::CreateObject()}) {
        EXPECT_FALSE(dsn.IsValid());
        EXPECT_EQ(dsn.GetType(), -1);
        EXPECT_TRUE(dsn.GetDSN().isEmpty());
        EXPECT_EQ(dsn.GetAsString(), QString());
        EXPECT_EQ(dsn.GetAsVTLSLCmd(true), QString());
        EXPECT_EQ(dsn.GetAsVTLSLCmd(false), QString());
        EXPECT_EQ(dsn.GetConnectString(), QStringLiteral("DSN="));
    }
    // An empty name stays invalid whatever the type.
    EXPECT_FALSE(CZDSN(QString(), CZDSN::DSN_SYSTEM).IsValid());
    EXPECT_EQ(CZDSN(QString(), CZDSN::DSN_SYSTEM).GetAsString(), QString());
}

TEST(DSN, FileDescriptorsKeepTheirPathInTheConnectString)
{
    // A path with spaces and non-ASCII characters goes into the connect string as it stands:
    // FILEDSN= for DSN_FILE, DSN= for DSN_MYFILE.
    const QString path = QStringLiteral("/home/anna/Daten/Umsätze 2024.dsn");
    EXPECT_EQ(CZDSN(path, CZDSN::DSN_FILE).GetConnectString(), "FILEDSN=" + path);
    EXPECT_EQ(CZDSN(path, CZDSN::DSN_MYFILE).GetConnectString(), "DSN=" + path);
}

TEST(DSN, DisplayStringsParseBack)
{
    // Leading and trailing spaces, a name that itself looks like a display string and a path with
    // spaces must all parse back, so parsing takes only the first prefix and keeps the rest as it
    // stands.
    const QStringList names = {QStringLiteral("Sales"), QStringLiteral(" Umsätze 2024 "),
                               QStringLiteral("[System-DSN]: inner"), QStringLiteral("/srv/dsn/a b.dsn")};
    for (const int type : {CZDSN::DSN_USER, CZDSN::DSN_SYSTEM, CZDSN::DSN_FILE, CZDSN::DSN_MYFILE}) {
        for (const QString& name : names) {
            const CZDSN original(name, type);
            CZDSN parsed;
            EXPECT_TRUE(parsed.Create(original.GetAsString())) << type << ' ' << name.toStdString();
            EXPECT_EQ(parsed, original) << type << ' ' << name.toStdString();
            EXPECT_EQ(CZDSN(original.GetAsString()), original);
        }
    }
}

TEST(DSN, CreateRejectsWhatIsNoDisplayString)
{
    // The prefix must match exactly and with case: wrong case, no prefix, a leading space, no
    // space after the colon and the empty type name all fail with type DSN_NONE, even though "[]:
    // Sales" is DSN_NONE's own display form.
    for (const char* text : {"[benutzer-DSN]: Sales", "[SYSTEM-DSN]: Sales", "Sales", "", " [System-DSN]: Sales",
                             "[System-DSN]:Sales", "[]: Sales"}) {
        CZDSN dsn(QString::fromUtf8(text));
        EXPECT_FALSE(dsn.IsValid()) << text;
        EXPECT_EQ(dsn.GetType(), CZDSN::DSN_NONE) << text;
    }

    // The prefix alone: the type is taken, the name is empty.
    CZDSN prefixOnly;
    // Create returns false yet sets DSN_SYSTEM, so callers must check the result, not the type.
    EXPECT_FALSE(prefixOnly.Create(QStringLiteral("[System-DSN]: ")));
    EXPECT_EQ(prefixOnly.GetType(), CZDSN::DSN_SYSTEM);
    EXPECT_TRUE(prefixOnly.GetDSN().isEmpty());

    // A descriptor that already has a name keeps it and still answers true.
    CZDSN named = USER_DSN(QStringLiteral("Sales"));
    EXPECT_TRUE(named.Create(QStringLiteral("no prefix")));
    EXPECT_EQ(named, USER_DSN(QStringLiteral("Sales")));
}

TEST(DSN, EqualityTakesCaseAndType)
{
    // Names compare with case, so Sales and sales differ, as does the same name with another type;
    // copies and assignments compare equal.
    const CZDSN sales = SYSTEM_DSN(QStringLiteral("Sales"));
    EXPECT_EQ(sales, CZDSN(QStringLiteral("Sales"), CZDSN::DSN_SYSTEM));
    EXPECT_NE(sales, SYSTEM_DSN(QStringLiteral("sales")));
    EXPECT_NE(sales, USER_DSN(QStringLiteral("Sales")));
    EXPECT_FALSE(sales != CZDSN(sales));
    CZDSN assigned;
    assigned = sales;
    EXPECT_EQ(assigned, sales);
}

TEST(DSN, FactoriesSettersAndReset)
{
    EXPECT_EQ(USER_DSN(QStringLiteral("A")).GetType(), CZDSN::DSN_USER);
    EXPECT_EQ(SYSTEM_DSN(QStringLiteral("A")).GetType(), CZDSN::DSN_SYSTEM);
    // The flag picks a system descriptor for true and a user descriptor for false.
    EXPECT_EQ(REGISTRY_DSN(QStringLiteral("A"), true), SYSTEM_DSN(QStringLiteral("A")));
    EXPECT_EQ(REGISTRY_DSN(QStringLiteral("A"), false), USER_DSN(QStringLiteral("A")));

    CZDSN dsn;
    dsn.Set(QStringLiteral("/x/y.dsn"), CZDSN::DSN_FILE);
    EXPECT_TRUE(dsn.IsFileDSN());
    EXPECT_EQ(dsn.GetDSN(), QStringLiteral("/x/y.dsn"));
    // Reset brings the descriptor back to the default empty state.
    dsn.Reset();
    EXPECT_EQ(dsn, CZDSN());
}

TEST(DSN, CommandKeepsTheNameVerbatim)
{
    // The script parser reads the name between the quotes; nothing is escaped on the way.
    EXPECT_EQ(SYSTEM_DSN(QStringLiteral("Sa\"les")).GetAsVTLSLCmd(false),
              QStringLiteral("DISCONNECT SYSTEM_DSN \"Sa\"les\""));
}

}
