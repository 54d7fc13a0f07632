"""The level tools' item kinds are the game's: the same names in the same order (value) as
GRUTH_ITEM_KINDS in game/items/ItemKinds.h, and every per-kind table names only such kinds."""
import os
import re
import unittest

from house import level_objects, models

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")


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


if __name__ == "__main__":
    unittest.main()
