/*
 * Draws into one target and remembers what the device was last told, so that only changes are
 * sent. Each draw picks the program and material, then the drawing state, the clip and the mesh,
 * in that order, since the later steps read the chosen program. The target itself remembers
 * whether its depth is still clear, which lets a later clear skip it. Code that changes device
 * state directly must also forget or update the remembered copy.
 */
#include "platform/render/pass.h"

#include <stdexcept>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/program.h"

namespace render::detail {
namespace {

void Switch(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

void SetBlend(Blend blend) {
  Switch(GL_BLEND, blend != Blend::Off);
  switch (blend) {
    case Blend::Off:
      return;
    case Blend::Alpha:
      // Alpha has factors of its own so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5
      // * 0.5 = 0.75.
      return glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                 GL_ONE_MINUS_SRC_ALPHA);
    case Blend::Premultiplied:
      return glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    case Blend::Add:
      return glBlendFunc(GL_ONE, GL_ONE);
    case Blend::Multiply:
      // Multiplies the colours and keeps the target's alpha.
      return glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
  }
}

void SetDepth(DepthTest test, bool write) {
  // The device writes no depth while its test is off, so a test that always passes stands in.
  Switch(GL_DEPTH_TEST, test != DepthTest::Off || write);
  glDepthFunc(test == DepthTest::Off ? GL_ALWAYS : test == DepthTest::Less ? GL_LESS : GL_LEQUAL);
  glDepthMask(write);
}

void SetCull(Cull cull) {
  Switch(GL_CULL_FACE, cull != Cull::Off);
  glCullFace(cull == Cull::Front ? GL_FRONT : GL_BACK);
}

void SetColorWrite(ColorWrite channels) {
  glColorMask(channels & 1, channels >> 1 & 1, channels >> 2 & 1, channels >> 3 & 1);
}

bool Mirrors(const Mat4& matrix) { return glm::determinant(glm::mat3(matrix)) < 0; }

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. Rectangles that share an edge thus
// still share it in pixels, with no gap or overlap.
IVec2 NearestPixelCorner(Vec2 point) { return IVec2(glm::floor(point + 0.5f)); }

std::optional<Rect> Within(const std::optional<Rect>& clip, const std::optional<Rect>& area) {
  if (!clip || !area) return clip ? clip : area;
  const Vec2 min = glm::max(clip->Min(), area->Min());
  // Where the two do not meet, the far corner is raised to the near one: 0 to 10 within 20 to 30
  // gives an empty range at 20, not a reversed one.
  return Rect::FromCorners(min, glm::max(min, glm::min(clip->Max(), area->Max())));
}

}  // namespace

Pass::Pass(const RenderTexture& target, const Mat4& view, const Mat4& projection)
    : _target(target), _view(view), _viewProjection(projection * view) {
  // The drawing before is waited for. Mesa's software rasterizer frees a batch's fence as soon as
  // it sees it signalled, even while the thread that signalled it may still be unlocking it; a
  // loaded machine then corrupts the heap. Waited for, the batches of one target have long settled
  // by the time those of the next free them.
  glFinish();
  target.BindAsTarget();
  glViewport(0, 0, target.Width(), target.Height());
  glDisable(GL_SCISSOR_TEST);
  // A clear, like a draw, writes only the channels that the last draw allowed.
  SetColorWrite(AllChannels);
}

void Pass::Clear(std::optional<Color> color) {
  GLbitfield buffers = 0;
  if (color) {
    glClearColor(color->r, color->g, color->b, color->a);
    if (_state && _state->colorWrite != AllChannels) {
      SetColorWrite(AllChannels);
      _state.reset();
    }
    buffers |= GL_COLOR_BUFFER_BIT;
  }
  // Cleared in part, the depth is not clear as a whole.
  if (_area || !std::exchange(_target._depthIsClear, true)) {
    glDepthMask(GL_TRUE);
    // The depth mask no longer matches the remembered state. Forgetting it also makes the next
    // SetState run in full; if it returned early for an equal state that writes depth, the target
    // would stay marked as clear while being drawn into.
    _state.reset();
    buffers |= GL_DEPTH_BUFFER_BIT;
    if (_area) _target._depthIsClear = false;
  }
  // The device limits a clear to the scissor rectangle, so the clip of the last draw must give way
  // to the area first.
  SetClip(_area);
  if (buffers) glClear(buffers);
}

void Pass::Draw(const DrawItem& item) {
  // Also stops a sub-mesh number out of range, which Mesh::Draw would use as an index unchecked.
  if (item.mesh->Triangles(item.subMesh).empty()) return;
  const Shader& shader = *item.material->GetShader();
  const std::span<const Mesh::Part> parts = item.mesh->Parts(item.subMesh);
  if (parts.empty()) return DrawPart(item, shader, 0, -1);
  for (int first = 0; const Mesh::Part& part : parts) {
    // Runs of 2 and 3 triangles draw from triangle 0 and then from triangle 2. Keeping their order
    // matters where triangles blend over each other.
    if (part.triangles > 0) DrawPart(item, shader.WithDefines(part.defines), first, part.triangles);
    first += part.triangles;
  }
}

void Pass::DrawPart(const DrawItem& item, const Shader& shader, int first, int count) {
  // A program that cannot be used skips the draw and leaves the remembered program and material as
  // they were.
  if (!UseMaterial(*item.material, shader)) return;
  SetState(_program->Source().State());
  SetClip(Within(item.clip, _area));
  DrawMesh(*item.mesh, item.subMesh, item.localToWorld, first, count);
}

// Takes only the blend from the material, and neither tests nor writes depth, so the target's
// depth stays as clear as it was. The mesh must have a sub-mesh 0.
void Pass::Cover(const Mesh& mesh, const Material& material) {
  if (!UseMaterial(material)) return;
  SetState({.blend = _program->Source().State().blend,
            .depthTest = DepthTest::Off,
            .depthWrite = false,
            .cull = Cull::Off});
  SetClip(_area);
  DrawMesh(mesh, 0, Mat4(1));
}

void Pass::CopyFrom(const RenderTexture& source) {
  if (source.Size() != _target.Size()) throw std::invalid_argument("The sizes differ");
  source.BindAsTarget();
  // Moves only the drawing side to the target; the source stays bound for reading.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _target._framebuffer.Name());
  // Of one format and size, and unscaled, the device copies the memory as it is.
  glBlitFramebuffer(0, 0, source.Width(), source.Height(), 0, 0, source.Width(), source.Height(),
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Later draws of this pass expect the target to be bound again.
  _target.BindAsTarget();
}

// Reads from the target that the constructor bound. The constructor also turned off the scissor
// test and allowed all channels, either of which could keep the black from filling the window.
void Pass::CopyToWindow(const Rect& viewport) {
  const IVec2 min = NearestPixelCorner(viewport.Min());
  const IVec2 max = NearestPixelCorner(viewport.Max());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // At equal size each pixel is copied exactly; only a scaled picture is smoothed.
  glBlitFramebuffer(0, 0, _target.Width(), _target.Height(), min.x, min.y, max.x, max.y,
                    GL_COLOR_BUFFER_BIT, max - min == _target.Size() ? GL_NEAREST : GL_LINEAR);
}

bool Pass::UseMaterial(const Material& material, const Shader& shader) {
  Program& program = *shader._program;
  // Compares addresses, not values: a material changed between two draws in a row that use it
  // would not be sent again. The program counts too, because uniforms belong to a program, and
  // parts of one mesh may use different ones.
  if (&material == _material && &program == _program) return true;
  if (!UseProgram(program)) return false;
  _material = &material;

  for (const Uniform& property : _program->Properties()) {
    property.Set(material.GetVectorArray(property.name));
  }
  for (GLenum unit = GL_TEXTURE0; const std::string& sampler : _program->Samplers()) {
    SampledPtr texture = material.GetTexture(sampler);
    // A missing or empty texture is replaced by white, which leaves a colour multiplied by it
    // unchanged.
    if (!texture || texture->Width() == 0 || texture->Height() == 0) texture = Texture::White();
    glActiveTexture(unit++);
    texture->Bind();
  }
  return true;
}

// The view, projection and target size stay the same throughout a pass, so sending them at each
// change of program is enough.
bool Pass::UseProgram(Program& program) {
  if (&program == _program) return true;
  if (!program.Use()) return false;
  _program = &program;

  const Program::BuiltIns& locations = program.BuiltInLocations();
  const Vec2 size = _target.Size();
  glUniformMatrix4fv(locations.view, 1, GL_FALSE, glm::value_ptr(_view));
  glUniformMatrix4fv(locations.viewProjection, 1, GL_FALSE, glm::value_ptr(_viewProjection));
  // The last two are the size of one pixel: a target of 200 by 100 gives 0.005 and 0.01. The size
  // was turned into floats above, as whole numbers would divide to 0.
  glUniform4f(locations.targetSize, size.x, size.y, 1 / size.x, 1 / size.y);
  return true;
}

void Pass::SetState(const DrawState& state) {
  // With nothing remembered the comparison fails, and all of the state is sent.
  if (std::exchange(_state, state) == state) return;
  SetBlend(state.blend);
  SetDepth(state.depthTest, state.depthWrite);
  SetCull(state.cull);
  SetColorWrite(state.colorWrite);
  if (state.depthWrite) _target._depthIsClear = false;
}

void Pass::SetClip(const std::optional<Rect>& clip) {
  if (std::exchange(_clip, clip) == clip) return;
  Switch(GL_SCISSOR_TEST, clip.has_value());
  if (!clip) return;
  const Vec2 limit = _target.Size();
  // Limited to the target before rounding: on a target 100 wide, -20 to 50.4 becomes 0 to 50.
  const IVec2 min = NearestPixelCorner(glm::clamp(clip->Min(), Vec2(0), limit));
  const IVec2 max = NearestPixelCorner(glm::clamp(clip->Max(), Vec2(0), limit));
  // The device rejects a negative size and would keep the old rectangle; a size of zero draws
  // nothing.
  const IVec2 size = glm::max(max - min, IVec2(0));
  glScissor(min.x, min.y, size.x, size.y);
}

void Pass::DrawMesh(const Mesh& mesh, int subMesh, const Mat4& localToWorld, int first, int count) {
  // The channels are bound only when the mesh changes, so a mesh must keep its vertex data between
  // draws in a row.
  if (std::exchange(_mesh, &mesh) != &mesh) mesh.BindChannels();
  glUniformMatrix4fv(_program->BuiltInLocations().model, 1, GL_FALSE, glm::value_ptr(localToWorld));
  // Mirroring turns clockwise corners counter-clockwise: a scale of -1 along x alone has
  // determinant -1, and the front is switched so that culling still removes the same side.
  glFrontFace(Mirrors(localToWorld) ? GL_CCW : GL_CW);
  mesh.Draw(subMesh, first, count);
}

}  // namespace render::detail
