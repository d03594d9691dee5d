#pragma once

#include <QApplication>

// The wait cursor for as long as it lives; restored also on an early return.
class CZWaitCursor
{
public:
    CZWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CZWaitCursor() { QApplication::restoreOverrideCursor(); }
    CZWaitCursor(const CZWaitCursor&) = delete;
    CZWaitCursor& operator=(const CZWaitCursor&) = delete;
};
