// A scene can be shown through a shader: its camera then draws into a texture, and a second camera
// copies that to the screen before it draws its own layer on top.
#pragma once

#include <vector>

#include "platform/render/camera.h"

/// The materials on offer, somewhere in the world.
class PostEffects : public engine::Component {
 public:
  std::vector<render::MaterialPtr> postMaterials;

  const render::MaterialPtr& GetCurrentPostMaterial(int index) const {
    return postMaterials.at(index);
  }
};

/// Goes on the second camera's object.
class PostEffect : public engine::Component {
 public:
  engine::Ref<render::Camera> sceneCamera;
  render::MaterialPtr PostEffectMat;  ///< Without one, a plain copy.

 protected:
  void Wake() override;

 private:
  void DrawScene() const;
};
