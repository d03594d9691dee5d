// Splits a generated script of mixed statements, comments and quoted text and compares the
// throughput with a plain scan of the same text (counting line feeds).
#include "engine/StatementSplitter.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

QString GenerateScript(qsizetype targetBytes)
{
    const QString pieces[] = {
        QStringLiteral("SELECT k.name, k.ort FROM kunden k WHERE k.plz LIKE '8%';\n"),
        QStringLiteral("-- Rechnungen des Monats\nUPDATE rechnung SET status = 'bezahlt; ok' WHERE nr = 17;\n"),
        QStringLiteral("/* Block-Kommentar\n   über zwei Zeilen; mit Semikolon */ INSERT INTO t VALUES (1, \"x;y\", 'Müller');\n"),
        QStringLiteral("SELECT {fn CONCAT(vorname, nachname)} AS name\n  FROM personen\n WHERE id > 10;\n"),
        QStringLiteral("DELETE FROM log WHERE text = 'a--b /* kein Kommentar */';\n"),
    };
    QString script;
    script.reserve(targetBytes / 2 + 256);
    for (int i = 0; script.size() * 2 < targetBytes; ++i)
        script += pieces[i % 5];
    return script;
}

}

int main(int argc, char** argv)
{
    const qsizetype megabytes = argc > 1 ? std::atoll(argv[1]) : 20;
    const QString script = GenerateScript(megabytes * 1024 * 1024);
    const double mb = double(script.size()) * 2 / (1024.0 * 1024.0);

    double bestScan = 1e9;
    double bestSplit = 1e9;
    double bestRead = 1e9;
    volatile qsizetype sink = 0;
    CZSQL sql;  // one splitter refilled for each run, as a script window does
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        qsizetype lines = 0;
        for (const QChar c : script)
            lines += c == u'\n';
        sink = sink + lines;
        bestScan = std::min(bestScan, timer.nsecsElapsed() / 1e9);

        timer.restart();
        sql.SetSQL(script);
        sink = sink + sql.GetSize();
        bestSplit = std::min(bestSplit, timer.nsecsElapsed() / 1e9);

        // Not part of the comparison: what a run then pays to take every statement, one copy each.
        timer.restart();
        for (int i = 0; i < sql.GetSize(); ++i)
            sink = sink + sql.GetAt(i).size();
        bestRead = std::min(bestRead, timer.nsecsElapsed() / 1e9);
    }
    std::printf("text %.1f MB (UTF-16), %d statements\nplain scan %.0f MB/s\nsplitter   %.0f MB/s\n"
                "ratio      %.2f\n(reading every statement afterwards: %.0f MB/s of text)\n",
                mb, sql.GetSize(), mb / bestScan, mb / bestSplit, bestScan / bestSplit, mb / bestRead);
    return 0;
}
