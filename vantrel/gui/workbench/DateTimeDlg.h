#pragma once

#include "ui/Dialog.h"

#include <QDateTime>

class QCheckBox;
class QDateEdit;
class QTimeEdit;

// "Datum und Uhrzeit auswählen": a date, a time or both, turned into an ODBC date/time literal.
// What the user chose last stands for the next opening, for as long as the program runs.
class CDateTimeDlg : public CZDialog
{
    Q_OBJECT
public:
    explicit CDateTimeDlg(QWidget* parent = nullptr);

    // After OK: the literal of the choice, empty when neither part is wanted.
    QString GetAsSQL() const;
    // "{ts'…'}", "{d'…'}", "{t'…'}" or nothing; an invalid moment gives -1 for the day and the
    // time parts and 0 for month and year.
    static QString FormatSQL(bool date, bool time, const QDateTime& moment);

    QCheckBox* GetDateCheck() const { return m_dateCheck; }
    QCheckBox* GetTimeCheck() const { return m_timeCheck; }
    QDateEdit* GetDateEdit() const { return m_dateEdit; }
    QTimeEdit* GetTimeEdit() const { return m_timeEdit; }

    // The remembered state (the start of the program until the first OK).
    static bool WantsDate();
    static bool WantsTime();
    static QDateTime RememberedMoment();

    void accept() override;

private:
    void OnToday();
    void OnNow();

    QCheckBox* m_dateCheck;
    QCheckBox* m_timeCheck;
    QDateEdit* m_dateEdit;
    QTimeEdit* m_timeEdit;
};
