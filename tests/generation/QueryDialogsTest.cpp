/*
 * Tests the query manager dialog and the query edit dialog against a config file that SetUp writes
 * into a temporary folder. FakeUserInterface records the messages and questions the dialogs raise
 * and supplies the answer to questions. WhenEditing reaches the modal edit dialog that OnNew or
 * OnEdit opens through a zero-delay timer, which fills it in and presses OK once the event loop
 * runs. Every saving test reopens the dialog on the file to see what was written.
 */
#include "settings/QueryEditDlg.h"
#include "settings/QueryManagerDlg.h"
#include "support/FakeUserInterface.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The default product comes from CQuery, so the expectations don't spell it out.
const QString kDefault = CQuery::DefaultProduct();

class QueryDialogsTest : public ::testing::Test
{
protected:
    // Writes four entries, with "Zählen" appearing twice: once for the default product and once
    // for EXCEL. The file is closed when QFile goes out of scope.
    void SetUp() override
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<vtl.config><queries>"
                   "<query name=\"Zählen\">SELECT count(*) FROM t</query>"
                   "<query name=\"Zählen\" dbms=\"EXCEL\">SELECT count(*) FROM [t]</query>"
                   "<query name=\"Alle\">SELECT * FROM t</query>"
                   "<query name=\"Zeit\">SELECT now()</query>"
                   "</queries></vtl.config>");
    }

    // One "name|product|text" string for each top-level row.
    static QStringList Rows(const QTreeWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            rows.append(item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2));
        }
        return rows;
    }

    // Fills the edit dialog that the next action opens and presses OK; `after` sees it then.
    void WhenEditing(const QString& name, const QString& text, const std::function<void(CQueryEditDlg&)>& after)
    {
        // Captures are by value because the lambda runs after WhenEditing has returned.
        QTimer::singleShot(0, [name, text, after] {
            auto* dialog = qobject_cast<CQueryEditDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->GetNameEdit()->setText(name);
            dialog->GetTextEdit()->setPlainText(text);
            dialog->accept();
            after(*dialog);
            // If OK was refused, the dialog is still open, and rejecting it lets the call that
            // opened it return.
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    // m_dir is declared before m_path so it exists when m_path's initializer asks it for a file
    // path.
    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("vtl.config"));
    FakeUserInterface m_ui;
};

TEST_F(QueryDialogsTest, ListIsSortedByNameWithOneRowPerText)
{
    CQueryManagerDlg dialog(nullptr, m_path);
    EXPECT_EQ(Rows(dialog.GetList()), QStringList({"Alle|" + kDefault + "|SELECT * FROM t",
                                                   "Zählen|" + kDefault + "|SELECT count(*) FROM t",
                                                   "Zählen|EXCEL|SELECT count(*) FROM [t]",
                                                   "Zeit|" + kDefault + "|SELECT now()"}));
}

TEST_F(QueryDialogsTest, EditRulesAndTheirMessages)
{
    const struct
    {
        const char* what;
        int row;         // the row edited, -1 for a new query without selection
        QString name;
        QString text;
        const char* message; // empty: accepted
    } cases[] = {
        {"no name", -1, QString(), QStringLiteral("SELECT 1"), "Bitte geben Sie eine Bezeichnung für Ihre Abfrage ein!"},
        {"no text", -1, QStringLiteral("X"), QString(), "Bitte geben Sie SQL-Anweisung für Ihre Abfrage ein!"},
        // The lookup falls back to the default: the EXCEL text may not become a copy of it.
        {"specific equal to the default", 2, QStringLiteral("Zählen"), QStringLiteral("SELECT count(*) FROM t"),
         "Die Abfrage existiert bereits."},
        {"changed default", 1, QStringLiteral("Zählen"), QStringLiteral("SELECT count(1) FROM t"), ""},
    };
    // Each case builds a fresh dialog from the unchanged file, with the earlier messages cleared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.messages.clear();
        CQueryManagerDlg dialog(nullptr, m_path);
        if (c.row >= 0)
            dialog.GetList()->setCurrentItem(dialog.GetList()->topLevelItem(c.row));
        bool stayedOpen = false;
        WhenEditing(c.name, c.text, [&stayedOpen](CQueryEditDlg& edit) { stayedOpen = edit.isVisible(); });
        c.row >= 0 ? dialog.OnEdit() : dialog.OnNew();
        const QString message = QString::fromUtf8(c.message);
        // A message, the edit dialog staying open and the manager staying unchanged all go
        // together.
        EXPECT_EQ(stayedOpen, !message.isEmpty());
        EXPECT_EQ(dialog.IsChanged(), message.isEmpty());
        if (message.isEmpty())
            EXPECT_TRUE(m_ui.messages.isEmpty()) << m_ui.messages.join('\n').toStdString();
        else
            EXPECT_TRUE(m_ui.messages.value(0).startsWith(message)) << m_ui.messages.join('\n').toStdString();
    }
}

TEST_F(QueryDialogsTest, OkSavesAndCancelDoesNot)
{
    {
        CQueryManagerDlg dialog(nullptr, m_path);
        dialog.GetList()->setCurrentItem(dialog.GetList()->topLevelItem(0));
        m_ui.answer = CZUserInterface::AnswerYes;
        // With the answer Yes the question is confirmed and row 0 is deleted, but the dialog is
        // then rejected.
        dialog.OnDelete();
        EXPECT_EQ(m_ui.questions, QStringList{QStringLiteral("Abfrage 'Alle' wirklich löschen?")});
        dialog.reject();
    }
    {
        CQueryManagerDlg dialog(nullptr, m_path);
        EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 4) << "cancelled: nothing saved";
        dialog.GetList()->setCurrentItem(dialog.GetList()->topLevelItem(0));
        // m_ui is shared across both blocks, so the answer is still Yes here.
        dialog.OnDelete();
        dialog.accept();
    }
    CQueryManagerDlg dialog(nullptr, m_path);
    // Accepting saved the deletion of "Alle", and the reload shows the other three rows.
    EXPECT_EQ(Rows(dialog.GetList()), QStringList({"Zählen|" + kDefault + "|SELECT count(*) FROM t",
                                                   "Zählen|EXCEL|SELECT count(*) FROM [t]",
                                                   "Zeit|" + kDefault + "|SELECT now()"}));
}

TEST_F(QueryDialogsTest, ResetAsksOnlyAfterAChange)
{
    CQueryManagerDlg dialog(nullptr, m_path);
    // With nothing changed, reset asks no question.
    dialog.OnReset();
    EXPECT_TRUE(m_ui.questions.isEmpty());
    m_ui.answer = CZUserInterface::AnswerYes;
    dialog.GetList()->setCurrentItem(dialog.GetList()->topLevelItem(0));
    dialog.OnDelete();
    EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 3);
    dialog.OnReset();
    EXPECT_EQ(m_ui.questions.last(), QStringLiteral("Möchten Sie alle Werte wieder zurücksetzen?"));
    // The confirmed reset brings back all four rows and clears the changed state.
    EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 4);
    EXPECT_FALSE(dialog.IsChanged());
}

TEST_F(QueryDialogsTest, EditModeTitlesAndTheProductList)
{
    CQueryManager2 catalogue(m_path);
    // The catalogue must be loaded before an edit dialog is built on it.
    ASSERT_TRUE(catalogue.Load());
    CQueryEditDlg edit(catalogue, false);
    edit.SetStart(QStringLiteral("Zählen"), QStringLiteral("EXCEL"), QStringLiteral("SELECT count(*) FROM [t]"));
    EXPECT_EQ(edit.windowTitle(), QStringLiteral("Abfrage verändern"));
    EXPECT_EQ(edit.Header()->GetTitle(), QStringLiteral("Abfrage 'Zählen' für EXCEL bearbeiten"));
    // In edit mode the product cannot be changed.
    EXPECT_FALSE(edit.GetProductBox()->isEnabled());
    EXPECT_EQ(edit.GetProduct(), QStringLiteral("EXCEL"));

    CQueryEditDlg create(catalogue, true);
    create.SetStart(QString(), QString(), QString());
    EXPECT_EQ(create.windowTitle(), QStringLiteral("Neue Abfrage estellen"));
    EXPECT_TRUE(create.GetProductBox()->isEnabled());
    EXPECT_EQ(create.GetProduct(), kDefault);
    QStringList products;
    for (int i = 0; i < create.GetProductBox()->count(); ++i)
        products.append(create.GetProductBox()->itemText(i));
    // In create mode the default product comes first and is preselected, followed by the fixed
    // product list.
    EXPECT_EQ(products, QStringList({kDefault, "ACCESS", "EXCEL", "Microsoft SQL Server", "Oracle"}));
}

}
