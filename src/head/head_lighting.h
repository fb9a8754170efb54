#pragma once

#include <array>

#include "platform/zqplugins/lighting.h"

/// The light in which a face was photographed. The fields are those of zq::Lighting.
struct HeadLighting {
  static constexpr std::size_t IrradianceVectorCount = zq::irradiance::Count;

  Vec3 vAvgSkinColor;
  Vec3 vMainLightDir;  ///< In the scene.
  Vec3 vMainLightColor;
  Vec3 vAmbLightColor;
  float directionality = 0;
  Vec3 vLightMult;
  /// The vectors that zq::irradiance names, as the shaders' `_Irradiance`.
  std::array<Vec4, IrradianceVectorCount> vIrradiance{};
  float imageSaturation = 0;
  float topRowContrast = 0;
  float wrinkleStrength = 0;
  zq::UvScaleOffset uvScaleOffset{};
};
