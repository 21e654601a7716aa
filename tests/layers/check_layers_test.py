#!/usr/bin/env python3
"""The layer check refuses what the linker would, on a small tree of the product's folders
with their real library lists.

Usage: check_layers_test.py <source dir> <Qt include dir>
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

SOURCE_DIR, QT_DIR = sys.argv[1], sys.argv[2]


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp()
        folders = {f for chain in check_layers.CHAINS for f in chain}
        for folder in folders:
            os.makedirs(os.path.join(self.tree, folder), exist_ok=True)
            shutil.copy(os.path.join(SOURCE_DIR, folder, "CMakeLists.txt"),
                        os.path.join(self.tree, folder))
        for header in ("utils/gui/ColorNumber.h", "components/display/LEDDisplay.h",
                       "utils/Numeric.h", "components/scada/TRBTable.h"):
            self.write(header, "#pragma once\n")
        os.makedirs(os.path.join(self.tree, "peers"))
        self.write("peers/ControllerBus.h", "#pragma once\n")
        os.makedirs(os.path.join(self.tree, "tools/demo"))
        shutil.copy(os.path.join(SOURCE_DIR, "tools/CMakeLists.txt"),
                    os.path.join(self.tree, "tools"))
        for header in ("link/ui/ZUKInterfaceForm.h", "workstation/model/PlantTables.h",
                       "workstation/ui/MainForm.h", "tools/demo/DemoPlant.h"):
            self.write(header, "#pragma once\n")

    def tearDown(self):
        shutil.rmtree(self.tree)

    def write(self, path, text):
        with open(os.path.join(self.tree, path), "w", encoding="utf-8") as out:
            out.write(text)

    def faults(self):
        return check_layers.check(self.tree, QT_DIR)[2]

    def test_what_the_library_links_passes(self):
        self.write("link/engine/A.cpp", '#include "utils/Numeric.h"\n#include <QString>\n')
        self.write("workstation/model/B.cpp", '#include "components/scada/TRBTable.h"\n')
        self.assertEqual(self.faults(), [])

    def test_a_gui_header_of_the_project_in_an_engine_folder_fails(self):
        self.write("link/engine/A.cpp", '#include "utils/gui/ColorNumber.h"\n')
        self.write("workstation/model/B.cpp", '#include "components/display/LEDDisplay.h"\n')
        self.assertEqual(self.faults(), [
            "link/engine/A.cpp:1: includes utils/gui/ColorNumber.h of utils/gui, which "
            "link/engine does not link",
            "workstation/model/B.cpp:1: includes components/display/LEDDisplay.h of "
            "components/display, which workstation/model does not link"])

    def test_a_qt_module_the_folder_does_not_link_fails(self):
        self.write("link/engine/A.cpp", "#include <QColor>\n#include <QtWidgets/QWidget>\n")
        self.assertEqual(len(self.faults()), 2)

    def test_a_header_of_the_peers_fails_in_the_product(self):
        self.write("link/engine/A.cpp", '#include "peers/ControllerBus.h"\n')
        self.assertEqual(self.faults(), [
            "link/engine/A.cpp:1: includes peers/ControllerBus.h, which no product library "
            "holds"])

    def test_a_list_naming_a_higher_folder_fails(self):
        self.write("link/engine/CMakeLists.txt",
                   "zuk_folder_library(zuk_link_engine zuk_utils_gui Qt6::Core)\n")
        faults = self.faults()
        self.assertIn("link/engine/CMakeLists.txt: a Qt Core only folder links QtGui", faults)
        self.write("link/engine/CMakeLists.txt",
                   "zuk_folder_library(zuk_link_engine zuk_link_ui Qt6::Core)\n")
        self.assertIn("link/engine/CMakeLists.txt: links zuk_link_ui of the higher folder "
                      "link/ui", self.faults())

    def test_a_project_header_in_angle_brackets_is_checked_as_in_quotes(self):
        self.write("link/engine/A.cpp", "#include <utils/gui/ColorNumber.h>\n"
                   "#include <utils/Numeric.h>\n")
        self.assertEqual(self.faults(), [
            "link/engine/A.cpp:1: includes <utils/gui/ColorNumber.h> of utils/gui, which "
            "link/engine does not link"])

    def test_an_include_up_the_tree_is_the_header_it_reaches(self):
        self.write("link/engine/A.cpp", '#include "../ui/ZUKInterfaceForm.h"\n'
                   '#include "../../workstation/model/PlantTables.h"\n'
                   '#include "../../utils/Numeric.h"\n')
        os.makedirs(os.path.join(self.tree, "link/ui/app"))
        self.write("link/ui/app/main.cpp", '#include "../ZUKInterfaceForm.h"\n')
        self.assertEqual(self.faults(), [
            "link/engine/A.cpp:1: includes ../ui/ZUKInterfaceForm.h (link/ui/ZUKInterfaceForm.h) "
            "of link/ui, which link/engine does not link",
            "link/engine/A.cpp:2: includes ../../workstation/model/PlantTables.h "
            "(workstation/model/PlantTables.h) of workstation/model, which link/engine does "
            "not link"])

    def test_a_tool_includes_what_its_target_links_and_the_product_no_tool(self):
        self.write("tools/set_admin_password.cpp", '#include "utils/Numeric.h"\n')
        self.write("tools/make_demo_plant.cpp", '#include "tools/demo/DemoPlant.h"\n')
        self.write("tools/demo/DemoPlant.cpp", '#include "tools/demo/DemoPlant.h"\n'
                   '#include "workstation/model/PlantTables.h"\n'
                   '#include "link/ui/ZUKInterfaceForm.h"\n'
                   "#include <QWidget>\n")
        self.write("tools/fill_report_history.cpp", '#include "tools/demo/DemoPlant.h"\n')
        self.write("tools/Stray.cpp", "\n")
        self.write("workstation/ui/Form.cpp", '#include "tools/demo/DemoPlant.h"\n')
        self.assertEqual(sorted(self.faults()), sorted([
            "tools/demo/DemoPlant.cpp:3: includes link/ui/ZUKInterfaceForm.h of link/ui, which "
            "zuk_demo_plant does not link",
            "tools/demo/DemoPlant.cpp:4: includes <QWidget> of QtWidgets, which zuk_demo_plant "
            "does not link",
            "tools/fill_report_history.cpp:1: includes tools/demo/DemoPlant.h, which no "
            "library fill-report-history links holds",
            "tools/Stray.cpp: in no target of tools/CMakeLists.txt",
            "workstation/ui/Form.cpp:1: includes tools/demo/DemoPlant.h, which no product "
            "library holds"]))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
