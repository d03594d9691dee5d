// The small text parsers: the SELECT model, the key=value store, separated lists and ini text.
// Besides not crashing, each must agree with itself after a change and a re-read.
#include "config/CSVString.h"
#include "config/IniFile.h"
#include "config/Registry.h"
#include "engine/SQL.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void fuzzSql(const QString& text)
{
    CSQL sql(text);
    QStringList fields;
    sql.GetFields(fields, 0);
    QString expression, direction;
    for (int i = 0; i < sql.GetOrderByCount(); ++i)
        sql.GetOrderBy(i, expression, direction);
    const int parsed = sql.Parse();
    if (parsed && !text.contains(QLatin1String("[#")) && sql.Build()) {
        // A rebuilt statement says the same as the parts it was built from.
        CSQL again(sql.GetSQL());
        check(again.Parse() == 1);
        QStringList a, b;
        sql.GetFields(a, 1);
        again.GetFields(b, 1);
        check(a.size() == b.size());
        check(again.GetTable(0).compare(sql.GetTable(0), Qt::CaseInsensitive) == 0);
    }
    sql.AppendField(QStringLiteral("x"));
    sql.AddOrderBy(QStringLiteral("x"), QString());
    sql.SetOrderBy(QStringLiteral("x"), QStringLiteral("DESC"));
    sql.SetWhere(text.left(20));
}

void fuzzRegistry(const QString& text)
{
    CZRegistry store(text);
    for (int i = 0; i < store.GetSize(); ++i) {
        QString value, pair;
        store.GetValueAt(i, value);
        store.GetKeyValuePairAt(i, pair);
        store.IsSection(i);
    }
    try {
        store.GetKeyAt(store.GetSize());
        check(false);
    } catch (const std::invalid_argument&) {
    }
    // A key and value the format can carry read back as set, also from the text alone.
    QString key = text.left(8);
    key.remove(QLatin1Char(';')).remove(QLatin1Char('='));
    QString value = text.mid(8, 16);
    value.remove(QLatin1Char(';'));
    store.SetValue(key, value);
    QString read;
    check(store.GetValue(key, read) && read == value);
    const CZRegistry reread(store.GetAsString());
    check(reread.GetValue(key, read) && read == value);
    check(reread.GetAsString() == store.GetAsString());
    store.AddNewSection(key);
    store.Append(reread);
}

void fuzzLists(const QString& text)
{
    const CCSVString csv(text, QLatin1Char(';'));
    QStringList fields = csv.GetArray();
    const CCSVString joined(fields, QLatin1Char(';'));
    check(CCSVString(joined.GetText(), QLatin1Char(';')).GetArray() == fields);
}

void fuzzIni(const QString& text)
{
    CZIniFile ini(text);
    QString section = text.left(6);
    QString key = text.mid(6, 6);
    QString value = text.mid(12, 12);
    if (!ini.SetValue(section, key, value))
        return;
    QString read;
    check(ini.GetValue(section, key, read) && read == value);
    check(CZIniFile(ini.GetText()).GetValue(section, key, read) && read == value);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzzSql(text);
    fuzzRegistry(text);
    fuzzLists(text);
    fuzzIni(text);
    return 0;
}
