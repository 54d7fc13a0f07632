/*
 * Builds triangle meshes as flat arrays, from formulas for the primitives and from JSON for data
 * files. Vertices are appended first, and the indices then refer to them by their place in the
 * arrays. Each primitive is made on its first request, kept in a function static and shared by
 * later callers, which is why it is const. Load reads a file and hands the document to FromJson,
 * which checks the indices before ComputeNormals uses them unchecked.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <limits>

#include "engine/core/GuardedFile.h"

namespace engine {
namespace {
constexpr float Pi = 3.14159265f;

// A sphere of `radius` split at the equator, the halves pushed `halfGap` up and down (a capsule when > 0).
std::shared_ptr<const Mesh> RoundBody(float radius, float halfGap, int slices, int stacks) {
    auto m = std::make_shared<Mesh>();
    for (int i = 0; i <= stacks; ++i) {
        float v = static_cast<float>(i) / stacks;
        float phi = v * Pi;  // 0 at the top
        float y = std::cos(phi), r = std::sin(phi);
        // With 16 stacks, rows 0 to 8 go up and rows 9 to 16 down; in the capsule row 8, the
        // equator, lands at y = 0.5 and row 9 at about -0.6.
        float offset = halfGap > 0 ? (i <= stacks / 2 ? halfGap : -halfGap) : 0;
        // The last column lies on the first but has u = 1 instead of 0, so the texture does not
        // run backwards across the closing strip.
        for (int j = 0; j <= slices; ++j) {
            float u = static_cast<float>(j) / slices;
            float th = u * 2 * Pi;
            Vector3 n{r * std::sin(th), y, r * std::cos(th)};
            m->AddVertex(n * radius + Vector3{0, offset, 0}, n, u, v);
        }
    }
    uint32_t row = static_cast<uint32_t>(slices + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(stacks); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
            // b is the vertex one row below a. At the poles a row shrinks to a point, so one of
            // the two triangles there has no area.
            uint32_t a = i * row + j, b = a + row;
            m->indices.insert(m->indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    // With a gap, the strip across the equator rows is the capsule's straight side.
    return m;
}
}  // namespace

void Mesh::AddVertex(Vector3 p, Vector3 n, float u, float v) {
    positions.insert(positions.end(), {p.x, p.y, p.z});
    normals.insert(normals.end(), {n.x, n.y, n.z});
    uvs.insert(uvs.end(), {u, v});
}

// The cross products are added at their full length, twice the triangle's area, so a large
// triangle weighs more at a shared vertex; a vertex used by one triangle gets that face's own
// normal. Every index must be below VertexCount. For Quad's first triangle the product of (1, 1,
// 0) and (1, 0, 0) is (0, 0, -1), the way it faces.
void Mesh::ComputeNormals() {
    normals.assign(positions.size(), 0);
    auto at = [this](uint32_t i) { return Vector3{positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]}; };
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        // Counter-clockwise seen from outside, in our left-handed frame: this cross product points out.
        Vector3 n = Vector3::Cross(at(indices[t + 2]) - at(indices[t]), at(indices[t + 1]) - at(indices[t]));
        for (size_t k = 0; k < 3; ++k) {
            uint32_t i = indices[t + k];
            normals[i * 3] += n.x;
            normals[i * 3 + 1] += n.y;
            normals[i * 3 + 2] += n.z;
        }
    }
    for (size_t i = 0; i < VertexCount(); ++i) {
        Vector3 n = Vector3{normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]}.Normalized();
        normals[i * 3] = n.x;
        normals[i * 3 + 1] = n.y;
        normals[i * 3 + 2] = n.z;
    }
}

// The faces share no vertices, as each needs its own normal at the corners: 6 * 4 = 24 vertices
// and 36 indices.
std::shared_ptr<const Mesh> Mesh::Cube() {
    static const std::shared_ptr<const Mesh> cube = [] {
        auto m = std::make_shared<Mesh>();
        const Vector3 faces[6][3] = {  // normal, right, up of each face
            {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
            {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
        for (const auto& f : faces) {
            auto base = static_cast<uint32_t>(m->VertexCount());
            for (int k = 0; k < 4; ++k) {
                // k goes round the face: (-, -), (+, -), (+, +), (-, +). On the +z face k = 0
                // gives (0.5, -0.5, 0.5) with u and v both 0.
                float su = (k == 1 || k == 2) ? 0.5f : -0.5f, sv = k >= 2 ? 0.5f : -0.5f;
                m->AddVertex(f[0] * 0.5f + f[1] * su + f[2] * sv, f[0], su + 0.5f, sv + 0.5f);
            }
            m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        return m;
    }();
    return cube;
}

std::shared_ptr<const Mesh> Mesh::Sphere() {
    static const std::shared_ptr<const Mesh> sphere = RoundBody(0.5f, 0, 24, 16);
    return sphere;
}

std::shared_ptr<const Mesh> Mesh::Capsule() {
    // Radius 0.5 on top of a half gap of 0.5 puts the tips at y = 1 and -1.
    static const std::shared_ptr<const Mesh> capsule = RoundBody(0.5f, 0.5f, 24, 16);
    return capsule;
}

std::shared_ptr<const Mesh> Mesh::Plane() {
    static const std::shared_ptr<const Mesh> plane = [] {
        auto m = std::make_shared<Mesh>();
        const int n = 10;  // a grid, so point lights and fog shade it smoothly
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                m->AddVertex({j - 5.0f, 0, i - 5.0f}, {0, 1, 0}, j / 10.0f, i / 10.0f);
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; j < n; ++j) {
                // A row has n + 1 = 11 vertices: for i = 2, j = 3, a is 25 and b is 36.
                uint32_t a = i * (n + 1) + j, b = a + n + 1;
                m->indices.insert(m->indices.end(), {a, a + 1, b, a + 1, b + 1, b});
            }
        return m;
    }();
    return plane;
}

std::shared_ptr<const Mesh> Mesh::Quad() {
    static const std::shared_ptr<const Mesh> quad = [] {
        auto m = std::make_shared<Mesh>();
        m->AddVertex({-0.5f, -0.5f, 0}, {0, 0, -1}, 0, 0);
        m->AddVertex({0.5f, -0.5f, 0}, {0, 0, -1}, 1, 0);
        m->AddVertex({0.5f, 0.5f, 0}, {0, 0, -1}, 1, 1);
        m->AddVertex({-0.5f, 0.5f, 0}, {0, 0, -1}, 0, 1);
        m->indices = {0, 1, 2, 0, 2, 3};
        return m;
    }();
    return quad;
}

std::shared_ptr<const Mesh> Mesh::FromJson(const Json& doc, std::string& error) {
    auto m = std::make_shared<Mesh>();
    auto floats = [&](const char* key, std::vector<float>& out, size_t per) {
        // A missing key passes and leaves the list empty, which is how the code below knows it was
        // not given.
        if (!doc.contains(key)) return true;
        const Json& a = doc[key];
        if (!a.is_array() || a.size() % per != 0) return error = std::string("'") + key + "' must be a list of numbers in groups of " + std::to_string(per), false;
        for (const Json& v : a) {
            // Checked as a double: beyond the float range it would not convert.
            if (!v.is_number() || !(std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()))
                return error = std::string("'") + key + "' holds something that is not a number", false;
            out.push_back(static_cast<float>(v.get<double>()));
        }
        return true;
    };
    if (!doc.is_object() || !doc.contains("positions")) return error = "mesh data needs 'positions'", nullptr;
    if (!floats("positions", m->positions, 3) || !floats("normals", m->normals, 3) || !floats("uvs", m->uvs, 2)) return nullptr;
    // An empty 'positions' passes with n = 0, and then only an empty 'indices' does.
    size_t n = m->VertexCount();
    if (!m->normals.empty() && m->normals.size() != n * 3) return error = "'normals' must have one entry per position", nullptr;
    if (!m->uvs.empty() && m->uvs.size() != n * 2) return error = "'uvs' must have one entry per position", nullptr;
    if (!doc.contains("indices") || !doc["indices"].is_array() || doc["indices"].size() % 3 != 0)
        return error = "'indices' must be a list of triangles (three per triangle)", nullptr;
    for (const Json& v : doc["indices"]) {
        // The sign is tested before the cast to unsigned. With n = 4, 0 to 3 pass, while 4, -1 and
        // 2.0 are refused.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || static_cast<uint64_t>(v.get<int64_t>()) >= n)
            return error = "'indices' names a vertex that does not exist", nullptr;
        m->indices.push_back(static_cast<uint32_t>(v.get<int64_t>()));
    }
    if (m->uvs.empty()) m->uvs.assign(n * 2, 0);
    // This comes last because it reads positions through the indices, which have been checked by
    // now.
    if (m->normals.empty()) m->ComputeNormals();
    return m;
}

std::shared_ptr<const Mesh> Mesh::Load(const std::string& file, std::string& error) {
    Json doc;
    if (!ReadGuardedJson(file, FileKind::Mesh, doc, error)) return error = "mesh: " + error, nullptr;
    auto m = FromJson(doc, error);
    if (!m) error = file + ": " + error;
    return m;
}

}  // namespace engine
