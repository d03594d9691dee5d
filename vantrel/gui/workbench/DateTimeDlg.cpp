/*
 * Lets the user pick a date, a time or both, and turns the choice into an ODBC escape literal. The
 * check box states and the chosen moment live in one function-local static that every dialog and
 * the static getters share. The constructor loads that state into the widgets, and accept writes
 * it back, so cancelling leaves it unchanged. GetAsSQL formats from the stored state rather than
 * from the widgets, so it reflects the dialog only after OK.
 */
#include "workbench/DateTimeDlg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// The program-wide choice: before the first OK both parts are wanted, and the moment is the one at
// which this struct was constructed.
struct Remembered
{
    bool date = true;
    bool time = true;
    QDateTime moment = QDateTime::currentDateTime();
};

// Made with the first use, which the program's start-up reaches long before any dialog opens.
Remembered& State()
{
    // Constructed on the first call and kept for the rest of the run.
    static Remembered state;
    return state;
}

// Taken at start-up so that the first opening shows the moment the program started.
const bool g_started = (State(), true);
}

// The check boxes and editors are created without a parent; putting them in the layout on Body()
// reparents them.
CDateTimeDlg::CDateTimeDlg(QWidget* parent)
    : CZDialog(parent), m_dateCheck(new QCheckBox(QStringLiteral("Datum:"))),
      m_timeCheck(new QCheckBox(QStringLiteral("Uhrzeit:"))), m_dateEdit(new QDateEdit),
      m_timeEdit(new QTimeEdit)
{
    (void)g_started;
    setWindowTitle(QStringLiteral("Datum und Uhrzeit auswählen"));
    m_dateEdit->setObjectName(QStringLiteral("date"));
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_timeEdit->setObjectName(QStringLiteral("time"));
    m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto* today = new QPushButton(QStringLiteral("Heute"));
    today->setObjectName(QStringLiteral("today"));
    // Without auto-default, Enter in an editor reaches OK rather than "Heute".
    today->setAutoDefault(false);
    auto* now = new QPushButton(QStringLiteral("Jetzt"));
    now->setObjectName(QStringLiteral("now"));
    // As with "Heute", Enter must not trigger "Jetzt".
    now->setAutoDefault(false);
    connect(today, &QPushButton::clicked, this, [this] { OnToday(); });
    connect(now, &QPushButton::clicked, this, [this] { OnNow(); });

    auto* grid = new QGridLayout;
    grid->addWidget(m_dateCheck, 0, 0);
    grid->addWidget(m_dateEdit, 0, 1);
    grid->addWidget(today, 0, 2);
    grid->addWidget(m_timeCheck, 1, 0);
    grid->addWidget(m_timeEdit, 1, 1);
    grid->addWidget(now, 1, 2);
    // OK goes through the overridden accept, which stores the choice before the dialog closes.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDateTimeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDateTimeDlg::reject);
    auto* layout = new QVBoxLayout(Body());
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // The editors start from the stored state, not from the current clock.
    const Remembered& state = State();
    m_dateCheck->setChecked(state.date);
    m_timeCheck->setChecked(state.time);
    m_dateEdit->setDate(state.moment.date());
    m_timeEdit->setTime(state.moment.time());
}

void CDateTimeDlg::OnToday()
{
    // Only the date editor changes; the time and both check boxes stay as they are.
    m_dateEdit->setDate(QDate::currentDate());
}

void CDateTimeDlg::OnNow()
{
    // Only the time editor changes; the date keeps whatever it showed.
    m_timeEdit->setTime(QTime::currentTime());
}

void CDateTimeDlg::accept()
{
    Remembered& state = State();
    state.date = m_dateCheck->isChecked();
    state.time = m_timeCheck->isChecked();
    // Local time: a moment in the hour skipped by daylight saving moves on as the system does.
    const QTime time = m_timeEdit->time();
    // Rebuilding the time from hour, minute and second sets the milliseconds to zero, so the
    // stored moment matches the seconds the literal shows.
    state.moment = QDateTime(m_dateEdit->date(), QTime(time.hour(), time.minute(), time.second()));
    CZDialog::accept();
}

QString CDateTimeDlg::GetAsSQL() const
{
    // The result is built from the shared state, so it shows the last accepted choice of any
    // dialog.
    return FormatSQL(WantsDate(), WantsTime(), RememberedMoment());
}

QString CDateTimeDlg::FormatSQL(bool date, bool time, const QDateTime& moment)
{
    // For a valid moment the fields are padded: year to four digits, the others to two; a time of
    // 9:05 gives "{t'09:05:00'}".
    const bool valid = moment.isValid();
    const QDate d = moment.date();
    const QTime t = moment.time();
    const int year = valid ? d.year() : 0;
    const int month = valid ? d.month() : 0;
    const int day = valid ? d.day() : -1;
    const int hour = valid ? t.hour() : -1;
    const int minute = valid ? t.minute() : -1;
    const int second = valid ? t.second() : -1;
    // The checks run from both parts to date only to time only; with neither part wanted the
    // result is an empty string.
    if (date && time)
        return QString::asprintf("{ts'%04d-%02d-%02d %02d:%02d:%02d'}", year, month, day, hour, minute, second);
    if (date)
        return QString::asprintf("{d'%04d-%02d-%02d'}", year, month, day);
    if (time)
        return QString::asprintf("{t'%02d:%02d:%02d'}", hour, minute, second);
    return QString();
}

bool CDateTimeDlg::WantsDate()
{
    return State().date;
}

bool CDateTimeDlg::WantsTime()
{
    return State().time;
}

QDateTime CDateTimeDlg::RememberedMoment()
{
    return State().moment;
}
