"""scripts/check-deps on small trees: a sound one passes, each fault fails naming its file."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../scripts/check-deps")

# engine/core <- arena <- combat, each a library linking what it includes.
SOUND = {
    "engine/core/CMakeLists.txt": "discarena_library(engine_core SOURCES math.cpp)\n",
    "engine/core/math.h": "#pragma once\n#include <cmath>\n",
    "engine/core/math.cpp": '#include "engine/core/math.h"\n',
    "arena/CMakeLists.txt": "discarena_library(arena\n  SOURCES shape.cpp\n  DEPS engine_core)\n",
    "arena/shape.h": '#pragma once\n#include "engine/core/math.h"\n',
    "arena/shape.cpp": '#include "arena/shape.h"\n',
    "combat/CMakeLists.txt": "discarena_library(combat SOURCES minion.cpp DEPS engine_core)\n"
                             "target_link_libraries(combat PUBLIC arena)  # the shapes\n",
    "combat/minion.h": '#pragma once\n#include "arena/shape.h"\n',
    "combat/minion.cpp": '#include "combat/minion.h"\n#include "engine/core/math.h"\n',
}

CASES = [
    # (name, files changed, expected exit code, texts the report must hold)
    ("sound tree", {}, 0, ["no cycles"]),
    ("folders include each other",
     {"arena/shape.cpp": '#include "arena/shape.h"\n#include "combat/minion.h"\n',
      "arena/CMakeLists.txt": "discarena_library(arena SOURCES shape.cpp DEPS engine_core combat)\n"},
     1, ["cycle between folders arena/, combat/", "arena/shape.cpp:2 includes combat/minion.h",
         "combat/minion.h:2 includes arena/shape.h"]),
    ("engine includes a game folder",
     {"engine/core/math.cpp": '#include "engine/core/math.h"\n#include "arena/shape.h"\n'},
     1, ["engine/core/math.cpp:2: engine/ includes the game folder arena/"]),
    ("game folder includes a platform header",
     {"combat/minion.cpp": '#include "combat/minion.h"\n#include "engine/core/math.h"\n#include <SDL2/SDL.h>\n'},
     1, ["combat/minion.cpp:3: combat/ includes the platform header <SDL2/SDL.h>"]),
    ("game folder links a platform library",
     {"arena/CMakeLists.txt": "discarena_library(arena SOURCES shape.cpp DEPS engine_core PkgConfig::BULLET)\n"},
     1, ["arena/CMakeLists.txt: arena links the platform library PkgConfig::BULLET"]),
    ("an include without its link",
     {"combat/CMakeLists.txt": "discarena_library(combat SOURCES minion.cpp DEPS engine_core)\n"},
     1, ["combat/minion.h:2 includes arena/shape.h, but combat/CMakeLists.txt does not link arena"]),
    ("a link without an include",
     {"combat/minion.cpp": '#include "combat/minion.h"\n'},
     1, ["combat/CMakeLists.txt: combat links engine_core but includes none of its headers"]),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


class CheckDepsTest(unittest.TestCase):
    def test_cases(self):
        for name, changes, code, texts in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**SOUND, **changes})
                run = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
                report = run.stdout + run.stderr
                self.assertEqual(run.returncode, code, report)
                for text in texts:
                    self.assertIn(text, report)


if __name__ == "__main__":
    unittest.main()
