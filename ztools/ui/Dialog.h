#pragma once

#include "ui/HelpProvider.h"

#include <QDialog>
#include <QIcon>

class QLabel;
class QVBoxLayout;

// The white band across the top of a dialog: icon, bold title, description below.
class CDialogHeader : public QWidget
{
    Q_OBJECT
public:
    explicit CDialogHeader(QWidget* parent = nullptr);

    void SetHeaderData(const QIcon& icon, const QString& title, const QString& description);
    void SetTitle(const QString& title);
    void SetDescription(const QString& description);
    const QString& GetTitle() const { return m_title; }
    const QString& GetDescription() const { return m_description; }
    int HeaderHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // A long description wraps onto as many lines as the width needs, never cut.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static constexpr int Margin = 5;
    static constexpr int TitleIndent = 10;
    static constexpr int DescriptionIndent = 10;
    static constexpr int MinimumHeight = 60;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
    QString m_title;
    QString m_description;
    QFont m_titleFont;
    QFont m_descriptionFont;
};

// Base of the system's dialogs: an optional header band, F1 help by the caption, hooks before
// closing.
class CZDialog : public QDialog, public CZHelpProvider
{
    Q_OBJECT
public:
    explicit CZDialog(QWidget* parent = nullptr);
    // With a header band.
    CZDialog(const QIcon& icon, const QString& title, const QString& description, QWidget* parent = nullptr);

    // The area below the header where a derived dialog puts its controls.
    QWidget* Body() const { return m_body; }
    CDialogHeader* Header() const { return m_header; }
    bool HasHeader() const { return m_header != nullptr; }
    // Gives the label the bold font and, when text is not null, the text.
    void SetHeader(QLabel* label, const QString& text = QString()) const;

    QString GetHelpTitle() const override;

    void accept() override;
    void reject() override;

protected:
    // Called before OK and Cancel close the dialog.
    virtual void OnClosing() {}
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();

    CDialogHeader* m_header = nullptr;
    QWidget* m_body = nullptr;
};
