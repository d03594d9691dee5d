#!/usr/bin/env python3
"""The include check of scripts/check-layers.py on small source trees."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

# A Qt of two modules is enough to tell a widget header from a Core one.
QT = {"QtCore/QString": "", "QtCore/QObject": "", "QtWidgets/QLabel": "", "QtWidgets/QDialog": "",
      "QtGui/QColor": "", "Qsci/qsciscintilla.h": ""}

# A sound tree: core areas in one direction, widgets over core, vtlsl and a plug-in on core only.
SOUND = {
    "vantrel/core/catalog/Schema.h": '#include "shell/Status.h"\n#include <QString>\n',
    "vantrel/core/catalog/Schema.cpp": '#include "catalog/Schema.h"\n#include "engine/Makros.h"\n',
    "vantrel/core/shell/Status.h": "#include <QObject>\n",
    "vantrel/core/workbench/Run.cpp": '#include "catalog/Schema.h"\n#include "Helper.h"\n',
    "vantrel/core/workbench/Helper.h": "",
    "vantrel/gui/catalog/Browser.cpp": '#include "catalog/Schema.h"\n#include "ui/Dialog.h"\n#include <QLabel>\n',
    "vantrel/gui/shell/Frame.cpp": '#include "catalog/Browser.h"\n#include "shell/Status.h"\n#include <QColor>\n',
    "vantrel/gui/catalog/Browser.h": "",
    "vantrel/vtlsl/main.cpp": '#include "workbench/Helper.h"\n#include "shell/Status.h"\n',
    "vantrel/main.cpp": '#include "shell/Frame.h"\n',
    "ztools/engine/Makros.h": '#include "config/Ini.h"\n',
    "ztools/config/Ini.h": '#include "engine/Makros.h"\n',
    "ztools/ui/Dialog.h": "#include <QDialog>\n",
    "zodbc/ZDSN.h": "#include <QString>\n",
    "plugins/export/Export.cpp": '#include "Export.h"\n#include "engine/Makros.h"\n',
    "plugins/export/Export.h": "",
    "plugins/export/gui/Page.cpp": '#include "Export.h"\n#include "ui/Dialog.h"\n#include <QDialog>\n',
}

# name, files added to (or replacing those of) the sound tree, what the report must name
FAULTS = [
    ("bare widget header in core", {"vantrel/core/catalog/Schema.cpp": "#include <QString>\n\n#include <QLabel>\n"},
     ["vantrel/core/catalog/Schema.cpp:3", "<QLabel> of QtWidgets"]),
    ("module-qualified GUI header in ztools", {"ztools/odbc/Db.cpp": "#include <QtGui/QColor>\n"},
     ["ztools/odbc/Db.cpp:1", "QtGui"]),
    ("bare QtGui header in zodbc", {"zodbc/ZDSN.cpp": "#include <QColor>\n"}, ["zodbc/ZDSN.cpp:1", "QtGui"]),
    ("editor header in core", {"vantrel/core/workbench/Editor.h": "#include <Qsci/qsciscintilla.h>\n"},
     ["vantrel/core/workbench/Editor.h:1", "Qsci"]),
    ("ztools/ui in core", {"vantrel/core/shell/Status.cpp": '#include "ui/Dialog.h"\n'},
     ["vantrel/core/shell/Status.cpp:1", "ztools/ui/Dialog.h"]),
    ("ztools/ui in angle brackets", {"zodbc/ZDSN.cpp": "#include <ui/Dialog.h>\n"},
     ["zodbc/ZDSN.cpp:1", "<ui/Dialog.h>, a widget file (ztools/ui/Dialog.h)"]),
    ("gui header in vtlsl", {"vantrel/vtlsl/Runner.cpp": '#include "catalog/Browser.h"\n'},
     ["vantrel/vtlsl/Runner.cpp:1", "vantrel/gui/catalog/Browser.h"]),
    ("gui header by relative path", {"vantrel/core/catalog/Cache.cpp": '#include "../../gui/catalog/Browser.h"\n'},
     ["vantrel/core/catalog/Cache.cpp:1", "vantrel/gui/catalog/Browser.h"]),
    ("widget in a plug-in's GUI-free part", {"plugins/export/Export.cpp": "#include <QDialog>\n"},
     ["plugins/export/Export.cpp:1", "<QDialog>"]),
    ("two folders include each other", {"vantrel/core/shell/Status.h": '#include "workbench/Helper.h"\n'},
     ["include circle", "vantrel/core/catalog, vantrel/core/shell, vantrel/core/workbench",
      'vantrel/core/shell/Status.h:1 includes "workbench/Helper.h"']),
    ("circle through gui folders", {"vantrel/gui/catalog/Browser.h": '#include "shell/Frame.h"\n',
                                     "vantrel/gui/shell/Frame.h": ""},
     ["include circle between the folders vantrel/gui/catalog, vantrel/gui/shell"]),
    ("one name in both layers", {"vantrel/gui/shell/Status.h": ""},
     ['"shell/Status.h" names more than one file', "vantrel/gui/shell/Status.h"]),
]


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as folder:
            for path, text in files.items():
                target = os.path.join(folder, "src", path)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "w", encoding="utf-8") as out:
                    out.write(text)
            for path in QT:
                target = os.path.join(folder, "qt", path)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                open(target, "w").close()
            environment = dict(os.environ, VTL_QT_HEADERS=os.path.join(folder, "qt"))
            return subprocess.run([sys.executable, SCRIPT, os.path.join(folder, "src")], capture_output=True,
                                  text=True, env=environment, timeout=120)

    def test_sound_tree_passes(self):
        # The circle inside ztools is a known one and not reported; widgets above core are fine.
        result = self.run_check(SOUND)
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_every_fault_fails_the_check_and_names_its_cause(self):
        for name, change, expected in FAULTS:
            with self.subTest(name):
                result = self.run_check({**SOUND, **change})
                self.assertEqual(result.returncode, 1, result.stderr)
                for text in expected:
                    self.assertIn(text, result.stderr)
                self.assertIn("fault(s) in the include rules", result.stderr)


if __name__ == "__main__":
    unittest.main()
