#pragma once
// Which parts of a scene the eye can see through its openings. The scene is
// cut into cells (boxes in the world: rooms) joined by portals (boxes round
// the openings between two cells: doorways, arches, a well in a floor). The
// eye sees its own cell whole; through an open portal it sees the next cell,
// but only within the part of the picture the portal covers, and so on from
// cell to cell, the window narrowing at each opening. A shut portal (a closed
// door leaf) passes no sight.
//
// It errs only one way: what it calls hidden cannot be seen, provided every
// opening between two cells is a portal and every cell but an outdoor one is
// shut all round elsewhere. So a box outside every cell is seen only through an
// outdoor cell's windows, an eye outside every cell sees everything, an eye in
// an opening looks through all of it, and a box counts as seen wherever its
// bounding rectangle in the picture meets a window.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class CellVisibility {
public:
    struct Box {
        glm::vec3 lo{0.0f}, hi{0.0f};
        // Sharing more than a face: a room's floor ends where the next room begins, and is not in it.
        bool Overlaps(const Box& o) const {
            constexpr float e = 1e-3f;
            return lo.x + e < o.hi.x && o.lo.x + e < hi.x && lo.y + e < o.hi.y && o.lo.y + e < hi.y && lo.z + e < o.hi.z &&
                   o.lo.z + e < hi.z;
        }
        bool Contains(const glm::vec3& p, float margin) const {
            return p.x >= lo.x - margin && p.x <= hi.x + margin && p.y >= lo.y - margin && p.y <= hi.y + margin &&
                   p.z >= lo.z - margin && p.z <= hi.z + margin;
        }
    };
    // A part of the picture, in normalised device coordinates (-1..1 each way).
    struct Rect {
        float x0 = 1, y0 = 1, x1 = -1, y1 = -1;  // empty
        bool Empty() const { return x0 > x1 || y0 > y1; }
        static Rect Whole() { return {-1, -1, 1, 1}; }
    };
    struct Portal {
        Box box;
        int a = -1, b = -1;  // the cells it joins
        bool shut = false;
    };

    // How far outside a cell's box the eye still counts as in it: an eye on
    // the line between two rooms (in a doorway) stands in both.
    static constexpr float EyeMargin = 0.1f;

    void Clear() {
        cells.clear();
        outdoors.clear();
        portals.clear();
        windows.clear();
        active = false;
    }
    // An outdoor cell (a yard under the sky) lets sight out over its walls into
    // space no cell holds; from a cell that is not, sight leaves only through portals.
    int AddCell(const Box& box, bool outdoor = false) {
        cells.push_back(box);
        outdoors.push_back(outdoor);
        return static_cast<int>(cells.size()) - 1;
    }
    void AddPortal(const Portal& portal) { portals.push_back(portal); }
    size_t CellCount() const { return cells.size(); }

    // Works out what the eye at `eye` sees with this view-projection.
    void Update(const glm::mat4& viewProj, const glm::vec3& eye);
    // False when there are no cells or the eye stands in none: everything counts as seen.
    bool Active() const { return active; }
    // Whether anything inside `box` may be seen.
    bool Shows(const Box& box) const;
    // The parts of the picture outside which nothing of `box` can be seen: each
    // window it falls in of the seen cells it lies in (and of the seen outdoor
    // cells, over whose walls sight reaches out of the cells), those held by
    // others left out, at most MaxParts (more become one round them all). Their
    // count; none when it cannot be seen. The whole picture when there are no
    // cells or the eye is in none.
    static constexpr int MaxParts = 4;
    int Parts(const Box& box, Rect (&parts)[MaxParts]) const;
    // The part of the picture through which a cell is seen (empty: not seen), after Update.
    // The rectangle round all of them, when there are several (the two cracks beside a closed door).
    Rect Window(int cell) const { return active ? windows[static_cast<size_t>(cell)].bounds : Rect::Whole(); }

    // Where the part of a box beyond the near plane falls in the picture (empty: none of it).
    static Rect Project(const glm::mat4& viewProj, const Box& box);

private:
    template <typename F>
    void ForWindows(const Box& box, F&& each) const;

public:
    // The world box round a box of an object's own space.
    static Box Transformed(const Box& local, const glm::mat4& model);

private:
    std::vector<Box> cells;
    std::vector<bool> outdoors;
    std::vector<Portal> portals;
    // The parts of the picture a cell is seen through, kept apart up to a few: sight through
    // the cracks beside a closed door shows two thin strips, not the door between them.
    static constexpr int MaxWindows = 6;
    struct Windows {
        Rect rects[MaxWindows];
        int count = 0;
        Rect bounds;
        bool Add(const Rect& r, Rect& goesOn);
    };
    std::vector<Windows> windows;
    // Update's work lists, kept so that a frame allocates nothing once they have grown.
    struct Step {
        int cell;
        Rect window;
    };
    std::vector<Step> queue;
    std::vector<Rect> through;
    std::vector<char> projected;
    glm::mat4 viewProj{1.0f};
    bool active = false;
    bool outdoorSeen = false;
};

}  // namespace engine
