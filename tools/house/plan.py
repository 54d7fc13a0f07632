"""The plan of the house: rooms, doors and their keys, stairs, and every place
where the game puts something (hide points, chests, the barrel, the end zone,
the start places, Gruth's search points), plus the item lists.

Everything else in this package is drawn from these tables: the walls and
floors (location.py), the interactive objects (level_objects.py), the map
pictures (tools/make_map.py) and the layout check (check_layouts.py). Move a
room or a point here and run the tools again.

Coordinates are world metres: x to the east, z to the north, y up. A room is
an axis-aligned rectangle on one storey; walls run along the rectangles'
edges. A point's y is its height above its storey's floor.

The rule of the item lists (check_layouts.py proves it for all 1000 layouts):

  * The open hide points lie in rooms that no locked door closes off, so
    everything in HIDE_ITEMS can always be reached. The empty fuel can, the
    hose and the blue key are there.
  * The locked hide points lie behind the four locked doors. LOCKED_HIDE_ITEMS
    holds no key: a key could land behind its own door there.
  * Chests stand in open rooms and in the study, whose blue key is always
    reachable. A key may go into a chest only if it can never end up behind
    its own lock: the green key into a plain chest, the red key under the blue
    lock, the yellow key under the green lock. LOCKED_CHEST_ITEMS[n] always
    gets CHEST_LOCKS[n], so the pairing is fixed.
  * No list holds more items than its places: every item is placed in every
    layout.
"""
from dataclasses import dataclass, field

STOREY_FLOOR = [0.0, 3.2]  # floor level of each storey
STOREY_WALL = [3.0, 2.8]  # wall height of each storey (floor to ceiling)
WALL_T = 0.2  # wall thickness
DOOR_W = 1.2  # door opening width
DOOR_H = 2.2  # door opening height

KEYS = ("KeyBlue", "KeyGreen", "KeyRed", "KeyYellow")
MAP_PIECES = 9  # the map's steps: the ninth piece brings the shotgun


@dataclass
class Room:
    name: str
    storey: int
    x0: float
    z0: float
    x1: float
    z1: float
    floor: str = "wood_floor"  # surface material names (tools/materials.py)
    walls: str = "plaster"
    outdoor: bool = False

    @property
    def y(self):
        return STOREY_FLOOR[self.storey]

    def centre(self):
        return ((self.x0 + self.x1) / 2, self.y, (self.z0 + self.z1) / 2)

    def contains(self, x, z, margin=0.0):
        return self.x0 + margin <= x <= self.x1 - margin and self.z0 + margin <= z <= self.z1 - margin


@dataclass
class Door:
    """An opening between two rooms in a wall at x = line (axis "x") or
    z = line (axis "z"), centred at `at` along the wall. `leaf` False is a bare
    opening. `swing` names the room the leaf swings into."""
    name: str
    a: str
    b: str
    axis: str
    line: float
    at: float
    key: str = None
    leaf: bool = True
    swing: str = None
    width: float = DOOR_W


@dataclass
class Chest:
    name: str
    room: str
    x: float
    z: float
    yaw: float  # 0: the front faces +z


@dataclass
class Point:
    room: str
    x: float
    y: float  # above the room's floor
    z: float


ROOMS = [
    # Ground floor.
    Room("Hall", 0, 8, 0, 12, 14),
    Room("Kitchen", 0, 0, 0, 8, 7, floor="tiles", walls="tiles"),
    Room("Dining room", 0, 0, 7, 8, 14, walls="wallpaper"),
    Room("Living room", 0, 12, 0, 20, 8, walls="wallpaper"),
    Room("Study", 0, 12, 8, 20, 14, walls="wallpaper"),
    Room("Garage", 0, 20, 0, 26, 8, floor="concrete", walls="concrete"),
    Room("Yard", 0, -4, -12, 30, 0, floor="concrete", outdoor=True),
    # Upper floor.
    Room("Landing", 1, 8, 0, 12, 14),
    Room("Bedroom", 1, 0, 0, 8, 7, walls="wallpaper"),
    Room("Nursery", 1, 0, 7, 8, 14, walls="wallpaper"),
    Room("Bathroom", 1, 12, 0, 20, 6, floor="tiles", walls="tiles"),
    Room("Master bedroom", 1, 12, 6, 20, 14, walls="wallpaper"),
]
ROOM = {r.name: r for r in ROOMS}

# The house's outline per storey (the garage is single-storey).
HOUSE = (0, 0, 20, 14)
GARAGE = (20, 0, 26, 8)

DOORS = [
    Door("Front door", "Hall", "Yard", "z", 0, 9.3, swing="Hall"),
    Door("Kitchen door", "Hall", "Kitchen", "x", 8, 3.5, swing="Kitchen"),
    Door("Dining room door", "Hall", "Dining room", "x", 8, 10.5, swing="Dining room"),
    Door("Pantry door", "Kitchen", "Dining room", "z", 7, 4, swing="Dining room"),
    Door("Living room door", "Hall", "Living room", "x", 12, 3, swing="Living room"),
    Door("Garage door", "Living room", "Garage", "x", 20, 4, swing="Garage"),
    Door("Garage gate", "Garage", "Yard", "z", 0, 23, leaf=False, width=2.6),
    Door("Study door", "Hall", "Study", "x", 12, 11.5, key="KeyBlue", swing="Study"),
    Door("Bedroom door", "Landing", "Bedroom", "x", 8, 3.5, swing="Bedroom"),
    Door("Nursery door", "Landing", "Nursery", "x", 8, 10.5, key="KeyGreen", swing="Nursery"),
    Door("Bathroom door", "Landing", "Bathroom", "x", 12, 3, key="KeyYellow", swing="Bathroom"),
    Door("Master bedroom door", "Landing", "Master bedroom", "x", 12, 11.5, key="KeyRed", swing="Master bedroom"),
]

# The stairs: STEPS steps up along +z from (x0..x1, z0) in the hall to the
# landing; the upper floor has a well over them, fenced by a railing.
STAIRS = {"x0": 10.7, "x1": 11.9, "z0": 4.8, "steps": 16, "tread": 0.28}
STAIRS["rise"] = STOREY_FLOOR[1] / STAIRS["steps"]
STAIRS["z1"] = STAIRS["z0"] + STAIRS["steps"] * STAIRS["tread"]
STAIR_LINKS = [("Hall", "Landing")]

# Where the player stands when a run starts: feet position and yaw. Gruth's start is the
# difficulty's (below); GRUTH_START is where the scene puts it, Normal's.
PLAYER_START = ((9.3, 0.0, 1.6), 0.0)

# The difficulties change only these numbers: Gruth's walking and running speeds (the player
# walks 5 m/s, 2.5 crouching), where Gruth starts (feet, yaw: away from the player's first steps,
# the far corner of the yard), how many of the house's traps and sprays are laid out (the first ones of the item
# lists below; the house holds two of each) and the grace in seconds after the start before
# Gruth comes into the house at its start place.
DIFFICULTIES = [
    ("Easy", dict(walk=1.0, run=2.0, start=((29.0, 0.0, -11.0), -45.0), traps=2, sprays=2, grace=120)),
    ("Normal", dict(walk=2.5, run=5.0, start=((29.0, 0.0, -11.0), -45.0), traps=1, sprays=1, grace=32)),
    ("Hard", dict(walk=3.0, run=4.6, start=((29.0, 0.0, -11.0), -45.0), traps=0, sprays=1, grace=18)),
]
GRUTH_START = DIFFICULTIES[1][1]["start"]

# The barrel stands in the garage; the full can waits on the workbench.
BARREL = Point("Garage", 24.8, 0, 6.8)
FULL_CAN = Point("Garage", 21.0, 0.9, 7.5)
# The end zone: the car in the yard, by the road.
CAR = (4.0, -7.0)
END_ZONES = [((4.0, 1.0, -5.4), (3.0, 2.0, 1.2))]  # beside the driver's door
# Where the shotgun appears once all nine map pieces are held.
SHOTGUN_POINT = Point("Living room", 19.6, 0.55, 5.0)  # on the gun cabinet

# Gruth wanders between these when searching.
SEARCH_POINTS = [
    Point("Hall", 9.3, 0, 7), Point("Kitchen", 5.5, 0, 5.5), Point("Dining room", 5.5, 0, 9),
    Point("Living room", 14, 0, 4.5), Point("Study", 14, 0, 10.5), Point("Garage", 23, 0, 4),
    Point("Landing", 9.3, 0, 7), Point("Bedroom", 4.5, 0, 2.5), Point("Nursery", 4.5, 0, 10.5),
    Point("Bathroom", 15.5, 0, 3.5), Point("Master bedroom", 16, 0, 9.5),
    Point("Yard", 10, 0, -4), Point("Yard", 22, 0, -6)]

HIDE_POINTS = [
    Point("Hall", 8.6, 0.05, 13.3),
    Point("Hall", 11.4, 0.05, 0.6),
    Point("Kitchen", 0.6, 1.0, 2.0),   # on the counter
    Point("Kitchen", 4.0, 0.85, 3.5),  # on the table
    Point("Kitchen", 7.2, 0.05, 6.3),
    Point("Dining room", 3.0, 0.85, 10.6),  # on the dining table
    Point("Dining room", 0.6, 0.05, 13.2),
    Point("Dining room", 7.2, 1.05, 13.5),  # on the sideboard
    Point("Living room", 15.0, 0.5, 0.7),   # on the sofa
    Point("Living room", 15.2, 0.5, 2.3),   # on the coffee table
    Point("Living room", 19.5, 0.05, 7.4),
    Point("Garage", 22.4, 0.9, 7.5),        # on the workbench
    Point("Garage", 25.4, 0.05, 0.7),
    Point("Garage", 23.0, 0.05, 4.5),
    Point("Yard", 1.0, 0.05, -1.0),
    Point("Yard", 15.0, 0.05, -9.0),
    Point("Yard", 27.5, 0.05, -2.0),
    Point("Landing", 8.6, 0.05, 0.6),
    Point("Landing", 9.3, 0.85, 13.7),      # on the cabinet
    Point("Bedroom", 1.2, 0.6, 5.0),        # on the bed
    Point("Bedroom", 7.2, 0.05, 0.6),
    Point("Bedroom", 3.8, 0.75, 0.35),      # on the chest of drawers
]

LOCKED_HIDE_POINTS = [
    Point("Study", 16.0, 0.85, 12.6),       # on the desk
    Point("Study", 19.4, 0.05, 8.6),
    Point("Nursery", 2.0, 0.5, 13.0),       # in the cot
    Point("Bathroom", 19.2, 0.05, 0.7),
    Point("Master bedroom", 15.0, 0.6, 12.5),  # on the bed
    Point("Master bedroom", 19.4, 0.05, 6.6),
]

# Chests in the order they register with the item manager (scene order).
CHESTS = [
    Chest("Kitchen chest", "Kitchen", 0.7, 6.2, 90),
    Chest("Dining room chest", "Dining room", 5.5, 13.4, 180),
    Chest("Living room chest", "Living room", 12.7, 6.6, 90),
    Chest("Garage chest", "Garage", 25.3, 3.0, -90),
    Chest("Landing chest", "Landing", 8.6, 6.5, 90),
    Chest("Bedroom chest", "Bedroom", 6.0, 6.3, 180),
    Chest("Study chest", "Study", 12.7, 9.0, 90),
    Chest("Study chest 2", "Study", 19.3, 13.3, -90),
]

# The item lists, by kind. Names in the scene are "<list> <n> <kind>".
HIDE_ITEMS = ["KeyBlue", "FuelEmpty", "Shlang", "MapPart", "MapPart", "MapPart", "MapPart",
              "MapPart", "Spray", "Trap", "iPod"]
LOCKED_HIDE_ITEMS = ["MapPart", "MapPart", "Trap"]
CHEST_ITEMS = ["KeyGreen", "MapPart", "MapPart"]
LOCKED_CHEST_ITEMS = ["KeyRed", "KeyYellow", "Pistol", "Spray"]
CHEST_LOCKS = ["KeyBlue", "KeyGreen", "KeyRed", "KeyYellow"]  # lock n goes with locked chest item n
# Lists more than their places on purpose: none.
INTENDED_SURPLUS = set()


def storey_at(y):
    """The storey whose floor a height stands on or above."""
    return max(i for i, floor in enumerate(STOREY_FLOOR) if y >= floor - 0.5)


def room_of(pos):
    """The room holding a world position (x, y, z), or None."""
    return room_at(pos[0], pos[2], storey_at(pos[1]))


def room_at(x, z, storey):
    """The room holding a point, or None."""
    for r in ROOMS:
        if r.storey == storey and r.contains(x, z):
            return r
    return None

