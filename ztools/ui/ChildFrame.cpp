/*
 * Only passes the parent on to QMainWindow and keeps no state of its own.
 */
#include "ui/ChildFrame.h"

CZChildFrame::CZChildFrame(QWidget* parent) : QMainWindow(parent)
{
}

CZChildFrame::~CZChildFrame() = default;
