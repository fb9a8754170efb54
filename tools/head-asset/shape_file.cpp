/*
 * Turns the head and its shapes into one compressed record. The neutral shape is stored as
 * absolute values and the others as differences from it, vertex by vertex in the order of the
 * head's vertices. Normals of a moved shape are worked out anew from its triangles, then
 * everything is rounded to small integers. The units go into the record ahead of the shapes.
 */
#include "tools/head-asset/shape_file.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "core/stored_file.h"
#include "tools/head-asset/byte_writer.h"
#include "tools/head-asset/shapes.h"

namespace sculpt {
namespace {

/// Part of the key of every cached fit. Raise it whenever the head or its fitting changes.
constexpr std::int32_t Version = 8;

// The largest integer of each type stands for the end of the range: 20 for positions, 1 for
// normals and tangents, 40 for light. A change of integer type needs a new unit too.
constexpr float PositionUnit = 20.0f / 32767;
constexpr float NormalUnit = 1.0f / 127;
constexpr float LightUnit = 40.0f / 32767;
constexpr int LightSteps = 4;

/// The normals of a shape are blurred this often, or its shading would show the triangles.
constexpr int NormalSmoothing = 3;

/// One vertex of one shape.
struct Entry {
  Vec3 position, normal, tangent;
  zq::VertexLight light;
};

// The horizontal direction at right angles to the normal. Only the ratio of x to z counts, so the
// normal need not have unit length, but it must not point straight up or down.
Vec3 TangentOf(Vec3 normal) { return glm::normalize(Vec3(normal.z, 0, -normal.x)); }

std::vector<Entry> NeutralEntries(const Head& head) {
  std::vector<Entry> entries;
  entries.reserve(head.vertices.size());
  for (const Vertex& vertex : head.vertices) {
    entries.push_back({vertex.position, vertex.normal, TangentOf(vertex.normal), vertex.light});
  }
  return entries;
}

// Pass no offsets to get the normals of the neutral head. The result has an entry for every vertex
// of the head, so that indices stay the same, though only corners of `skin` gather anything.
std::vector<Vec3> SkinNormals(const Head& head, std::span<const Triangle> skin,
                              std::span<const Entry> offsets) {
  const auto at = [&](int vertex) {
    return head.vertices[vertex].position + (offsets.empty() ? Vec3(0) : offsets[vertex].position);
  };
  std::vector<Vec3> normals(head.vertices.size());
  for (const auto& [a, b, c] : skin) {
    // Left at its full length, which is twice the triangle's area, so that large triangles count
    // for more.
    const Vec3 area = glm::cross(at(b) - at(a), at(c) - at(a));
    for (const int corner : {a, b, c}) normals[corner] += area;
  }
  // Summing over the triangles above counts as the first blur, so this loop runs twice.
  for (int pass = 1; pass < NormalSmoothing; ++pass) {
    std::vector<Vec3> smoothed(normals.size());
    for (const auto& [a, b, c] : skin) {
      // Inside the mesh, a vertex with six triangles counts itself six times and each of its six
      // neighbours twice.
      for (const int corner : {a, b, c}) smoothed[corner] += normals[a] + normals[b] + normals[c];
    }
    normals = std::move(smoothed);
  }
  for (Vec3& normal : normals) normal = Normalized(normal);
  return normals;
}

std::vector<Entry> OffsetEntries(const Head& head, const Shape& shape) {
  std::vector<Entry> entries;
  for (const Vertex& vertex : head.vertices) {
    // These names bind by position and must follow the order of Motion's fields.
    const auto [offset, shadow, reveal, precedence, gape] = shape.At(vertex);
    entries.push_back(
        {.position = offset,
         .light = {.shadow = shadow, .reveal = reveal, .precedence = precedence, .gape = gape}});
  }

  std::vector<Triangle> skin = head.faceTriangles;
  // A triangle that touches any other part would bend the skin's normals along the seam.
  std::erase_if(skin, [&](const Triangle& corners) {
    return std::ranges::any_of(corners, [&](int i) { return head.vertices[i].part != Part::Skin; });
  });
  const std::vector<Vec3> before = SkinNormals(head, skin, {});
  const std::vector<Vec3> after = SkinNormals(head, skin, entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Vec3 normal = head.vertices[i].normal;
    // Both normals come from the same blurred method, so a shape that moves nothing adds nothing,
    // even where the head's own normal was made in another way.
    entries[i].normal = after[i] - before[i];
    entries[i].tangent = TangentOf(normal + entries[i].normal) - TangentOf(normal);
  }
  return entries;
}

template <class Integer>
void Quantise(float value, float unit, std::vector<Integer>& values) {
  const float limit = std::numeric_limits<Integer>::max();
  // Clamped before the cast, since converting a float that does not fit is undefined. A normal's
  // 0.25 becomes 31.75, is stored as 32 and reads back as about 0.252.
  values.push_back(static_cast<Integer>(std::round(std::clamp(value / unit, -limit, limit))));
}

template <class Integer>
std::vector<Integer> Quantised(std::span<const Entry> entries, Vec3 Entry::*channel, float unit) {
  std::vector<Integer> values;
  for (const Entry& entry : entries) {
    for (int axis = 0; axis < 3; ++axis) Quantise((entry.*channel)[axis], unit, values);
  }
  return values;
}

std::vector<std::int16_t> QuantisedLight(std::span<const Entry> entries) {
  std::vector<std::int16_t> values;
  for (const Entry& entry : entries) {
    for (int step = 1; step <= LightSteps; ++step) {
      // The cast compiles only while VertexLight is exactly nine floats in size. Each vertex thus
      // takes 36 numbers: all nine fields at a quarter of the shape, then at half, three quarters
      // and in full. A shadow of 0.2 is stored as 41, 82, 123 and 164.
      for (const float value : std::bit_cast<std::array<float, 9>>(entry.light)) {
        Quantise(value * step / LightSteps, LightUnit, values);
      }
    }
  }
  return values;
}

void WriteShape(std::string_view name, std::span<const Entry> entries, ByteWriter& file) {
  file.WriteString(name);
  file.WriteArray(Quantised<std::int16_t>(entries, &Entry::position, PositionUnit));
  file.WriteArray(Quantised<std::int8_t>(entries, &Entry::normal, NormalUnit));
  file.WriteArray(Quantised<std::int8_t>(entries, &Entry::tangent, NormalUnit));
  file.WriteArray(QuantisedLight(entries));
  file.WriteCount(0);  // No shape has parts with a transform of their own.
}

}  // namespace

Bytes EncodeBlendShapes(const Head& head) {
  // No seam splits a vertex, so all numberings of the vertices are the same.
  std::vector<std::int32_t> originals(head.vertices.size());
  std::iota(originals.begin(), originals.end(), 0);
  std::vector<float> uvs;
  for (const Vertex& vertex : head.vertices) uvs.insert(uvs.end(), {vertex.uv.x, vertex.uv.y});

  ByteWriter file;
  // The order of these writes is the format, so a reader has to take the fields in the same
  // sequence.
  file.Write(Version);
  file.WriteCount(Shapes().size());
  file.WriteCount(head.vertices.size());
  file.WriteArray(uvs);
  file.WriteArray(originals);
  for (const float unit : {PositionUnit, NormalUnit, LightUnit}) file.Write(unit);
  for (const Shape& shape : Shapes()) {
    // Only a shape without terms is written as absolute values.
    WriteShape(shape.name, shape.terms.empty() ? NeutralEntries(head) : OffsetEntries(head, shape),
               file);
  }

  Bytes record;
  QV::Storage::SaveStreamBytes(file.Written(), record, QV::Storage::Flags::CompressedFast);
  return record;
}

}  // namespace sculpt
