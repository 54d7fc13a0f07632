"""The layout check: its mirror of the game's random draws and placement, and
its walk through the house that tells sound layouts from broken ones."""
import os
import tempfile
import unittest
from unittest import mock

from house import check_layouts as cl
from house import plan
from house.plan import Chest, Door, Point, Room


class RandomMirror(unittest.TestCase):
    def test_twister_matches_the_standard_sequence(self):
        # The C++ standard fixes the 10000th output of a default-seeded mt19937.
        g = cl.MT19937(5489)
        for _ in range(9999):
            g.next()
        self.assertEqual(g.next(), 4123659995)
        self.assertEqual([cl.MT19937(0).next(), cl.MT19937(1).next()], [2357136044, 1791095845])

    def test_bounded_draw_rejects_the_top_remainder(self):
        rnd = cl.Random(0)
        # n = 3: 2^32 mod 3 = 1, so 2^32 - 1 is the only rejected value.
        rnd.gen = mock.Mock()
        rnd.gen.next.side_effect = [0xFFFFFFFF, 7]
        self.assertEqual(rnd.range(1, 4), 1 + 7 % 3)
        self.assertEqual(rnd.gen.next.call_count, 2)
        cases = [((5, 5), 5), ((5, 2), 5)]  # empty and reversed ranges draw nothing
        for (a, b), want in cases:
            self.assertEqual(rnd.range(a, b), want)
        self.assertEqual(rnd.gen.next.call_count, 2)


class Placement(unittest.TestCase):
    def draws(self, **lists):
        """The layout and the number of 32-bit draws it took."""
        counted = []
        real = cl.MT19937.next

        def next_counted(self):
            counted.append(1)
            return real(self)
        with mock.patch.object(cl.MT19937, "next", next_counted):
            out = cl.place(42, **lists)
        return out, len(counted)

    def empty(self):
        return dict(hide_items=[], hide_points=[], locked_items=[], locked_points=[], chest_items=[],
                    locked_chest_items=[], chests=[])

    def test_open_hide_points_take_items_in_list_order(self):
        lists = self.empty()
        lists.update(hide_items=list("abcd"), hide_points=list(range(10)))
        out, _ = self.draws(**lists)
        items = [i for i, _ in out["hide"]]
        points = [p for _, p in out["hide"]]
        self.assertEqual(items, [0, 1, 2, 3])
        self.assertEqual(points, sorted(points))
        self.assertEqual(len(set(points)), 4)

    def test_more_items_than_points_fills_every_point_in_order(self):
        lists = self.empty()
        lists.update(hide_items=list("abcde"), hide_points=list(range(3)))
        out, _ = self.draws(**lists)
        self.assertEqual(out["hide"], [(0, 0), (1, 1), (2, 2)])

    def test_locked_points_draw_once_per_point(self):
        lists = self.empty()
        lists.update(locked_items=list("ab"), locked_points=list(range(5)))
        out, n = self.draws(**lists)
        self.assertEqual(n, 5)
        self.assertEqual([i for i, _ in out["locked_hide"]], [0, 1])
        self.assertEqual(len({p for _, p in out["locked_hide"]}), 2)

    def test_chests_get_plain_and_locked_items_with_their_own_lock(self):
        lists = self.empty()
        lists.update(chest_items=list("ab"), locked_chest_items=list("xy"), chests=list(range(6)))
        out, n = self.draws(**lists)
        self.assertEqual(n, 6)
        given = [what for _, what in out["chests"]]
        self.assertEqual([i for kind, i in given if kind == "plain"], [0, 1])
        self.assertEqual([i for kind, i in given if kind == "locked"], [0, 1])
        self.assertEqual(len(out["chests"]), 4)

    def test_scripted_draws_land_where_the_game_puts_them(self):
        # Each draw names a point among those not yet visited (open points), an
        # entry of the shrinking pool (locked points) or a category (chests).
        lists = dict(hide_items=list("ab"), hide_points=list(range(4)), locked_items=list("xy"),
                     locked_points=list(range(5)), chest_items=list("p"), locked_chest_items=list("q"),
                     chests=list(range(3)))
        script = [3, 2, 2, 1,  # open: r <= items left at points 1 and 3
                  3, 3, 0, 0, 0,  # locked: pool[3] = 3, then pool[3] of [0, 1, 2, 4] = 4
                  2, 1, 1]  # chests: locked item (2 > p = 1), plain item, empty
        with mock.patch.object(cl.Random, "range", side_effect=script):
            out = cl.place(0, **lists)
        self.assertEqual(out, {"hide": [(0, 1), (1, 3)], "locked_hide": [(0, 3), (1, 4)],
                               "chests": [(0, ("locked", 0)), (1, ("plain", 0))]})

    def test_no_chests_draw_nothing(self):
        out, n = self.draws(**self.empty())
        self.assertEqual((out["chests"], n), ([], 0))


class Walk(unittest.TestCase):
    """A two-room fixture: the hall is open, the vault behind a blue door."""

    def fixture(self, **changes):
        values = dict(
            ROOMS=[Room("Hall", 0, 0, 0, 4, 4), Room("Vault", 0, 4, 0, 8, 4), Room("Yard", 0, 0, -4, 8, 0)],
            DOORS=[Door("Vault door", "Hall", "Vault", "x", 4, 2, key="KeyBlue", swing="Vault"),
                   Door("Front door", "Hall", "Yard", "z", 0, 2)],
            STAIR_LINKS=[], PLAYER_START=((2, 0, 2), 0), BARREL=Point("Hall", 1, 0, 1),
            END_ZONES=[((2, 1, -2), (1, 1, 1))], SHOTGUN_POINT=Point("Hall", 1, 0, 3),
            HIDE_POINTS=[Point("Hall", 1, 0, 1), Point("Hall", 3, 0, 1), Point("Hall", 3, 0, 3)],
            LOCKED_HIDE_POINTS=[Point("Vault", 6, 0, 2)],
            CHESTS=[Chest("Hall chest", "Hall", 1, 2, 0), Chest("Vault chest", "Vault", 6, 1, 0)],
            HIDE_ITEMS=["FuelEmpty", "Shlang", "KeyBlue"], LOCKED_HIDE_ITEMS=["MapPart"],
            CHEST_ITEMS=["MapPart"], LOCKED_CHEST_ITEMS=["Spray"], CHEST_LOCKS=["KeyBlue"],
            INTENDED_SURPLUS=set(), SEARCH_POINTS=[], MAP_PIECES=2)
        values.update(changes)
        values["ROOM"] = {r.name: r for r in values["ROOMS"]}
        return mock.patch.multiple(plan, **values)

    def faults(self):
        """Every fault over all seeds: the plan's, then each layout's."""
        static, bad = cl.check_all()
        return static + sorted({p for found in bad.values() for p in found})

    def test_the_fixture_is_sound(self):
        with self.fixture():
            self.assertEqual(self.faults(), [])

    def test_faults_are_found(self):
        cases = [
            ("a key behind its own door", dict(HIDE_ITEMS=["FuelEmpty", "Shlang"], LOCKED_HIDE_ITEMS=["KeyBlue"]),
             "KeyBlue out of reach in Vault"),
            ("a key under its own lock", dict(HIDE_ITEMS=["FuelEmpty", "Shlang"], LOCKED_CHEST_ITEMS=["KeyBlue"],
                                              CHESTS=[Chest("Hall chest", "Hall", 1, 2, 0)], CHEST_ITEMS=[]),
             "KeyBlue out of reach in Hall under the KeyBlue lock"),
            ("no key for the vault", dict(HIDE_ITEMS=["FuelEmpty", "Shlang"]), "MapPart out of reach in Vault"),
            ("no hose at all", dict(HIDE_ITEMS=["FuelEmpty", "KeyBlue"]), "no Shlang"),
            ("more items than points", dict(HIDE_ITEMS=["FuelEmpty", "Shlang", "KeyBlue", "Pistol"]),
             "itemsForHide: 4 items for 3 places"),
            ("fewer locks than locked items", dict(CHEST_LOCKS=[]), "1 locked chest items but 0 locks"),
            ("an open point behind a lock", dict(HIDE_POINTS=[Point("Hall", 1, 0, 1), Point("Hall", 3, 0, 1),
                                                              Point("Vault", 6, 0, 3)]),
             "open hide point 2 is in Vault, behind a locked door"),
            ("a start outside the house", dict(PLAYER_START=((50, 0, 50), 0)), "the player's start lies in no room"),
            ("the barrel behind a lock without its key", dict(BARREL=Point("Vault", 6, 0, 2),
                                                               HIDE_ITEMS=["FuelEmpty", "Shlang"]),
             "barrel out of reach"),
        ]
        for name, changes, expected in cases:
            with self.subTest(name), self.fixture(**changes):
                faults = self.faults()
                self.assertTrue(faults, "no fault found")
                if expected:
                    self.assertTrue(any(expected in f for f in faults), faults)

    def test_an_intended_surplus_is_allowed(self):
        with self.fixture(HIDE_ITEMS=["FuelEmpty", "Shlang", "KeyBlue", "Pistol"],
                          INTENDED_SURPLUS={"itemsForHide"}):
            static, _ = cl.check_all()
            self.assertEqual(static, [])


class TheHouse(unittest.TestCase):
    def test_every_layout_of_the_house_is_sound(self):
        static, bad = cl.check_all()
        self.assertEqual(static, [])
        self.assertEqual(bad, {})

    @unittest.skipUnless(os.environ.get("GRUTH_BINARY"), "GRUTH_BINARY names the game to compare with")
    def test_the_game_places_items_where_the_mirror_does(self):
        with tempfile.TemporaryDirectory() as tmp:
            self.assertEqual(cl.compare_with_game(os.environ["GRUTH_BINARY"], cl.GAME_SEEDS, tmp), [])

    def test_the_house_has_what_the_level_needs(self):
        self.assertEqual({d.key for d in plan.DOORS if d.key}, set(plan.KEYS))
        self.assertGreaterEqual(sum(1 for d in plan.DOORS if d.leaf and not d.key), 4)
        self.assertGreaterEqual(len([r for r in plan.ROOMS if not r.outdoor]), 10)
        self.assertEqual({r.storey for r in plan.ROOMS}, {0, 1})
        self.assertGreaterEqual(len(plan.CHESTS), 6)
        self.assertGreaterEqual(len(plan.HIDE_POINTS), 20)
        self.assertGreaterEqual(len(plan.LOCKED_HIDE_POINTS), 6)
        kinds = set(plan.HIDE_ITEMS + plan.LOCKED_HIDE_ITEMS + plan.CHEST_ITEMS + plan.LOCKED_CHEST_ITEMS)
        # Every kind with a class: the lists' kinds, the map's reward and the barrel's full can.
        self.assertEqual(kinds | {"Shotgun", "FuelFull"},
                         {"MapPart", "Shotgun", "Spray", "iPod", "Trap", "Pistol", "FuelEmpty", "FuelFull",
                          "Shlang"} | set(plan.KEYS))


if __name__ == "__main__":
    unittest.main()
