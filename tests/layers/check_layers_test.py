#!/usr/bin/env python3
"""The layer check refuses what the linker would: on a small tree of the product's folders
with the libraries CMake configured for the real product, and on a small CMake project whose
library lists break the order in ways only CMake resolves.

Usage: check_layers_test.py <source dir> <Qt include dir> <build dir> <cmake>
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

SOURCE_DIR, QT_DIR, BUILD_DIR, CMAKE = sys.argv[1:5]
FIXTURE = os.path.join(SOURCE_DIR, "tests/fixtures/layers")


class LayerCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.model = check_layers.read_code_model(BUILD_DIR, QT_DIR, CMAKE)

    def setUp(self):
        self.tree = tempfile.mkdtemp()
        folders = {f for chain in check_layers.CHAINS for f in chain}
        for folder in folders:
            os.makedirs(os.path.join(self.tree, folder), exist_ok=True)
        for header in ("utils/gui/ColorNumber.h", "components/display/LEDDisplay.h",
                       "utils/Numeric.h", "components/scada/TRBTable.h"):
            self.write(header, "#pragma once\n")
        os.makedirs(os.path.join(self.tree, "peers"))
        self.write("peers/ControllerBus.h", "#pragma once\n")
        os.makedirs(os.path.join(self.tree, "tools/demo"))
        for header in ("link/ui/ZUKInterfaceForm.h", "workstation/model/PlantTables.h",
                       "workstation/ui/MainForm.h", "tools/demo/DemoPlant.h"):
            self.write(header, "#pragma once\n")

    def tearDown(self):
        shutil.rmtree(self.tree)

    def write(self, path, text):
        with open(os.path.join(self.tree, path), "w", encoding="utf-8") as out:
            out.write(text)

    def faults(self):
        return check_layers.check(self.tree, QT_DIR, self.model)[2]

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

    def test_an_inl_and_any_other_included_file_are_read(self):
        self.write("link/engine/Table.inl", "#include <QColor>\n")
        self.write("link/engine/A.cpp", '#include "Rows.def"\n')
        self.write("link/engine/Rows.def", '#include "utils/gui/ColorNumber.h"\n')
        self.write("link/engine/Unread.def", '#include "utils/gui/ColorNumber.h"\n')
        self.assertEqual(self.faults(), [
            "link/engine/Table.inl:1: includes <QColor> of QtGui, which link/engine does not "
            "link",
            "link/engine/Rows.def:1: includes utils/gui/ColorNumber.h of utils/gui, which "
            "link/engine does not link"])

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


def configure(source, build):
    subprocess.run([CMAKE, "-S", source, "-B", build, "-G", "Ninja"], check=True,
                   stdout=subprocess.DEVNULL)


class LibraryLists(unittest.TestCase):
    """CMake configures the fixture project; the check reads what CMake ran."""

    @classmethod
    def setUpClass(cls):
        cls.build = tempfile.mkdtemp()
        configure(FIXTURE, cls.build)
        cls.model = check_layers.read_code_model(cls.build, QT_DIR, CMAKE)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.build)

    def test_each_bad_link_is_told_once_at_the_line_that_made_it(self):
        # Not again for link/logs, which reaches link/ui and the peers through link/engine,
        # nor for link/engine, which reaches Qt Gui through utils and link/ui.
        self.assertEqual(check_layers.check(FIXTURE, QT_DIR, self.model)[2], [
            "link/engine/CMakeLists.txt:3: link/engine links zuk_link_ui of the higher folder "
            "link/ui",
            "link/touchmemory/CMakeLists.txt:2: the Qt Core only folder link/touchmemory links "
            "zuk_utils_gui of utils/gui, which links QtGui",
            "link/ui/CMakeLists.txt:2: link/ui links zuk_peers of peers, no product library",
            "utils/CMakeLists.txt:3: the Qt Core only folder utils links QtGui"])

    def test_a_link_cycle_is_told_at_its_line_and_leaves_each_library_all_it_links(self):
        # link/engine and link/ui link each other: CMake builds them in a chain of its own
        # choosing, yet link/engine and link/logs still include platform through utils.
        faults = check_layers.check(FIXTURE, QT_DIR, self.model)[2]
        self.assertEqual([f for f in faults if "higher folder" in f], [
            "link/engine/CMakeLists.txt:3: link/engine links zuk_link_ui of the higher folder "
            "link/ui"])
        self.assertEqual([f for f in faults if ": includes " in f], [])


class EditedLists(unittest.TestCase):
    """A library list edited since CMake last configured the build folder."""

    def test_the_list_is_read_as_it_is_now(self):
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        # The fixture where it finds the project's cmake folder.
        project = os.path.join(root, "source/tests/fixtures/layers")
        shutil.copytree(FIXTURE, project)
        shutil.copytree(os.path.join(SOURCE_DIR, "cmake"), os.path.join(root, "source/cmake"))
        build = os.path.join(root, "build")
        configure(project, build)
        listed = os.path.join(project, "platform/CMakeLists.txt")

        def faults():
            return check_layers.check(project, QT_DIR,
                                      check_layers.read_code_model(build, QT_DIR, CMAKE))[2]

        def plant(line):
            with open(listed, "a", encoding="utf-8") as out:
                out.write(line + "\n")
            # As edited a while after the configure run, whatever the clock's grain.
            index = glob.glob(os.path.join(build, ".cmake/api/v1/reply/index-*.json"))
            later = max(os.stat(i).st_mtime_ns for i in index) + 1_000_000_000
            os.utime(listed, ns=(later, later))

        gui = "platform/CMakeLists.txt:2: the Qt Core only folder platform links QtGui"
        self.assertNotIn(gui, faults())
        plant("target_link_libraries(zuk_platform PUBLIC Qt6::Gui)")
        self.assertIn(gui, faults())
        # A build configures the folder again on its own: the lines are still told.
        plant("target_link_libraries(zuk_platform PUBLIC Qt6::Widgets)")
        subprocess.run([CMAKE, build], check=True, stdout=subprocess.DEVNULL)
        self.assertEqual(faults()[-3:], [
            gui, "platform/CMakeLists.txt:3: the Qt Core only folder platform links QtWidgets",
            "utils/CMakeLists.txt:3: the Qt Core only folder utils links QtGui"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
