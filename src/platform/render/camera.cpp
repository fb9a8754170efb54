#include "platform/render/camera.h"

#include <algorithm>
#include <tuple>

#include <glm/ext/matrix_clip_space.hpp>

#include "platform/base/maths.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/pass.h"

namespace render {
namespace {

constexpr Color EmptyScreen{0, 0, 0, 1};

struct ScreenState {
  RenderTexturePtr texture;
};

std::vector<DrawItem> CollectItems(const Camera& camera) {
  std::vector<DrawItem> items;
  for (Drawable* drawable : engine::FindAll<Drawable>()) {
    if (drawable->IsActive() && (camera.cullingMask & LayerBit(drawable->Owner().Layer()))) {
      Log::Guarded([&] { drawable->Collect(camera, items); });
    }
  }
  std::erase_if(items, [](const DrawItem& item) { return !item.mesh || !item.material; });
  return items;
}

void SortForDrawing(std::vector<DrawItem>& items, const Mat4& view) {
  std::ranges::stable_sort(items, {}, [&](const DrawItem& item) {
    const float distance = (view * item.localToWorld[3]).z;
    return std::tuple(item.sortingOrder, item.material->Queue(), -distance);
  });
}

std::vector<engine::Ref<Camera>> ActiveCamerasInOrder() {
  std::vector<Camera*> cameras = engine::FindAll<Camera>();
  std::erase_if(cameras, [](const Camera* camera) { return !camera->IsActive(); });
  std::ranges::stable_sort(cameras, {}, &Camera::depth);
  return {cameras.begin(), cameras.end()};
}

const Mesh& WholeTarget() {
  static const Mesh quad = [] {
    Mesh mesh;
    mesh.SetVertices(std::array<Vec3, 4>{{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}});
    mesh.SetUvs(0, std::array<Vec2, 4>{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
    mesh.SetTriangles(std::array{0, 1, 2, 0, 2, 3});
    return mesh;
  }();
  return quad;
}

}  // namespace

void Camera::Render() {
  const RenderTexturePtr destination = target ? target : ScreenTexture();
  const std::optional<Rect> drawn = area ? area() : std::nullopt;
  const auto clearIn = [&](detail::Pass& pass) {
    pass.Restrict(drawn);
    if (clear != Clear::Nothing)
      pass.Clear(clear == Clear::ColorAndDepth ? std::optional(background) : std::nullopt);
  };
  // What draws before the items lands on the cleared target. Otherwise the clear goes with the
  // items, and the device clears each part of the target just before it draws there, not the whole
  // of it in a pass of its own.
  const bool drawsFirst = !onPreRender.IsEmpty();
  if (drawsFirst) {
    detail::Pass first(*destination);
    clearIn(first);
  }
  onPreRender();

  const Mat4 view = View();
  std::vector<DrawItem> items = CollectItems(*this);
  SortForDrawing(items, view);
  detail::Pass pass(*destination, view, Projection());
  pass.Restrict(drawn);
  if (!drawsFirst) clearIn(pass);
  for (const DrawItem& item : items) pass.Draw(item);
}

IVec2 Camera::PixelSize() const { return target ? target->Size() : engine::Screen::Size(); }

float Camera::Aspect() const {
  const Vec2 size = PixelSize();
  return size.x / size.y;
}

Mat4 Camera::View() const {
  const Quat back = glm::inverse(Owner().Rotation());
  return Trs(back * -Owner().Position(), back, Vec3(1));
}

Mat4 Camera::Projection() const {
  const Vec2 half(orthographicSize * Aspect(), orthographicSize);
  return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, nearClip, farClip);
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
  const Vec2 centre = Vec2(PixelSize()) / 2.0f;
  const Vec3 seen = TransformPoint(View(), world);
  return {centre + Vec2(seen) * (centre.y / orthographicSize), seen.z};
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
  const Vec2 centre = Vec2(PixelSize()) / 2.0f;
  const Vec3 seen((Vec2(screen) - centre) * (orthographicSize / centre.y), screen.z);
  return Owner().Position() + Owner().Rotation() * seen;
}

void RenderCameras() {
  const std::vector<engine::Ref<Camera>> cameras = ActiveCamerasInOrder();
  const auto first = std::ranges::find_if(cameras, [](auto& camera) { return !camera->target; });
  const bool clearsScreen = first != cameras.end() && (*first)->clear == Clear::ColorAndDepth;
  if (!clearsScreen) detail::Pass(*ScreenTexture()).Clear(EmptyScreen);

  for (const engine::Ref<Camera>& camera : cameras) {
    if (camera) camera->Render();
  }
}

const RenderTexturePtr& ScreenTexture() {
  RenderTexturePtr& texture = engine::World::Current().Service<ScreenState>().texture;
  if (!texture || texture->Size() != engine::Screen::Size()) {
    texture = std::make_shared<RenderTexture>(engine::Screen::Size());
    texture->name = "screen";
  }
  return texture;
}

void Copy(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
  if (source == destination) throw std::invalid_argument("A texture cannot be copied into itself");
  detail::Pass(*destination).CopyFrom(*source);
}

void Blit(const SampledPtr& source, const RenderTexturePtr& destination,
          const MaterialPtr& material) {
  const RenderTexturePtr& target = destination ? destination : ScreenTexture();
  if (source == target) throw std::invalid_argument("A texture cannot be drawn into itself");
  Material paint = material ? *material : Material(Shader::Find("unlit"));
  paint.SetMainTexture(source);
  detail::Pass(*target).Cover(WholeTarget(), paint);
}

}  // namespace render
