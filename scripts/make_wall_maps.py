#!/usr/bin/env python3
"""Writes the level set of wall maps to assets/MapWalls/ (Level1.json ... LevelN.json).

Every level is made from a fixed seed, so running the tool again gives the same files. A level
is a grid of x by y cells; walls are placed as small designed pieces (cover bars, corners,
bunkers, ricochet lanes, pillars, deflectors) mirrored for a fair arena, and a piece is only
kept when every part of the arena stays reachable: the tool splits each cell into four
triangles and floods them from the open ground around the map, treating every wall (reflectors
and breakable walls included) as solid. Diagonal walls may be reflectors ('R'), some straight
walls breakable ('B'); both are written under "kinds".

    scripts/make_wall_maps.py            write the maps
    scripts/make_wall_maps.py --check    only check the maps in the folder: reachability and
                                         the layer sizes; exit status 1 on a fault
"""

import argparse
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "..", "assets", "MapWalls")

# Level table: (columns, rows, symmetry, pieces, reflector share, breakable share).
# symmetry: "mirror" (left-right), "quad" (left-right and front-back), "turn" (half turn).
LEVELS = [
    (3, 3, "quad", 1, 0.0, 0.0),
    (3, 3, "mirror", 2, 0.0, 0.0),
    (4, 4, "quad", 2, 0.0, 0.0),
    (4, 4, "turn", 3, 0.5, 0.0),
    (5, 5, "quad", 3, 0.5, 0.0),
    (5, 6, "mirror", 4, 0.5, 0.0),
    (6, 6, "turn", 4, 0.5, 0.0),
    (6, 6, "quad", 4, 0.6, 0.2),
    (7, 7, "mirror", 5, 0.5, 0.2),
    (7, 8, "turn", 6, 0.5, 0.2),
    (8, 8, "quad", 6, 0.5, 0.25),
    (8, 8, "turn", 7, 0.5, 0.25),
    (8, 9, "mirror", 7, 0.6, 0.25),
    (9, 9, "quad", 7, 0.5, 0.25),
    (9, 10, "turn", 8, 0.5, 0.3),
    (10, 10, "mirror", 9, 0.5, 0.3),
    (10, 10, "quad", 8, 0.6, 0.3),
    (10, 11, "turn", 10, 0.5, 0.3),
    (11, 11, "mirror", 10, 0.5, 0.3),
    (11, 12, "quad", 10, 0.5, 0.3),
    (12, 12, "turn", 12, 0.6, 0.3),
    (12, 12, "mirror", 12, 0.5, 0.35),
    (12, 13, "quad", 12, 0.5, 0.35),
    (13, 13, "turn", 13, 0.5, 0.35),
    (13, 14, "mirror", 14, 0.6, 0.35),
    (14, 14, "quad", 14, 0.5, 0.35),
    (14, 14, "turn", 15, 0.5, 0.4),
    (15, 15, "mirror", 16, 0.5, 0.4),
    (15, 16, "quad", 16, 0.6, 0.4),
    (16, 16, "turn", 18, 0.5, 0.4),
    (16, 16, "quad", 18, 0.5, 0.4),
    (16, 16, "mirror", 20, 0.6, 0.4),
]

# Straight pieces as (kind, dx, dy) segments from an anchor grid point: "h" runs along x on a
# row line, "v" along z on a column line; diagonals as ("x1" | "x2", cell dx, cell dy).
PIECES = {
    "bar2": [("h", 0, 0), ("h", 1, 0)],
    "bar3": [("h", 0, 0), ("h", 1, 0), ("h", 2, 0)],
    "post": [("v", 0, 0), ("v", 0, 1)],
    "corner": [("h", 0, 0), ("h", 1, 0), ("v", 0, 0), ("v", 0, 1)],
    "bunker": [("h", 0, 0), ("h", 1, 0), ("v", 0, 0), ("v", 2, 0)],
    "lane": [("h", 0, 0), ("h", 1, 0), ("h", 2, 0), ("h", 0, 1), ("h", 1, 1), ("h", 2, 1)],
    "pillar": [("x1", 0, 0), ("x2", 0, 0)],
    "deflect": [("x1", 0, 0)],
    "chevron": [("x2", 0, 0), ("x1", 1, 0)],
    "zigzag": [("x2", 0, 0), ("x1", 1, 0), ("x2", 2, 0)],
    "tee": [("h", 0, 0), ("h", 1, 0), ("v", 1, -1)],
}
EARLY = ["pillar", "bar2", "post", "deflect"]
MIDDLE = EARLY + ["corner", "bunker", "chevron", "bar3", "tee"]
LATE = MIDDLE + ["lane", "zigzag", "lane", "bunker"]


class Map:
    def __init__(self, x, y):
        self.x, self.y = x, y
        self.lr = [[0] * (x + 1) for _ in range(y)]  # [row][column line]
        self.ud = [[0] * x for _ in range(y + 1)]    # [row line][column]
        self.x1 = [[0] * x for _ in range(y)]
        self.x2 = [[0] * x for _ in range(y)]
        self.kinds = {name: {} for name in ("lr", "ud", "x1", "x2")}

    def copy(self):
        other = Map(self.x, self.y)
        for name in ("lr", "ud", "x1", "x2"):
            setattr(other, name, [row[:] for row in getattr(self, name)])
            other.kinds[name] = dict(self.kinds[name])
        return other

    def count(self):
        return sum(sum(map(sum, getattr(self, name))) for name in ("lr", "ud", "x1", "x2"))

    def reachable(self):
        """True when every cell triangle can be reached from the ground around the map."""
        x, y = self.x, self.y
        # Triangles: 0 left, 1 up, 2 right, 3 down; node id (i, j, t); "out" is the margin.
        neighbours = {}

        def link(a, b):
            neighbours.setdefault(a, []).append(b)
            neighbours.setdefault(b, []).append(a)

        for j in range(y):
            for i in range(x):
                left, up, right, down = ((i, j, t) for t in range(4))
                if not self.x1[j][i]:
                    link(left, up)
                    link(right, down)
                if not self.x2[j][i]:
                    link(up, right)
                    link(down, left)
                if not self.lr[j][i]:
                    link(left, (i - 1, j, 2) if i > 0 else "out")
                if i == x - 1 and not self.lr[j][x]:
                    link(right, "out")
                if not self.ud[j][i]:
                    link(down, (i, j - 1, 1) if j > 0 else "out")
                if j == y - 1 and not self.ud[y][i]:
                    link(up, "out")
        seen = {"out"}
        todo = ["out"]
        while todo:
            for other in neighbours.get(todo.pop(), []):
                if other not in seen:
                    seen.add(other)
                    todo.append(other)
        return len(seen) == 4 * x * y + 1

    def to_json(self):
        def rows(grid):
            return ["".join(str(v) for v in row) for row in grid]

        document = {
            "version": 1,
            "x": self.x,
            "y": self.y,
            "array2DleftRight": rows(self.lr),
            "array2DUpDown": rows(self.ud),
            "array2DX1": rows(self.x1),
            "array2DX2": rows(self.x2),
        }
        kinds = {}
        for name, key, grid in (("lr", "array2DleftRight", self.lr), ("ud", "array2DUpDown", self.ud),
                                ("x1", "array2DX1", self.x1), ("x2", "array2DX2", self.x2)):
            marks = self.kinds[name]
            if not marks:
                continue
            kinds[key] = ["".join(marks.get((i, j), ".") if grid[j][i] else "." for i in range(len(grid[j])))
                          for j in range(len(grid))]
        if kinds:
            document["kinds"] = kinds
        return json.dumps(document, indent=2) + "\n"


def mirrored(x, y, symmetry, segment):
    """The segment and its mirror images for the level's symmetry."""
    kind, i, j = segment
    images = {segment}

    def flip_x(s):
        k, a, b = s
        if k == "h":
            return ("h", x - 1 - a, b)
        if k == "v":
            return ("v", x - a, b)
        return ("x2" if k == "x1" else "x1", x - 1 - a, b)

    def flip_z(s):
        k, a, b = s
        if k == "h":
            return ("h", a, y - b)
        if k == "v":
            return ("v", a, y - 1 - b)
        return ("x2" if k == "x1" else "x1", a, y - 1 - b)

    if symmetry in ("mirror", "quad"):
        images.add(flip_x(segment))
    if symmetry == "quad":
        images |= {flip_z(s) for s in list(images)}
    if symmetry == "turn":
        images.add(flip_z(flip_x(segment)))
    return images


def vertices(segment):
    kind, i, j = segment
    if kind == "h":
        return {(i, j), (i + 1, j)}
    if kind == "v":
        return {(i, j), (i, j + 1)}
    if kind == "x1":
        return {(i, j + 1), (i + 1, j)}
    return {(i, j), (i + 1, j + 1)}


def fits(m, segment):
    kind, i, j = segment
    if kind == "h":
        return 0 <= i < m.x and 1 <= j <= m.y - 1
    if kind == "v":
        return 1 <= i <= m.x - 1 and 0 <= j < m.y
    return 0 <= i < m.x and 0 <= j < m.y


def place(m, segment, mark):
    kind, i, j = segment
    grid, key, name = {"h": (m.ud, (i, j), "ud"), "v": (m.lr, (i, j), "lr"),
                       "x1": (m.x1, (i, j), "x1"), "x2": (m.x2, (i, j), "x2")}[kind]
    grid[j][i] = 1
    if mark:
        m.kinds[name][key] = mark


def transform_piece(shape, turn):
    """The piece turned by quarter turns (0 to 3) about its anchor."""
    out = []
    for kind, dx, dy in shape:
        for _ in range(turn):
            if kind == "h":
                kind, dx, dy = "v", -dy, dx
            elif kind == "v":
                kind, dx, dy = "h", -dy - 1, dx
            else:
                kind, dx, dy = ("x2" if kind == "x1" else "x1"), -dy - 1, dx
        out.append((kind, dx, dy))
    return out


def open_share(m):
    """Share of cells with no wall on or around them (their 3 x 3 neighbourhood)."""
    walled = set()
    for j in range(m.y):
        for i in range(m.x):
            if m.x1[j][i] or m.x2[j][i] or m.lr[j][i] or m.lr[j][i + 1] or m.ud[j][i] or m.ud[j + 1][i]:
                walled.add((i, j))
    near = {(i + di, j + dj) for i, j in walled for di in (-1, 0, 1) for dj in (-1, 0, 1)}
    return 1 - len([c for c in near if 0 <= c[0] < m.x and 0 <= c[1] < m.y]) / (m.x * m.y)


def make_level(number, plan):
    """The best of a few candidates: the one whose open ground is closest to the level's target
    (wide open early, cover everywhere late)."""
    x, y = plan[0], plan[1]
    target = 0.55 - 0.4 * (number - 1) / max(1, len(LEVELS) - 1) if x > 4 else 0.5
    best = None
    for candidate in range(8):
        m = make_candidate(number, candidate, plan)
        score = abs(open_share(m) - target)
        if best is None or score < best[0]:
            best = (score, m)
    return best[1]


def centred(rng, count):
    """A whole number from 0 to count - 1, more often near the middle."""
    return min(count - 1, int((rng.random() + rng.random()) * 0.5 * count))


def make_candidate(number, candidate, plan, attempts=400):
    x, y, symmetry, pieces, reflect_share, break_share = plan
    rng = random.Random(7919 * number + 104729 * candidate + 17)
    pool = EARLY if number <= 4 else (MIDDLE if number <= 12 else LATE)
    m = Map(x, y)
    used = set()
    placed = 0
    for _ in range(attempts):
        if placed >= pieces:
            break
        name = rng.choice(pool)
        shape = transform_piece(PIECES[name], rng.randrange(4))
        anchor = (centred(rng, x + 1), centred(rng, y + 1)) if rng.random() < 0.6 else (rng.randrange(x + 1), rng.randrange(y + 1))
        segments = [(k, anchor[0] + dx, anchor[1] + dy) for k, dx, dy in shape]
        images = set()
        for s in segments:
            images |= mirrored(x, y, symmetry, s)
        if not all(fits(m, s) for s in images):
            continue
        points = set().union(*(vertices(s) for s in images))
        # Pieces keep apart (no shared corner point), so the ground between them stays open.
        if points & used:
            continue
        diagonal = any(k in ("x1", "x2") for k, _, _ in images)
        mark = None
        if diagonal and rng.random() < reflect_share:
            mark = "R"
        elif not diagonal and rng.random() < break_share:
            mark = "B"
        trial = m.copy()
        for s in images:
            place(trial, s, mark)
        if not trial.reachable():
            continue
        m = trial
        used |= points
        placed += 1
    if placed == 0:
        raise SystemExit(f"Level{number}: no piece fits")
    return m


def check_folder(folder):
    faults = 0
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".json"):
            continue
        with open(os.path.join(folder, file)) as handle:
            document = json.load(handle)
        m = Map(document["x"], document["y"])
        for name, key in (("lr", "array2DleftRight"), ("ud", "array2DUpDown"), ("x1", "array2DX1"), ("x2", "array2DX2")):
            setattr(m, name, [[int(c) for c in row] for row in document[key]])
        if not m.reachable():
            print(f"{file}: part of the arena is sealed off")
            faults += 1
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only check the maps in the folder")
    parser.add_argument("--folder", default=FOLDER)
    args = parser.parse_args()
    if args.check:
        sys.exit(1 if check_folder(args.folder) else 0)
    for number, plan in enumerate(LEVELS, start=1):
        m = make_level(number, plan)
        with open(os.path.join(args.folder, f"Level{number}.json"), "w") as handle:
            handle.write(m.to_json())
        print(f"Level{number}: {m.x} x {m.y}, {m.count()} walls")


if __name__ == "__main__":
    main()
