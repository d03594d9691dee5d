#pragma once

#include <Qsci/qsciprinter.h>

#include <QString>

// Prints the editor's text with a header line (title and the moment of printing) and a footer line
// (the page number) on every page.
class CZSciPrinter : public QsciPrinter
{
public:
    CZSciPrinter(const QString& title, bool header, bool footer);
    void formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber) override;

    static QString HeaderText(const QString& title, const QDateTime& when);
    static QString FooterText(int page);

private:
    QString m_header;
    bool m_printHeader;
    bool m_printFooter;
};
