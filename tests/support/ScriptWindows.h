#pragma once

#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <memory>

namespace vtltest {

// Script window options whose option groups use the configuration file in `dir`.
inline CSQLChildFrame::Options ScriptWindowOptions(const QTemporaryDir& dir)
{
    CSQLChildFrame::Options options;
    options.configFile = dir.filePath(QStringLiteral("vtl.config"));
    options.grid.SetConfigFile(options.configFile);
    options.editor.SetConfigFile(options.configFile);
    return options;
}

// A script window on the data source, shown and active, with the focus in its editor.
inline std::unique_ptr<CSQLChildFrame> OpenScriptWindow(CSQLConnections& connections,
                                                        const CSQLChildFrame::Options& options, const CZDSN& dsn,
                                                        const QSize& size = QSize(900, 600))
{
    auto frame = std::make_unique<CSQLChildFrame>(connections, options);
    frame->GetDocument()->SetDSN(dsn, true);
    frame->resize(size);
    frame->show();
    QApplication::setActiveWindow(frame.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    frame->GetView()->GetCtrl()->setFocus();
    return frame;
}

}
