// The modular rifle combiner: bakes the meshes of up to nine rifle parts into one mesh and their three
// textures into one 2048² block-compressed atlas each, so a rifle draws in one call. A scene tool run by
// its trigger flag; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/mesh.h"
#include "platform/renderer.h"
#include "platform/texture.h"

namespace Korvane::View {

class RifleHardPoint : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::GameObject> _model;

  Platform::GameObject* Model() const { return _model.Get(); }
  Platform::MeshRenderer* Renderer() const { return _renderer.Get(); }
  Platform::MeshFilter* MeshFilter() const { return _meshFilter.Get(); }

  static void Describe(Platform::ClassBuilder<RifleHardPoint>& c);

 protected:
  void Awake() override;

 private:
  Platform::ObjectRef<Platform::MeshRenderer> _renderer;
  Platform::ObjectRef<Platform::MeshFilter> _meshFilter;
};

class Rifle : public Platform::MonoBehaviour {
 public:
  enum class EHardPointType : std::int32_t {
    Body = 0,
    Pso = 1,
    Stock = 2,
    BipodBack = 3,
    MuzzleBreak = 4,
    Barrel = 5,
    Handguard = 6,
    Magazine = 7,
    BipodsFront = 8
  };
  static constexpr int HardPointCount = 9;
  static constexpr int AtlasSize = 2048;  // texels per side
  static constexpr int AtlasMips = 12;    // 2048 down to 1
  static constexpr std::array<const char*, 3> TextureProperties{"_MainTex", "_BumpMap", "_MetallicGlossMap"};
  // Each part's rectangle of the atlas (x, y, width, height in texels), by hard point type.
  static constexpr std::array<Platform::RectInt, HardPointCount> AtlasRects{{{0, 1024, 1024, 1024},
                                                                             {1024, 1024, 1024, 1024},
                                                                             {0, 512, 1024, 512},
                                                                             {1024, 768, 512, 256},
                                                                             {1024, 512, 512, 256},
                                                                             {1536, 512, 512, 512},
                                                                             {0, 0, 1024, 512},
                                                                             {1024, 0, 512, 512},
                                                                             {1536, 0, 512, 512}}};

  Platform::ObjectRef<RifleHardPoint> _body, _pso, _stock, _bipodBack, _muzzleBreak, _barrel, _handguard,
      _magazine, _bipodsFront;
  std::shared_ptr<Platform::Material> _ref;  // template material
  bool _go = false;                          // trigger: Construct on the next frame

  RifleHardPoint* Body() const { return _body.Get(); }
  RifleHardPoint* Pso() const { return _pso.Get(); }
  RifleHardPoint* Stock() const { return _stock.Get(); }
  RifleHardPoint* BipodBack() const { return _bipodBack.Get(); }
  RifleHardPoint* MuzzleBreak() const { return _muzzleBreak.Get(); }
  RifleHardPoint* Barrel() const { return _barrel.Get(); }
  RifleHardPoint* Handguard() const { return _handguard.Get(); }
  RifleHardPoint* Magazine() const { return _magazine.Get(); }
  RifleHardPoint* BipodsFront() const { return _bipodsFront.Get(); }

  // Replaces the rifle's mesh, material and atlases (the previous ones are released).
  void Construct();
  // The atlas of one texture property; null before Construct.
  const Platform::Texture2D* Atlas(int property) const {
    return _atlases[static_cast<std::size_t>(property)].get();
  }

  static void Describe(Platform::ClassBuilder<Rifle>& c);

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::shared_ptr<Platform::Texture2D> MergeTextures(int property, bool alpha,
                                                     const std::array<bool, HardPointCount>& combined) const;

  std::array<Platform::ObjectRef<RifleHardPoint>, HardPointCount> _hardPoints;
  std::shared_ptr<Platform::Mesh> _mesh;
  std::shared_ptr<Platform::Material> _material;
  std::array<std::shared_ptr<Platform::Texture2D>, 3> _atlases;
};

}  // namespace Korvane::View
