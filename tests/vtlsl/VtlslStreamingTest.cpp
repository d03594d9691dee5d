#include "vtlsl/VtlslStreaming.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Both drivers mishandle a WITH that changes data once they stream; such a script keeps the data
// sources as they are, any other streams.
TEST(VtlslStreaming, OnlyScriptsWithoutWithStatementsThatChangeDataStream)
{
    const struct
    {
        const char* script;
        bool streams;
    } cases[] = {
        {"SELECT * FROM t;", true},
        {"WITH x AS (SELECT 1) SELECT * FROM x;", true},
        {"INSERT INTO t WITH x AS (SELECT 1) SELECT * FROM x;", true},
        {"UPDATE t SET a = 1;\nDELETE FROM t;", true},
        {"SELECT 1;\n-- vorher\nwith x as (select 1) insert into t select * from x;", false},
        {"WITH x AS (SELECT 1) UPDATE t SET a = (SELECT * FROM x);", false},
        {"/* c */ WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d;", false},
        {"DEFINE MAKRO q \"WITH x AS (SELECT 1) DELETE FROM t\";\n$(q);", false},
    };
    for (const auto& c : cases) {
        const QString script = QString::fromUtf8(c.script);
        EXPECT_EQ(VtlslStreaming::Attributes(script).IsEmpty(), !c.streams) << c.script;
        EXPECT_EQ(VtlslStreaming::Notice(script).isEmpty(), c.streams) << c.script;
    }
    const CConnectString attributes = VtlslStreaming::Attributes(QStringLiteral("SELECT 1;"));
    EXPECT_EQ(attributes.Get(QStringLiteral("UseDeclareFetch")), QStringLiteral("1"));
    EXPECT_EQ(attributes.Get(QStringLiteral("StepAPI")), QStringLiteral("1"));
    EXPECT_EQ(attributes.Get(QStringLiteral("NO_CACHE")), QStringLiteral("1"));
}

// MariaDB Connector/ODBC streams from 3.1.17 on; an older one is named in a notice, other drivers never.
TEST(VtlslStreaming, OnlyAMariaDbDriverThatCannotStreamIsNamed)
{
    const struct
    {
        const char* name;
        const char* version;
        bool notice;
    } cases[] = {
        {"libmaodbc.so", "03.01.0015", true},
        {"libmaodbc.so", "03.01.0016", true},
        {"libmaodbc.so", "03.01.0017", false},
        {"libmaodbc.so", "03.02.0001", false},
        {"libmaodbc.so", "3.1.9", true},
        {"libmaodbc.so", "03.01.0100", false}, // compared as numbers, not as text
        {"libmaodbc.so", "", true},             // unknown: assume the worst
        {"psqlodbcw.so", "15.00.0000", false},
        {"libsqlite3odbc.so", "0.9998", false},
    };
    for (const auto& c : cases) {
        const QString notice = VtlslStreaming::DriverNotice(QString::fromLatin1(c.name), QString::fromLatin1(c.version));
        EXPECT_EQ(!notice.isEmpty(), c.notice) << c.name << " " << c.version;
        if (c.notice) {
            EXPECT_TRUE(notice.contains(QString::fromLatin1(c.version))) << notice.toStdString();
        }
    }
}

}
