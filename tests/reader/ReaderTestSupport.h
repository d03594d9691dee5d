/*
 * Test doubles for the record-set reader tests. RecordingObserver turns each reader callback into
 * one text entry in a list owned by the test, and can share that list with other observers, so the
 * order of calls across them can be checked. Its public fields are scripted answers or recorded
 * results: every delivered cell is kept, and a hook can run after each row ends.
 * ScriptedUserInterface adds to the shared fake a property sheet that records what it was given
 * and answers with scripted values. FakePage turns int addresses into distinct page pointers.
 */
#pragma once

#include "engine/RecordsetObserver.h"
#include "engine/RecordsetReader.h"
#include "engine/UserInterface.h"
#include "odbc/FieldInfo.h"
#include "support/FakeUserInterface.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace readertest {

// Writes every callback it gets into a shared log, so that the order across observers shows.
class RecordingObserver : public CZRecordsetObserver
{
public:
    // The log is held by reference, so it must outlive the observer; with an empty tag, entries go
    // in without a prefix.
    RecordingObserver(QStringList& log, const QString& tag = QString()) : m_log(log), m_tag(tag) {}

    // Returned by IsActive and overwritten by Activate, so a test can both script the state and
    // see what the reader set.
    int active = 1;
    // What OnRSRCmd answers after logging the command; it defaults to the reader's unknown-command
    // value.
    int commandAnswer = CZRecordsetReader::CMD_UNKNOWN;
    QStringList keywords;
    CZPropertyPage* page = nullptr;
    // When false, cells are still collected in cells but kept out of the log, which keeps the log
    // short for results with many rows.
    bool logCells = true;
    // Called after a row has ended (to cancel the read there, say).
    std::function<void(int row)> onEndRow;
    // Every cell as delivered; a NULL cell is a null text.
    QList<QString> cells;

    using CZRecordsetObserver::OnRSRNewCellData;

    int IsActive() const override { return active; }
    void Activate(int a) override { active = a; }
    // Appends, so words already in the caller's list are kept.
    void GetKeywords(QStringList& words) const override { words += keywords; }
    CZPropertyPage* GetPropertyPage(CZRecordsetReader*) const override { return page; }

    int OnRSRAddToReader(CZRecordsetReader*) override { return Log(QStringLiteral("Add")); }
    int OnRSRRemoveFromReader(CZRecordsetReader*) override { return Log(QStringLiteral("Remove")); }
    int OnRSRInit(CZRecordsetReader*) override { return Log(QStringLiteral("Init")); }
    int OnRSRExit(CZRecordsetReader*) override { return Log(QStringLiteral("Exit")); }
    // Unlike the other callbacks, this one returns the scripted answer rather than Log's 1.
    int OnRSRCmd(CZRecordsetReader*, CDatabase*, const QString& command) override
    {
        Log(QStringLiteral("Cmd ") + command);
        return commandAnswer;
    }
    int OnRSRBegin(CZRecordsetReader*, CDatabase*) override { return Log(QStringLiteral("Begin")); }
    int OnRSREnd(CZRecordsetReader*, int result) override { return Log(QStringLiteral("End %1").arg(result)); }
    int OnRSRRecordsetOpened(CZRecordsetReader*) override { return Log(QStringLiteral("Opened")); }
    int OnRSRRecordsetClosed(CZRecordsetReader*) override { return Log(QStringLiteral("Closed")); }
    int OnRSRColumnCount(CZRecordsetReader*, int count) override { return Log(QStringLiteral("Count %1").arg(count)); }
    int OnRSRNewCol(CZRecordsetReader*, int column, const CODBCFieldInfo& info) override
    {
        // Names are lowercased, so the expected log does not depend on the case in which a driver
        // reports column names.
        return Log(QStringLiteral("Col %1 %2").arg(column).arg(info.m_strName.toLower()));
    }
    int OnRSRNewRow(CZRecordsetReader*, int row, const QString& text) override
    {
        return Log(QStringLiteral("Row %1 '%2'").arg(row).arg(text));
    }
    int OnRSREndRow(CZRecordsetReader*, int row) override
    {
        Log(QStringLiteral("EndRow %1").arg(row));
        // The hook runs after "EndRow n" is logged, so anything it triggers, such as a cancel,
        // appears after that entry; the return stays 1 whatever the hook does.
        if (onEndRow)
            onEndRow(row);
        return 1;
    }
    int OnRSRNewCellData(CZRecordsetReader*, int column, int row, const QString* text) override
    {
        // A null pointer becomes a null QString, which isNull tells apart from an empty text.
        cells.append(text ? *text : QString());
        if (!logCells)
            return 1;
        // In the log a NULL cell is written as the word NULL, so a text cell holding "NULL" would
        // read the same; the cells list keeps the two apart.
        return Log(QStringLiteral("Cell %1 %2 %3").arg(column).arg(row).arg(text ? *text : QStringLiteral("NULL")));
    }

private:
    int Log(const QString& entry)
    {
        // With tag "A", "Begin" is logged as "A:Begin"; every entry returns 1, so each callback
        // that ends with Log reports success.
        m_log.append(m_tag.isEmpty() ? entry : m_tag + QLatin1Char(':') + entry);
        return 1;
    }

    QStringList& m_log;
    QString m_tag;
};

// The shared fake's scripted answers, and a property sheet that records what it was shown.
class ScriptedUserInterface : public FakeUserInterface
{
public:
    // Returned by PropertySheet as the user's answer.
    int sheetAnswer = AnswerOk;
    // Written back through activePage, as if the user left the sheet on this page.
    int sheetEndPage = 0;
    QString sheetTitle;
    QList<CZPropertyPage*> sheetPages;
    // Stays -1 until PropertySheet runs, then holds the page index the caller passed in.
    int sheetStartPage = -1;

    // The caller's activePage is recorded before it is overwritten, so sheetStartPage shows what
    // came in and the caller sees sheetEndPage.
    int PropertySheet(const QString& title, const QList<CZPropertyPage*>& pages, QWidget*, int& activePage) override
    {
        sheetTitle = title;
        sheetPages = pages;
        sheetStartPage = activePage;
        activePage = sheetEndPage;
        return sheetAnswer;
    }
};

// The engine only passes pages on; tests stand them in with distinct addresses.
inline CZPropertyPage* FakePage(int& anchor)
{
    // Different anchors give different pointers, but the result does not point at a page object,
    // so it serves only where pages are compared or passed along.
    return reinterpret_cast<CZPropertyPage*>(&anchor);
}

}
