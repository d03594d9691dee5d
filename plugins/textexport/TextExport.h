#pragma once

#include "ExportFile.h"
#include "TextExportPP.h"
#include "engine/RecordsetObserver.h"

#include <QPointer>
#include <QString>

#include <string>

class CZPlugin;

// The text export of one script window: while enabled, every result set its reader produces is
// written to the export file, created afresh for each result set. The settings of the window
// live in its page; TEXTEXPORT commands change them for the rest of a run phase.
class CTextExport : public CZRecordsetObserver
{
public:
    CTextExport(CZPlugin* plugin, const CTextExportPP& defaults);
    ~CTextExport() override;

    // A new page on the window's settings, for the sheet that shows it (the sheet owns it); the
    // reader is remembered for the page. Null without a desktop.
    CZPropertyPage* GetPropertyPage(CZRecordsetReader* reader) const override;
    void GetKeywords(QStringList& keywords) const override;
    int IsActive() const override;
    // Tells the plug-in object and deletes the observer; 0 without plug-in.
    int Delete() override;

    int OnRSRInit(CZRecordsetReader* reader) override;
    int OnRSRCmd(CZRecordsetReader* reader, CDatabase* database, const QString& command) override;
    int OnRSRBegin(CZRecordsetReader* reader, CDatabase* database) override;
    int OnRSREnd(CZRecordsetReader* reader, int result) override;
    int OnRSRRecordsetOpened(CZRecordsetReader* reader) override;
    int OnRSRRecordsetClosed(CZRecordsetReader* reader) override;
    int OnRSRColumnCount(CZRecordsetReader* reader, int count) override;
    int OnRSRNewCol(CZRecordsetReader* reader, int column, const CODBCFieldInfo& info) override;
    int OnRSRNewRow(CZRecordsetReader* reader, int row, const QString& rowText) override;
    int OnRSREndRow(CZRecordsetReader* reader, int row) override;
    int OnRSRNewCellData(CZRecordsetReader* reader, int column, int row, const CDBVariant& value) override;
    int OnRSRNewCellData(CZRecordsetReader* reader, int column, int row, const QString* text) override;
    int OnRSRMessage(CZRecordsetReader* reader, const CZReport& report) override;

    CTextExportPP& Page() { return m_page; }
    const CTextExportPP& Page() const { return m_page; }
    // The run state as the commands left it.
    bool IsEnabled() const { return m_enabled; }
    const QString& GetFileName() const { return m_fileName; }
    const QString& GetSeparator() const { return m_separator; }
    bool GetRowNumbers() const { return m_rowNumbers; }
    bool GetColNames() const { return m_colNames; }
    bool GetQuote() const { return m_quote; }
    bool IsUtf8() const { return m_utf8; }

private:
    void SetDefaults();
    void DropUnusedPage() const;
    // The separator and line end are encoded once per change, not once per field.
    void EncodeSeparators();
    bool Writing() const { return m_enabled && !m_error && m_file.IsOpen(); }
    void AppendField(CZRecordsetReader* reader, const QString* text);
    void AppendText(CZRecordsetReader* reader, const QString& text);
    bool NeedsQuotes(const QString& text) const;
    void WriteLine(CZRecordsetReader* reader);
    void WriteError(CZRecordsetReader* reader, const QString& text);
    QString Tag() const;
    QString IncompleteText(const QString& path, const QString& reason) const;

    CZPlugin* m_plugin;
    mutable CTextExportPP m_page;
    mutable QPointer<QObject> m_pageGuard;  // the page last handed out, until a sheet deletes it

    bool m_enabled = false;
    QString m_fileName;
    QString m_separator;
    QString m_lineEnd;
    bool m_rowNumbers = false;
    bool m_colNames = true;
    bool m_quote = false;
    bool m_utf8 = false;

    std::string m_separatorBytes;
    QString m_separatorError;   // why the separator cannot be written; empty when it can
    std::string m_lineEndBytes;
    QString m_lineEndError;

    int m_columns = 0;
    std::string m_line;
    int m_fields = 0;
    bool m_error = false;
    CExportFile m_file;
    QString m_path;
};
