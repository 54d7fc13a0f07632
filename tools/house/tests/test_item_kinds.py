"""The level tools' item kinds are the game's: the same names in the same order (value) as
GRUTH_ITEM_KINDS in game/items/ItemKinds.h, every per-kind table names only such kinds, and the
icon drawer (tools/make_icons.py) draws one icon for each kind, since the game shows
ui/items/<Kind>.png for whatever the player carries."""
import os
import re
import sys
import unittest

from house import level_objects, models

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))

import make_icons  # noqa: E402


def game_kinds():
    with open(os.path.join(ROOT, "game", "items", "ItemKinds.h"), encoding="utf-8") as f:
        text = f.read()
    return [(name, int(value)) for name, value in re.findall(r"X\((\w+),\s*(\d+)\)", text)]


class ItemKinds(unittest.TestCase):
    def test_the_tools_list_the_games_kinds_in_value_order(self):
        kinds = game_kinds()
        self.assertEqual(len(kinds), 14)
        self.assertEqual([v for _, v in kinds], list(range(len(kinds))))
        self.assertEqual(models.KINDS, [name for name, _ in kinds])

    def test_every_per_kind_table_names_only_the_games_kinds(self):
        names = {name for name, _ in game_kinds()}
        for table in (level_objects.KIND_INFO, models.KEY_PAINT):
            self.assertLessEqual(set(table), names)
        self.assertEqual(set(models.KEY_PAINT), {"KeyBlue", "KeyGreen", "KeyRed", "KeyYellow"})

    def test_every_kind_has_an_icon_and_no_icon_is_of_another_kind(self):
        self.assertEqual(sorted(make_icons.ICONS), sorted(name for name, _ in game_kinds()))


if __name__ == "__main__":
    unittest.main()
