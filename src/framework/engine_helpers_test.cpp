// Tests of the engine helpers, the compressed-texture copy and the small scene components.
#include "framework/engine_helpers.h"

#include <gtest/gtest.h>

#include "framework/engine_helpers_scene_scripts.h"
#include "framework/engine_helpers_texture.h"
#include "framework/errors.h"
#include "platform/log_output.h"
#include "platform/scene.h"

namespace Lumora::Utils::Engine {
namespace {

using Platform::GameObject;
using Platform::RectInt;
using Platform::TextureFormat;

// Small object trees, textures and block arrays are built here, handed to the helpers, and
// compared with results worked out by hand. Tests that need scene objects share a fixture holding
// the scene manager; the smoothing and texture tests need no scene and stand alone. Work that
// waits for a frame is driven by the test itself: Update runs Start, and EndOfFrame frees
// destroyed objects. Where a helper reports a refusal through the log, the capture is created
// before the call so that the message can be searched for afterwards.
class EngineHelpersTest : public ::testing::Test {
 protected:
  // The parent is attached right after creation, so children stand under it in the order of the
  // Make calls. The lightmap test relies on this when it fetches its second renderer with
  // GetChild(1).
  GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, &_scenes.ActiveScene());
    if (parent != nullptr) go->transform().SetParent(&parent->transform());
    return go;
  }
  // GoogleTest constructs a new fixture for each TEST_F, so objects made in one test are not in
  // the active scene of the next.
  Platform::SceneManager _scenes;
};

// [SECTION] Hierarchy names and layers

TEST_F(EngineHelpersTest, HierarchyNameHonoursSteps) {
  GameObject* a = Make("A");
  GameObject* b = Make("B", a);
  GameObject* c = Make("C", b);
  // The step count includes the object itself: from C, one step gives "C" and two give "B/C". Zero
  // and negative counts mean no limit, and a count larger than the depth stops at the root.
  struct Case {
    GameObject* object;
    int steps;
    const char* expected;
  } cases[] = {
      {a, 5, "A"},     {c, 1, "C"},      {c, 2, "B/C"},    {c, 3, "A/B/C"},
      {c, 0, "A/B/C"}, {c, -4, "A/B/C"}, {c, 10, "A/B/C"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(TransformExtensions::GetHierarchyName(&k.object->transform(), k.steps), k.expected) << k.steps;
  }
  // An empty name keeps its place in the path, so two separators meet instead of the level
  // vanishing.
  b->name.clear();
  EXPECT_EQ(TransformExtensions::GetHierarchyName(&c->transform(), 0), "A//C");
  try {
    TransformExtensions::GetHierarchyName(nullptr, 1);
    // Without this line a call that returned normally would skip the catch block and the test
    // would pass.
    FAIL() << "expected an argument error";
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "t");
  }
}

TEST_F(EngineHelpersTest, LayerWalksReachEveryDescendant) {
  GameObject* root = Make("Root");
  GameObject* mid = Make("Mid", root);
  GameObject* leaf = Make("Leaf", mid);
  root->SetLayer(11);
  // The middle object is on a different layer from its parent and its child. A walk that stopped
  // at the first object not on layer 11 would leave the leaf unswitched.
  mid->SetLayer(3);
  leaf->SetLayer(11);
  SceneObjectExtensions::SwitchLayerRecursively(*root, 11, 14);
  EXPECT_EQ(root->layer(), 14);
  EXPECT_EQ(mid->layer(), 3) << "other layers stay";
  EXPECT_EQ(leaf->layer(), 14) << "a grandchild under another layer still switches";
  SceneObjectExtensions::SetLayerRecursively(*root, 10);
  // Three objects on layer 10 add up to 30, including the middle one that the selective switch had
  // left on 3.
  EXPECT_EQ(root->layer() + mid->layer() + leaf->layer(), 30);
}

// [SECTION] Components and lookups

class ScriptBase : public Platform::MonoBehaviour {
 public:
  // The copy test sets 9 on the source and expects the copy to keep this default of 1.
  int inherited = 1;
  static void Describe(Platform::ClassBuilder<ScriptBase>& c) {
    c.Name("Tests.ScriptBase").Field("inherited", &ScriptBase::inherited);
  }
};
class Script : public ScriptBase {
 public:
  int own = 0;
  std::string text;
  static void Describe(Platform::ClassBuilder<Script>& c) {
    // Only own and text are registered here. The inherited field stays in the description of the
    // base class, which is what lets the copy tell the two apart.
    c.Name("Tests.Script").Base<ScriptBase>().Field("own", &Script::own).Field("text", &Script::text);
  }
};
// A built-in component: copied through its read-write properties.
class Sound : public Platform::Behaviour {
 public:
  float volume() const { return _volume; }
  void SetVolume(float v) { _volume = v; }
  float pitch() const { return _pitch; }
  void SetPitch(float v) {
    // Throwing here lets the copy test check what happens when one setter fails among others that
    // work.
    if (v < 0) throw std::invalid_argument("pitch");
    _pitch = v;
  }
  float legacy() const { return _legacy; }
  void SetLegacy(float v) { _legacy = v; }
  int playing() const { return _playing; }
  static void Describe(Platform::ClassBuilder<Sound>& c) {
    // The registration sets up the cases of the copy: two plain read-write properties, one marked
    // obsolete, and one without a setter, which makes it read-only.
    c.Name("Tests.Sound")
        .Property("volume", &Sound::volume, &Sound::SetVolume)
        .Property("pitch", &Sound::pitch, &Sound::SetPitch)
        .Property("legacy", &Sound::legacy, &Sound::SetLegacy, {"Obsolete"})
        .Property("playing", &Sound::playing);
  }
  // The fields are public so that a test can store values the setters would refuse. The defaults
  // also serve as markers: a property that was not copied still shows 1 for pitch and 0 for legacy
  // and playing.
  float _volume = 1, _pitch = 1, _legacy = 0;
  int _playing = 0;
};

TEST_F(EngineHelpersTest, CopyComponentCopiesOwnFieldsOrWritableProperties) {
  auto& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<Script>();
  catalogue.Add<Sound>();
  GameObject* from = Make("From");
  GameObject* to = Make("To");

  auto* script = from->AddComponent<Script>();
  script->own = 5;
  script->text = "t";
  // This value differs from the default of 1, so a copy that wrongly took base-class fields along
  // would show 9.
  script->inherited = 9;
  Script* copied = SceneObjectExtensions::CopyComponent(*script, *to);
  // Getting the same pointer back shows that the copy was really attached to the target object and
  // that asking again does not add a second one.
  EXPECT_EQ(SceneObjectExtensions::GetOrAddComponent<Script>(*to), copied) << "gets the existing one";
  EXPECT_EQ(copied->own, 5);
  EXPECT_EQ(copied->text, "t");
  EXPECT_EQ(copied->inherited, 1) << "only fields declared on the source's own class";

  auto* sound = from->AddComponent<Sound>();
  // Values are written straight to the fields because SetPitch(-1) would already throw here,
  // before the copy is tried.
  sound->_volume = 0.5f;
  sound->_pitch = -1.0f;  // the setter refuses it: skipped
  sound->_legacy = 7.0f;
  sound->_playing = 1;
  Sound* soundCopy = SceneObjectExtensions::CopyComponent(*sound, *to);
  EXPECT_FLOAT_EQ(soundCopy->volume(), 0.5f);
  // The exception of the setter must not leave CopyComponent. The new component keeps its default
  // pitch of 1, while volume is still copied.
  EXPECT_FLOAT_EQ(soundCopy->pitch(), 1.0f);
  EXPECT_FLOAT_EQ(soundCopy->legacy(), 0.0f) << "obsolete properties are not copied";
  EXPECT_EQ(soundCopy->playing(), 0) << "read-only properties are not copied";
}

TEST_F(EngineHelpersTest, InstanceIdLookupAnswersOnlyLiveObjectsOfTheAskedType) {
  auto* collider = Make("Wall")->AddComponent<Platform::Collider>();
  // The id is taken while the collider is alive, since the lookups after Destroy need it.
  const int id = collider->GetInstanceID();
  EXPECT_EQ(EngineInternal::FindObjectFromInstanceID<Platform::Collider>(id), collider);
  // The id belongs to a live object, but the object is not a Transform, so the typed lookup
  // answers null.
  EXPECT_EQ(EngineInternal::FindObjectFromInstanceID<Platform::Transform>(id), nullptr);
  EXPECT_EQ(EngineInternal::FindObjectFromInstanceID<Platform::Collider>(-12345), nullptr);
  const Platform::ObjectRef<Platform::Collider> handle(collider);
  EXPECT_TRUE(EngineObjectUtils::IsAlive(handle));
  // Destroy ends the object's life for handles and typed lookups at once, yet the memory stays
  // until EndOfFrame. That is why the raw pointer can still be compared further down.
  EngineObjectUtils::Destroy(collider);
  EXPECT_FALSE(EngineObjectUtils::IsAlive(handle));
  EXPECT_EQ(EngineInternal::FindObjectFromInstanceID<Platform::Collider>(id), nullptr);
  EXPECT_FALSE(EngineObjectUtils::IsAlive(nullptr));
  EXPECT_FALSE(EngineObjectUtils::IsAlive(Platform::ObjectRef<Platform::Collider>()));

  Platform::LogCapture log;
  // With no lookup function installed, the search must log or answer null rather than call through
  // an empty pointer.
  EngineInternal::Internal::SetLookupForTests(nullptr);
  EXPECT_EQ(EngineInternal::FindObjectFromInstanceID(id), nullptr);
  // The reset makes the next call search for the lookup function again, and it also keeps the null
  // set above from reaching later tests.
  EngineInternal::Internal::ResetForTests();
  // Without a type argument the lookup still returns the destroyed collider before the frame ends,
  // whereas the typed call above answered null for the same id.
  EXPECT_EQ(EngineInternal::FindObjectFromInstanceID(id), collider) << "found again after the search";

  _scenes.EndOfFrame();  // now freed: the handle still answers, without touching the object
  EXPECT_FALSE(EngineObjectUtils::IsAlive(handle));
}

// [SECTION] Rotation smoothing

TEST(QuaternionSmoothDump, EqualRotationsReturnTargetAndKeepVelocity) {
  const glm::quat q = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
  // A velocity other than zero is used so that a reset to zero would be noticed.
  float velocity = 4.0f;
  EXPECT_EQ(TransformExtensions::QuaternionSmoothDump(q, q, velocity, 0.2f, 0.016f), q);
  EXPECT_EQ(velocity, 4.0f);
}

TEST(QuaternionSmoothDump, ApproachesTargetWithoutOvershoot) {
  const glm::quat from(1, 0, 0, 0);
  const glm::quat to = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  float velocity = 0.0f;
  glm::quat current = from;
  float previous = QuaternionAngle(current, to);
  // 200 steps of 1/60 s make about 3.3 s, some 33 times the smooth time of 0.1 s, which is ample
  // for the angle to fall below the final limit.
  for (int i = 0; i < 200; ++i) {
    current = TransformExtensions::QuaternionSmoothDump(current, to, velocity, 0.1f, 1.0f / 60.0f);
    const float angle = QuaternionAngle(current, to);
    // Each step is compared with the one before, so a single swing past the target and back would
    // show as a growing angle. The small margin absorbs float rounding.
    EXPECT_LE(angle, previous + 1e-3f);
    previous = angle;
  }
  EXPECT_LT(previous, 0.5f);
  EXPECT_LT(velocity, 0.0f + 1e-3f) << "the angle falls, so the velocity is not positive";
  // The spring matches the engine's: one 0.1 s step with smoothTime 0.1 from 10 degrees.
  float v = 0.0f;
  // The expected value can be worked out from the usual damped-spring approximation. Omega is 2 /
  // 0.1 = 20 and x is 20 * 0.1 = 2, so the decay is 1 / (1 + 2 + 0.48 * 4 + 0.235 * 8) = 1 / 6.8.
  // With no starting velocity the result is (10 + 20) / 6.8 = 4.4118. The infinite maximum speed
  // keeps clamping out of the sum.
  EXPECT_NEAR(SmoothDamp(10.0f, 0.0f, v, 0.1f, std::numeric_limits<float>::infinity(), 0.1f), 4.4118f, 1e-3f);
}

// [SECTION] Compressed textures

using Block = Texture2DExtensions::AstcBlock;

TEST(Texture2DExtensions, BlockSizesAndRectDivision) {
  // A size of 0 stands for a format that CopyTo refuses, so adding support for a format means
  // changing its row here.
  const std::pair<TextureFormat, int> sizes[] = {
      {TextureFormat::ETC2_RGB, 4}, {TextureFormat::ETC2_RGBA8, 4}, {TextureFormat::ASTC_4x4, 4},
      {TextureFormat::ASTC_8x8, 8}, {TextureFormat::ETC2_RGBA1, 0}, {TextureFormat::ASTC_5x5, 0},
      {TextureFormat::ASTC_6x6, 0}, {TextureFormat::RGBA32, 0},
  };
  for (const auto& [format, size] : sizes) {
    EXPECT_EQ(Texture2DExtensions::GetBlockSize(Platform::Texture2D(8, 8, format, 1)), size)
        << Platform::ToString(format);
  }
  // 3 / 4 truncates to 0, and width and height are then raised to 1, while x and y may stay 0.
  EXPECT_EQ(Texture2DExtensions::DivRect({0, 0, 3, 3}, 4), (RectInt{0, 0, 1, 1}));
  // Truncation gives 9 / 8 = 1, 17 / 8 = 2, 64 / 8 = 8 and 30 / 8 = 3.
  EXPECT_EQ(Texture2DExtensions::DivRect({9, 17, 64, 30}, 8), (RectInt{1, 2, 8, 3}));
  EXPECT_EQ(Texture2DExtensions::DivRect({9, 17, 64, 30}, 0), (RectInt{0, 0, 1, 1}));
  // Val1 is unsigned, so -516 is converted first; modulo 2^64 it becomes 0xFFFFFFFFFFFFFDFC.
  EXPECT_EQ(Texture2DExtensions::Black.Val1, static_cast<std::uint64_t>(-516));
}

TEST(Texture2DExtensions, CopiesEveryMipLevelIntoPlace) {
  // 64x64 ASTC 8x8 with 7 levels into a 256x256 atlas with its own 9 levels, placed at (64, 0).
  Platform::Texture2D source(64, 64, TextureFormat::ASTC_8x8, 7);
  auto raw = source.GetRawTextureData<Block>();
  // Numbering starts at 1 so that a source block can be told from an atlas block that was never
  // written, which reads 0.
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = {i + 1, 0};
  Platform::Texture2D atlas(256, 256, TextureFormat::ASTC_8x8, 9);
  auto dst = atlas.GetRawTextureData<Block>();

  // The last rectangle mixes two meanings: x and y place the source in pixels, while width and
  // height are the full size of the atlas. In 8-pixel blocks this is column 8 of a 32 by 32 grid.
  ASSERT_TRUE(Texture2DExtensions::CopyTo(source, dst, {0, 0, 64, 64}, {64, 0, 256, 256}));
  // level: source blocks per edge, atlas blocks per edge, x of the placement, offsets of both levels
  struct Level {
    int srcEdge, dstEdge, x, srcOffset, dstOffset;
  } levels[] = {
      {8, 32, 8, 0, 0}, {4, 16, 4, 64, 1024}, {2, 8, 2, 80, 1280}, {1, 4, 1, 84, 1344}, {1, 2, 0, 85, 1360}};
  for (const auto& l : levels) {
    for (int row = 0; row < l.srcEdge; ++row) {
      for (int col = 0; col < l.srcEdge; ++col) {
        // Rows are spaced by the atlas edge, not the source edge. On level 0, row 1, column 0
        // lands at 8 + 32 = 40 and must hold 1 * 8 + 0 + 1 = 9.
        const std::size_t at = static_cast<std::size_t>(l.dstOffset + l.x + col + l.dstEdge * row);
        EXPECT_EQ(dst[at].Val1, static_cast<std::uint64_t>(l.srcOffset + row * l.srcEdge + col + 1))
            << "level edge " << l.dstEdge << " row " << row << " col " << col;
      }
    }
  }
  EXPECT_EQ(dst[0].Val1, 0u) << "nothing left of the placement";
}

TEST(Texture2DExtensions, RefusedCopiesLogAndReturnFalse) {
  Platform::LogCapture log;
  Platform::Texture2D atlas(64, 64, TextureFormat::ASTC_8x8, 1);
  auto dst = atlas.GetRawTextureData<Block>();

  // The format and size are acceptable here, so the final false, which makes the texture
  // unreadable, is the only ground for refusal.
  Platform::Texture2D locked(8, 8, TextureFormat::ASTC_8x8, 1, false);
  EXPECT_FALSE(Texture2DExtensions::CopyTo(locked, dst, {0, 0, 8, 8}, {0, 0, 64, 64}));
  EXPECT_TRUE(log.Contains("Source is not readable"));
  Platform::Texture2D sixBySix(12, 12, TextureFormat::ASTC_6x6, 1);
  EXPECT_FALSE(Texture2DExtensions::CopyTo(sixBySix, dst, {0, 0, 12, 12}, {0, 0, 64, 64}));
  EXPECT_TRUE(log.Contains("Source format \"ASTC_6x6\" is not supported"));

  // Four source blocks and 64 atlas blocks are the limits behind the table. A 2 by 2 copy at (7,
  // 7) starts at 63 but ends at 8 + 8 * 8 = 72, and the 4 by 4 case fits the atlas but needs 16
  // source blocks.
  std::vector<Block> src(4);
  struct Case {
    RectInt srcRect, dstRect;
    int srcOffset, dstOffset;
    const char* error;
  } cases[] = {
      {{0, 0, 0, 2}, {0, 0, 8, 8}, 0, 0, "Incorrect src rect"},
      {{0, 0, 2, 2}, {0, 0, 8, -1}, 0, 0, "Incorrect dst rect"},
      {{0, 0, 2, 2}, {7, 7, 8, 8}, 0, 0, "Can not place src into dst. Not enought dst size"},
      {{0, 0, 2, 2}, {-3, 0, 8, 8}, 0, 0, "Can not place src into dst. Not enought dst size"},
      {{0, 0, 2, 2}, {0, 0, 8, 8}, 0, 63, "Can not place src into dst. Not enought dst size"},
      {{0, 0, 4, 4}, {0, 0, 8, 8}, 0, 0, "Can not read src. Not enought src size"},
  };
  for (const auto& c : cases) {
    // Several cases share a message, so the log is emptied first; otherwise an earlier entry could
    // satisfy the check.
    log.Clear();
    EXPECT_FALSE(Texture2DExtensions::CopyTo(src, dst, c.srcRect, c.dstRect, c.srcOffset, c.dstOffset))
        << c.error;
    EXPECT_TRUE(log.Contains(c.error)) << c.error;
  }
  // An ETC2 RGB texture has 8-byte blocks: read as 16-byte blocks it is too short, and is refused.
  Platform::Texture2D etc(16, 16, TextureFormat::ETC2_RGB, 1);
  log.Clear();
  // The 16 by 16 texture has 4 * 4 = 16 blocks of 8 bytes, which read as only 8 blocks of 16
  // bytes. The destination check passes, as the last index is 3 + 16 * 3 = 51, so the refusal
  // comes from the source check.
  EXPECT_FALSE(Texture2DExtensions::CopyTo(etc, dst, {0, 0, 16, 16}, {0, 0, 64, 64}));
  EXPECT_TRUE(log.Contains("Not enought src size"));
}

// [SECTION] Scene scripts

TEST_F(EngineHelpersTest, MeshMergerBuildsOneSkinnedMeshWithABonePerHolder) {
  GameObject* root = Make("Weapon");
  auto material = std::make_shared<Platform::Material>("steel");
  // Every piece uses one triangle over its first three vertices, whatever its vertex count, so the
  // index shift in the merged mesh is easy to read.
  auto addPiece = [&](const char* name, int vertices) {
    GameObject* piece = Make(name, root);
    auto* filter = piece->AddComponent<Platform::MeshFilter>();
    filter->sharedMesh = std::make_shared<Platform::Mesh>();
    for (int i = 0; i < vertices; ++i) {
      filter->sharedMesh->vertices.push_back(glm::vec3(static_cast<float>(i)));
      filter->sharedMesh->normals.push_back(glm::vec3(0, 1, 0));
      filter->sharedMesh->uv.push_back(glm::vec2(0.5f));
    }
    filter->sharedMesh->triangles = {0, 1, 2};
    auto* renderer = piece->AddComponent<Platform::MeshRenderer>();
    renderer->sharedMaterial = material;
    return renderer;
  };
  auto* first = addPiece("Body", 3);
  // Four vertices against three make the pieces unequal, so an offset computed from the wrong
  // piece would show.
  auto* second = addPiece("Scope", 4);
  root->AddComponent<MeshMerger>();
  // The merge happens in Start, so the skinned renderer can only be looked up after this update.
  _scenes.Update();  // Start

  auto* skinned = root->GetComponent<Platform::SkinnedMeshRenderer>();
  ASSERT_NE(skinned, nullptr);
  const Platform::Mesh& mesh = *skinned->sharedMesh;
  EXPECT_EQ(mesh.name, "Weapon");
  EXPECT_EQ(mesh.vertexCount(), 7);
  // The second piece's indices 0, 1, 2 are shifted by the three vertices before them and become 3,
  // 4, 5.
  EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  ASSERT_EQ(mesh.boneWeights.size(), 7u);
  EXPECT_EQ(mesh.boneWeights[2].boneIndex0, 0);
  // Vertex 3 is the first one of the second piece, so the bone index changes exactly here.
  EXPECT_EQ(mesh.boneWeights[3].boneIndex0, 1);
  EXPECT_EQ(mesh.boneWeights[6].weight0, 1.0f);
  // No piece was moved from its parent, so both bind poses are the identity matrix.
  EXPECT_EQ(mesh.bindposes, (std::vector<glm::mat4>(2, glm::mat4(1.0f))));
  ASSERT_EQ(skinned->bones.size(), 2u);
  EXPECT_EQ(skinned->bones[1], second->transform());
  EXPECT_EQ(skinned->sharedMaterial, material) << "taken from the first holder";
  // The original renderers are switched off so that the pieces are not drawn again beside the
  // merged mesh.
  EXPECT_FALSE(first->enabled());
  EXPECT_FALSE(second->enabled());
}

TEST_F(EngineHelpersTest, LightmappedLodCopiesFromLevelZeroAndSurvivesBadEntries) {
  RegisterSceneScripts();
  GameObject* group = Make("Tree");
  auto* lodGroup = group->AddComponent<Platform::LODGroup>();
  // The index is also spread over the scale and offset vector, so a copied vector reveals which
  // renderer it came from.
  auto renderer = [&](const char* name, int lightmap) {
    auto* r = Make(name, group)->AddComponent<Platform::MeshRenderer>();
    r->lightmapIndex = lightmap;
    r->lightmapScaleOffset = glm::vec4(static_cast<float>(lightmap));
    r->lightProbeUsage = Platform::LightProbeUsage::Off;
    return r;
  };
  auto* base0 = renderer("L0a", 3);
  renderer("L0b", 4);
  // The level 1 renderers start at -1, a value neither level 0 renderer has, so an untouched one
  // is recognisable.
  auto* near1 = renderer("L1a", -1);
  auto* near2 = renderer("L1b", -1);
  auto* extra = renderer("L1c", -1);
  // Renderers are paired by position in their level: L1a takes from L0a and L1b from L0b. L1c is
  // third and has no partner in the two-entry level 0.
  lodGroup->SetLODs(
      {{0.5f, {base0, group->transform().GetChild(1)->gameObject()->GetComponent<Platform::Renderer>()}},
       {0.1f, {near1, near2, extra}}});
  // Adding the script is enough, with no Update in between, and one script on L1a also fills the
  // other renderers of its level.
  near1->gameObject()->AddComponent<LightmappedLOD>();
  EXPECT_EQ(near1->lightmapIndex, 3);
  EXPECT_EQ(near2->lightmapIndex, 4);
  EXPECT_EQ(near2->lightmapScaleOffset, glm::vec4(4.0f));
  EXPECT_EQ(near2->lightProbeUsage, Platform::LightProbeUsage::Off);
  EXPECT_EQ(extra->lightmapIndex, -1) << "no level-0 renderer at that position: skipped, loop went on";

  // This renderer sits under the same group but is listed in no level, so there is no position to
  // pair it by.
  auto* stray = Make("Stray", group)->AddComponent<Platform::MeshRenderer>();
  auto* lod = stray->gameObject()->AddComponent<LightmappedLOD>();
  EXPECT_EQ(lod->currentRenderer, stray);
  EXPECT_EQ(stray->lightmapIndex, -1) << "not in any level";
}

TEST_F(EngineHelpersTest, RelaysForwardEventsAndOverrideSetsTheGroup) {
  GameObject* go = Make("Door");
  auto* own = go->AddComponent<Platform::Collider>();
  auto* collisionRelay = go->AddComponent<CollisionEnterRelay>();
  auto* triggerRelay = go->AddComponent<TriggerEnterRelay>();
  auto* other = Make("Player")->AddComponent<Platform::Collider>();

  Platform::Collision hit{other, other->gameObject(), glm::vec3(1, 2, 3), glm::vec3(0)};
  Platform::SendCollisionEnter(*go, hit);  // no handler: nothing happens
  const Platform::Collision* seen = nullptr;
  collisionRelay->Handler = [&](const Platform::Collision& c) { seen = &c; };
  Platform::SendCollisionEnter(*go, hit);
  // Comparing addresses shows that the handler receives the very collision object that was sent,
  // not a copy.
  EXPECT_EQ(seen, &hit);

  std::pair<Platform::Collider*, Platform::Collider*> pair{};
  triggerRelay->Handler = [&](Platform::Collider& a, Platform::Collider& b) { pair = {&a, &b}; };
  Platform::SendTriggerEnter(*go, *other);
  // The relay passes the collider on its own object first and the one that entered second;
  // handlers depend on this order.
  EXPECT_EQ(pair.first, own);
  EXPECT_EQ(pair.second, other);

  auto* lodGroup = go->AddComponent<Platform::LODGroup>();
  auto* overrideLod = go->AddComponent<LODGroupOverride>();
  overrideLod->lodSize = 4.5f;
  overrideLod->localReference = {0, 1, 0};
  // The frame update runs first to show that the values set above are not applied by it.
  _scenes.Update();
  EXPECT_FLOAT_EQ(lodGroup->size, 1.0f) << "only OnStart applies it";
  overrideLod->OnStart();
  EXPECT_FLOAT_EQ(lodGroup->size, 4.5f);
  EXPECT_EQ(lodGroup->localReferencePoint, glm::vec3(0, 1, 0));
}

TEST_F(EngineHelpersTest, SceneScriptsLoadFromSceneDescriptions) {
  // Registration comes before loading because the scene description names its components by type
  // string.
  RegisterSceneScripts();
  _scenes.LoadSceneFromJson("Level", R"({"objects": [{"name": "Root", "components": [
      {"type": "Lumora.Utils.Engine.SceneLayers"},
      {"type": "Lumora.Utils.Engine.LODGroupOverride", "fields": {"lodSize": 2.5}}]}]})");
  GameObject* root = _scenes.ActiveScene().GetRootGameObjects().at(0);
  EXPECT_NE(root->GetComponent<SceneLayers>(), nullptr);
  // The value 2.5 comes from the "fields" entry, so this also checks that serialized fields reach
  // the component.
  EXPECT_FLOAT_EQ(root->GetComponent<LODGroupOverride>()->lodSize, 2.5f);
}

}  // namespace
}  // namespace Lumora::Utils::Engine
