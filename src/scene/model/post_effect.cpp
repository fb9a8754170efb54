/*
 * Just before its own camera renders, copies the scene camera's target into that camera's; without
 * one, does nothing.
 */
#include "scene/model/post_effect.h"

#include "platform/engine/object.h"

void PostEffect::Wake() {
  Owner().Require<render::Camera>().onPreRender.Add(this, &PostEffect::DrawScene);
}

void PostEffect::DrawScene() const {
  if (!sceneCamera || !sceneCamera->target) return;
  render::Blit(sceneCamera->target, Owner().Require<render::Camera>().target, PostEffectMat);
}
