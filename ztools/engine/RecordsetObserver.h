#pragma once

#include <QString>
#include <QStringList>

class CDatabase;
class CDBVariant;
class CODBCFieldInfo;
class CZPropertyPage;
class CZRecordsetReader;
class CZReport;

// Whatever consumes what a recordset reader produces: result grids, the output pane, plug-ins.
// The reader calls an observer only while IsActive() is true. Column and row numbers are 0-based.
// A null cell text means a NULL value. The reader never owns its observers.
class CZRecordsetObserver
{
public:
    CZRecordsetObserver() = default;
    virtual ~CZRecordsetObserver();
    CZRecordsetObserver(const CZRecordsetObserver&) = delete;
    CZRecordsetObserver& operator=(const CZRecordsetObserver&) = delete;

    void SetName(const QString& name) { m_name = name; }
    const QString& GetName() const { return m_name; }

    // The settings page for the reader's sheet (a null reader: for the observer's own sheet).
    virtual CZPropertyPage* GetPropertyPage(CZRecordsetReader* reader) const;
    // A sheet "Eigenschaften" with the observer's page; 2 (Cancel) when it has none.
    virtual int DoSettingsDlg();
    virtual void GetKeywords(QStringList& keywords) const;
    virtual int IsActive() const;
    virtual void Activate(int active);
    // Non-zero when the observer has deleted itself; the base leaves that to its owner.
    virtual int Delete();

    virtual int OnRSRAddToReader(CZRecordsetReader* reader);
    virtual int OnRSRRemoveFromReader(CZRecordsetReader* reader);
    virtual int OnRSRInit(CZRecordsetReader* reader);
    virtual int OnRSRExit(CZRecordsetReader* reader);
    // CMD_UNKNOWN (2) when the command is not the observer's.
    virtual int OnRSRCmd(CZRecordsetReader* reader, CDatabase* database, const QString& command);
    virtual int OnRSRBegin(CZRecordsetReader* reader, CDatabase* database);
    virtual int OnRSREnd(CZRecordsetReader* reader, int result);
    virtual int OnRSRRecordsetOpened(CZRecordsetReader* reader);
    virtual int OnRSRRecordsetClosed(CZRecordsetReader* reader);
    virtual int OnRSRColumnCount(CZRecordsetReader* reader, int count);
    virtual int OnRSRNewCol(CZRecordsetReader* reader, int column, const CODBCFieldInfo& info);
    virtual int OnRSRNewRow(CZRecordsetReader* reader, int row, const QString& rowText);
    virtual int OnRSREndRow(CZRecordsetReader* reader, int row);
    virtual int OnRSRNewCellData(CZRecordsetReader* reader, int column, int row, const CDBVariant& value);
    // text is only valid during the call; copy it to keep it.
    virtual int OnRSRNewCellData(CZRecordsetReader* reader, int column, int row, const QString* text);
    virtual int OnRSRMessage(CZRecordsetReader* reader, const CZReport& report);

protected:
    // A copy of the reader's current report with this kind and text goes out through the reader,
    // so it carries the reader's source, context and statement lines.
    void Info(CZRecordsetReader* reader, const QString& text, int keepDetail);
    void Warn(CZRecordsetReader* reader, const QString& text, int keepDetail);
    void Error(CZRecordsetReader* reader, const QString& text, int keepDetail);

private:
    void Send(CZRecordsetReader* reader, int kind, const QString& text, int keepDetail);

    QString m_name;
};
