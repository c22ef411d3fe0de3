// Hit-test actors and world. Main thread only.
#include "battle/world/simple_cast_physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "framework/errors.h"
#include "integrations/tracegrid.h"
#include "platform/log_output.h"

namespace Korvane::Battle::SimpleCast {

namespace {

// Limit below which a segment's change along one axis, in metres, counts as none. Overlaps divides
// by that change, so a component under the limit takes the parallel branch instead of producing
// huge or undefined fractions.
constexpr float Epsilon = 1e-8f;

// Shifts a box given relative to an actor's origin. It takes no rotation, so it suits the upright
// boxes, whose footprint is a square centred on the origin.
Entities::Bounds Moved(const Entities::Bounds& box, glm::vec3 position) {
  return {box.Min + position, box.Max + position};
}

Entities::Bounds Around(glm::vec3 centre, glm::vec3 size) {
  return {centre - size * 0.5f, centre + size * 0.5f};
}

// A white box of 12 lines, shown for 3 s (debug drawing only).
void DrawBox(const Entities::Bounds& box) {
  constexpr std::array<float, 4> White{1, 1, 1, 1};
  const glm::vec3 a = box.Min, b = box.Max;
  // The low three bits of the index choose the far side on x, y and z. Corner 5 is binary 101, so
  // it takes b.x, a.y and b.z.
  const auto corner = [&](int i) {
    return std::array<float, 3>{(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z};
  };
  for (int i = 0; i < 8; ++i) {
    for (int bit : {1, 2, 4}) {
      // Joins a corner to the neighbour that differs in one bit, and only from the end where that
      // bit is clear, so no edge is drawn twice. Corner 5 has just the y bit clear and draws a
      // single line, to corner 7.
      if ((i & bit) == 0) Platform::LogOutput::DrawLine(corner(i), corner(i | bit), White, 3.0f);
    }
  }
}

std::unique_ptr<Transform> LoadTemplate(const char* source) {
  return std::make_unique<Transform>(std::string_view(source));
}

}  // namespace

// [SECTION] Built-in hierarchies

const char* const HeroActor::IdlePoseSource =
    R"json(
  {"name": "Idle", "pos": {"x": 0.0, "y": 0.0, "z": 0.0}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}, "tag": 0, "childs": [
    {"name": "Body", "pos": {"x": 0.014, "y": 1.175, "z": -0.067}, "rot": {"x": 0.0306607727, "y": 0.3331369, "z": -0.0108394828, "w": 0.9423175}, "tag": 1, "collider": {"type": "box", "size": {"x": 0.4, "y": 0.7, "z": 0.29}}, "childs": [
      {"name": "LArm", "pos": {"x": -0.258, "y": 0.244, "z": 0.303}, "rot": {"x": 0.3342383, "y": -0.0580687523, "z": -0.05343151, "w": 0.9391794}, "tag": 5, "collider": {"type": "capsule", "radius": 0.08, "height": 0.4}, "childs": []},
      {"name": "RArm", "pos": {"x": 0.121, "y": 0.191, "z": 0.149}, "rot": {"x": 0.1898717, "y": -0.430660456, "z": 0.382072061, "w": 0.79529953}, "tag": 6, "collider": {"type": "capsule", "radius": 0.08, "height": 0.4}, "childs": []},
      {"name": "LLeg", "pos": {"x": -0.162, "y": -0.68, "z": 0.16}, "rot": {"x": -0.0340673663, "y": -0.009399741, "z": -0.07930678, "w": 0.9962236}, "tag": 3, "collider": {"type": "capsule", "radius": 0.1, "height": 0.8}, "childs": []},
      {"name": "RLeg", "pos": {"x": 0.165, "y": -0.714, "z": -0.011}, "rot": {"x": 0.06506739, "y": 0.0180496573, "z": 0.0921042562, "w": 0.993457258}, "tag": 4, "collider": {"type": "capsule", "radius": 0.1, "height": 0.8}, "childs": []},
      {"name": "Head", "pos": {"x": 0.049, "y": 0.481, "z": 0.038}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}, "tag": 0, "collider": {"type": "sphere", "radius": 0.12}, "childs": []}
    ]}
  ]}
)json";

// The root stands for the shoot point rather than the body, so the Body sits about 1.2 m to the
// side at x 1.223, near the 1.208 of CoverRightBoundingBoxOffset. Change the two together, or
// casts get rejected by a box that no longer surrounds the shapes.
const char* const HeroActor::CoverRightPoseSource =
    R"json(
  {"name": "Idle", "pos": {"x": 0.0, "y": 0.0, "z": 0.0}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}, "tag": 0, "childs": [
    {"name": "Body", "pos": {"x": 1.223, "y": 1.175, "z": 0.252}, "rot": {"x": 0.0, "y": -0.7071068, "z": 0.0, "w": 0.7071068}, "tag": 1, "collider": {"type": "box", "size": {"x": 0.4, "y": 0.7, "z": 0.29}}, "childs": [
      {"name": "LArm", "pos": {"x": -0.262, "y": -0.056, "z": 0.069}, "rot": {"x": -0.551067, "y": -0.07594242, "z": 0.000365495653, "w": 0.830998063}, "tag": 5, "collider": {"type": "capsule", "radius": 0.08, "height": 0.4}, "childs": []},
      {"name": "RArm", "pos": {"x": 0.237, "y": 0.091, "z": -0.001}, "rot": {"x": 0.0117919408, "y": -0.407511681, "z": 0.0549345948, "w": 0.911469936}, "tag": 6, "collider": {"type": "capsule", "radius": 0.08, "height": 0.4}, "childs": []},
      {"name": "LLeg", "pos": {"x": -0.29400143, "y": -0.71, "z": -0.0240000188}, "rot": {"x": -0.0220267978, "y": -0.0129751833, "z": -0.137588754, "w": 0.9901595}, "tag": 3, "collider": {"type": "capsule", "radius": 0.1, "height": 0.8}, "childs": []},
      {"name": "RLeg", "pos": {"x": 0.109, "y": -0.702, "z": 0.0}, "rot": {"x": 0.009394305, "y": 0.0128693851, "z": 0.09296968, "w": 0.995541453}, "tag": 4, "collider": {"type": "capsule", "radius": 0.1, "height": 0.8}, "childs": []},
      {"name": "Head", "pos": {"x": 0.065, "y": 0.481, "z": 0.038}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}, "tag": 0, "collider": {"type": "sphere", "radius": 0.12}, "childs": []}
    ]}
  ]}
)json";

// The left-hand counterpart: the Body is at x -1.32 from the shoot point and pairs with
// CoverLeftBoundingBoxOffset. CopyTemplate matches the root's children by index, so the Body has
// to stay the first child here as in the idle source.
const char* const HeroActor::CoverLeftPoseSource =
    R"json(
  {"name": "Idle", "pos": {"x": 0.0, "y": 0.0, "z": 0.0}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}, "tag": 0, "childs": [
    {"name": "Body", "pos": {"x": -1.32, "y": 1.195, "z": 0.255}, "rot": {"x": 0.0, "y": 0.7071068, "z": 0.0, "w": 0.7071068}, "tag": 1, "collider": {"type": "box", "size": {"x": 0.4, "y": 0.7, "z": 0.29}}, "childs": [
      {"name": "LArm", "pos": {"x": -0.114, "y": -0.101, "z": 0.163}, "rot": {"x": -0.5260579, "y": 0.019551985, "z": 0.134846076, "w": 0.8394625}, "tag": 5, "collider": {"type": "capsule", "radius": 0.08, "height": 0.4}, "childs": []},
      {"name": "RArm", "pos": {"x": 0.274, "y": 0.163, "z": -0.013}, "rot": {"x": 0.049872417, "y": -0.5383187, "z": 0.375000358, "w": 0.7530607}, "tag": 6, "collider": {"type": "capsule", "radius": 0.08, "height": 0.4}, "childs": []},
      {"name": "LLeg", "pos": {"x": -0.129, "y": -0.744, "z": 0.063}, "rot": {"x": -0.0236928519, "y": -0.0148847979, "z": -0.0603143871, "w": 0.997787237}, "tag": 3, "collider": {"type": "capsule", "radius": 0.1, "height": 0.8}, "childs": []},
      {"name": "RLeg", "pos": {"x": 0.225, "y": -0.746, "z": -0.051}, "rot": {"x": 0.009394305, "y": 0.0128693851, "z": 0.09296968, "w": 0.995541453}, "tag": 4, "collider": {"type": "capsule", "radius": 0.1, "height": 0.8}, "childs": []},
      {"name": "Head", "pos": {"x": 0.02, "y": 0.492, "z": 0.002}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}, "tag": 0, "collider": {"type": "sphere", "radius": 0.12}, "childs": []}
    ]}
  ]}
)json";

// The Body centre drops to 0.593 m from the 1.175 m of the idle pose. The matching box is centred
// at 0.57 with a height of 1.1, so it spans y 0.02 to 1.12 above the shoot point.
const char* const HeroActor::CoverSitPoseSource =
    R"json(
  {"name": "Idle", "pos": {"x": 0.0, "y": 0.0, "z": 0.0}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}, "tag": 0, "childs": [
    {"name": "Body", "pos": {"x": 0.141, "y": 0.593, "z": 0.227}, "rot": {"x": 0.152349129, "y": -0.690499663, "z": 0.104953639, "w": 0.6992745}, "tag": 1, "collider": {"type": "box", "size": {"x": 0.4, "y": 0.7, "z": 0.29}}, "childs": [
      {"name": "LArm", "pos": {"x": -0.277, "y": 0.121, "z": 0.336}, "rot": {"x": 0.6248266, "y": -0.07242324, "z": -0.0313331448, "w": 0.7767656}, "tag": 5, "collider": {"type": "capsule", "radius": 0.08, "height": 0.4}, "childs": []},
      {"name": "RArm", "pos": {"x": 0.113, "y": 0.098, "z": 0.255}, "rot": {"x": 0.400168359, "y": -0.274397969, "z": 0.285670251, "w": 0.826416135}, "tag": 6, "collider": {"type": "capsule", "radius": 0.08, "height": 0.4}, "childs": []},
      {"name": "LLeg", "pos": {"x": -0.139, "y": -0.202, "z": 0.373}, "rot": {"x": -0.06835756, "y": -0.006636232, "z": 0.0216441974, "w": 0.997404039}, "tag": 3, "collider": {"type": "capsule", "radius": 0.1, "height": 0.5}, "childs": []},
      {"name": "RLeg", "pos": {"x": 0.102, "y": -0.36, "z": 0.192}, "rot": {"x": -0.7874072, "y": -0.06628432, "z": 0.06644815, "w": 0.609246254}, "tag": 4, "collider": {"type": "capsule", "radius": 0.1, "height": 0.5}, "childs": []},
      {"name": "Head", "pos": {"x": 0.043, "y": 0.481, "z": 0.105}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}, "tag": 0, "collider": {"type": "sphere", "radius": 0.12}, "childs": []}
    ]}
  ]}
)json";

// Child positions are relative to their parent: the Head's 1.04 on top of the Body's 0.8 puts its
// centre 1.84 m above the root. The Body carries tag 2 here, while the hero hierarchies use tag 1
// for theirs.
const char* const TargetActor::IdlePoseSource =
    R"json(
  {"name": "Bones", "pos": {"x": 0.0, "y": 0.0, "z": 0.0}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}, "tag": 0, "childs": [
    {"name": "Body", "pos": {"x": 0.0, "y": 0.8, "z": 0.0}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}, "tag": 2, "collider": {"type": "box", "size": {"x": 1.0, "y": 1.60319591, "z": 0.11043784}}, "childs": [
      {"name": "Head", "pos": {"x": 0.0, "y": 1.04, "z": 0.0}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}, "tag": 0, "collider": {"type": "box", "size": {"x": 0.5077169, "y": 0.465018272, "z": 0.09484714}}, "childs": []}
    ]}
  ]}
)json";

// The function-local static is built on the first call and keeps one address for the life of the
// process. ApplyLayout depends on that, since it compares templates by address. If loading throws,
// the next call tries again.
const Transform& HeroActor::IdlePose() {
  static const auto pose = LoadTemplate(IdlePoseSource);
  return *pose;
}
const Transform& HeroActor::CoverRightPose() {
  static const auto pose = LoadTemplate(CoverRightPoseSource);
  return *pose;
}
const Transform& HeroActor::CoverLeftPose() {
  static const auto pose = LoadTemplate(CoverLeftPoseSource);
  return *pose;
}
const Transform& HeroActor::CoverSitPose() {
  static const auto pose = LoadTemplate(CoverSitPoseSource);
  return *pose;
}
const Transform& TargetActor::IdlePose() {
  static const auto pose = LoadTemplate(IdlePoseSource);
  return *pose;
}

// Poses without a layout of their own (Stand, Knee and Lay) share the idle template, so they
// return the same address and a change between them needs no copying.
const Transform& HeroActor::PoseTemplate(PoseType pose) {
  switch (pose) {
    case PoseType::CoverLeft:
      return CoverLeftPose();
    case PoseType::CoverRight:
      return CoverRightPose();
    case PoseType::CoverLow:
      return CoverSitPose();
    default:
      return IdlePose();
  }
}

// [SECTION] Actor

Actor::Actor(Entity entity, std::string name, std::uint16_t sessionId)
    : _entity(entity), _sessionId(sessionId), _name(std::move(name)) {
  // A refused entity throws here, before a derived constructor starts loading its hierarchy.
  if (entity.IsNull()) throw Lumora::ArgumentNullException("entity");
}

Actor::~Actor() = default;

// Keeps the last angle with its quaternion, so an unchanged heading skips the trigonometry. The
// starting pair, 0 degrees and the identity, already agrees. A yaw of 90 turns +z onto +x.
glm::quat Actor::Yaw(float degrees) {
  if (degrees != _yawDegrees) {
    _yawDegrees = degrees;
    _yaw = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
  }
  return _yaw;
}

std::string Actor::ToString() const {
  // Gives text such as "Near of (12:3)", with the entity's index and then its version.
  return _name + " of (" + std::to_string(_entity.Index) + ":" + std::to_string(_entity.Version) + ")";
}

// Looks the world up by session on each call instead of keeping the pointer, so a world that has
// gone away shows up as null. Callers have to test for that.
Platform::EntityManager* Actor::Store() const {
  return EntitiesWorld::GetEntityManager(_sessionId);
}

// A missing world counts as a missing entity. The version is part of the entity handle, and the
// store decides whether that handle still exists.
bool Actor::IsEntityAlive() const {
  const Platform::EntityManager* store = Store();
  return store != nullptr && store->Exists(_entity);
}

// Slab test: for each axis it finds the fractions of the segment at which it enters and leaves the
// box, and intersects them with the range 0 to 1. From (0,1,0) to (0,1,10) against a box spanning
// z 4.5 to 5.5, z gives 0.45 to 0.55, an overlap. Ending at z 4 instead, entry is at 1.125, past
// the end, so the answer is false.
bool Actor::Overlaps(const Segment& segment, const Entities::Bounds& box) {
  if (segment.IsEmpty()) return false;
  const glm::vec3 delta = segment.P1 - segment.P0;
  float lo = 0, hi = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const float p = segment.P0[axis], d = delta[axis];
    if (std::fabs(d) < Epsilon) {
      // With no movement on this axis the segment is either between the two faces for its whole
      // length or never, so the start point alone decides.
      if (p < box.Min[axis] || p > box.Max[axis]) return false;
      continue;
    }
    float t0 = (box.Min[axis] - p) / d, t1 = (box.Max[axis] - p) / d;
    // A segment running towards smaller coordinates meets the Max face first, so the fractions
    // come out reversed and have to be put in entry, exit order.
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    // The strict comparison lets a segment that just touches an edge or a corner count as
    // overlapping.
    if (lo > hi) return false;
  }
  return true;
}

// The child count is checked before the first copy, so a template that is too small changes
// nothing. Children the template has beyond the root's own count are ignored.
void Actor::CopyTemplate(const Transform& pose) {
  Transform& root = Root();
  if (root.ChildCount() > pose.ChildCount())
    throw Lumora::ArgumentOutOfRangeException("index", "The pose template has fewer children");
  for (std::size_t i = 0; i < root.ChildCount(); ++i) root.Child(i)->CopyPose(*pose.Child(i));
}

// The box is refreshed first because it also places the root and picks the next pose. The
// hierarchy is posed only once the box is hit, so a far miss costs no layout copy.
bool Actor::Linecast(const Segment& segment, HitResult& hit) {
  UpdateBoundingBox();
  if (Overlaps(segment, _bounds)) {
    UpdatePose();
    if (Root().LinecastHierarchy(segment, hit)) return true;
  }
  // Reached both when the box is missed and when the box is hit but no shape is. Clearing the
  // result keeps a caller's reused HitResult from carrying over the previous actor's hit.
  hit = HitResult::None();
  return false;
}

// Tests the record's own box and leaves _bounds alone. A cast that passes the box leaves the
// hierarchy in the recorded pose and place; the next UpdateBoundingBox and UpdatePose bring a hero
// back to the present.
bool Actor::Linecast(const Segment& segment, const ActorHistory& state, HitResult& hit) {
  if (state.IsAlive() && Overlaps(segment, state.Bounds)) {
    UpdatePose(state);
    if (Root().LinecastHierarchy(segment, hit)) {
      DrawBox(state.Bounds);
      return true;
    }
  }
  hit = HitResult::None();
  return false;
}

// [SECTION] HeroActor

HeroActor::HeroActor(Entity entity, std::string name, std::uint16_t sessionId)
    : Actor(entity, std::move(name), sessionId) {
  static const nlohmann::json source = nlohmann::json::parse(IdlePoseSource);  // parsed once per process
  Root().LoadHierarchy(source);
  ChildEnumerator e = Root().Descendants(false);
  while (e.MoveNext()) {
    Transform* node = e.Current();
    // The first match in walking order wins. The hierarchy's root also has tag 0, so it must stay
    // out of this walk or it would be taken for the head.
    if (_head == nullptr && node->Tag == 0) _head = node;
    if (_chest == nullptr && node->Tag == 1) _chest = node;
  }
  // Head() and Chest() dereference these pointers without a test, so a hierarchy lacking either
  // node is refused at construction.
  if (_head == nullptr || _chest == nullptr)
    throw Lumora::InvalidOperationException("The hero hierarchy has no head or chest node");
}

// The cover boxes turn their centre with the shoot point but keep their size, so they stay aligned
// to the world axes. With a yaw of 90 degrees the right-cover offset (1.208, 0.93, 0.168) becomes
// (0.168, 0.93, -1.208).
Entities::Bounds HeroActor::GetAABB(glm::vec3 position, glm::quat rotation, PoseType shootType) {
  switch (shootType) {
    case PoseType::Stand:
    case PoseType::Knee:
    case PoseType::Lay:
      return Moved(IdleBoundingBox, position);
    case PoseType::CoverLeft:
      return Around(position + rotation * CoverLeftBoundingBoxOffset, CoverLeftBoundingBoxSize);
    case PoseType::CoverRight:
      return Around(position + rotation * CoverRightBoundingBoxOffset, CoverRightBoundingBoxSize);
    case PoseType::CoverLow:
      return Around(position + rotation * CoverSitBoundingBoxOffset, CoverSitBoundingBoxSize);
  }
  // Reached only by a value outside the listed poses. The switch has no default, which lets the
  // compiler warn when a new pose is added without a box.
  return {};
}

std::optional<ShootPointPose> HeroActor::GetCurrentShootPoint(const Movement::MoveData& move) {
  return BattleMapAccess::GetShootPointPose(move.ShootPointId);
}

// Places the root, computes the box and chooses the next pose, but does not touch the nodes below
// the root; UpdatePose does that afterwards. When the world or either record is missing it returns
// early and the previous box, root and pose choice stay.
void HeroActor::UpdateBoundingBox() {
  Platform::EntityManager* store = Store();
  if (store == nullptr) return;
  // One lookup of the entity for both records; both null when it is gone.
  const auto [mob, move] = store->GetComponentPtrs<Entities::MobData, Movement::MoveData>(GetEntity());
  if (mob == nullptr || move == nullptr) return;
  if (mob->States.MobState() == Entities::Mob::EState::Dead) {
    _bounds = {};
    _newPose = PoseType::Stand;
    return;
  }
  Transform& root = Root();
  std::optional<ShootPointPose> point;
  // Stays empty when the pawn is not in cover or its shoot point has no pose. Both cases fall
  // through to a standing pose at the pawn's own position.
  if (mob->States.IsInCover()) point = GetCurrentShootPoint(*move);
  // The root has no parent, so its world pose is the one set: the box needs no walk of the hierarchy,
  // whose world poses stay stale until a cast or an aim reads them.
  glm::vec3 position;
  glm::quat rotation;
  if (point) {
    // In cover the placement comes from the shoot point, not from the pawn, because the cover
    // hierarchies and box offsets are measured from that point.
    _newPose = point->Type;
    position = point->Position;
    rotation = point->Rotation;
  } else {
    _newPose = PoseType::Stand;
    position = mob->Position;
    rotation = Yaw(mob->BodyAngle);
  }
  // This also undoes a history cast, which may have left the root at a recorded place.
  // UpdatePose() does not move the root, so it has to run after this method.
  root.SetPosition(position);
  root.SetRotation(rotation);
  _bounds = GetAABB(position, rotation, _newPose);
}

// Compares the templates instead of the pose values: going from Stand to Knee finds the idle
// template on both sides and copies nothing. _layout is set after the copy, so if CopyTemplate
// throws it still names the earlier layout.
void HeroActor::ApplyLayout(PoseType pose) {
  const Transform& source = PoseTemplate(pose);
  const Transform& current = PoseTemplate(_layout);
  if (&source != &current) CopyTemplate(source);
  _layout = pose;
}

void HeroActor::UpdatePose() {
  if (_newPose != _pose) _pose = _newPose;
  // A history cast may have left another layout on the hierarchy: put back the one Pose names.
  ApplyLayout(_pose);
}

// Changes _layout but neither _pose nor _newPose, so Pose() keeps reporting the present while the
// hierarchy shows the past. The next UpdatePose() sees the difference through _layout and restores
// the nodes.
void HeroActor::UpdatePose(const ActorHistory& state) {
  ApplyLayout(state.Pose);
  Root().SetPosition(state.Position);
  Root().SetRotation(Yaw(state.Rotation));
}

// [SECTION] TargetActor

TargetActor::TargetActor(Entity entity, std::string name, std::uint16_t sessionId)
    : Actor(entity, std::move(name), sessionId) {
  // Parsed for the first target and shared by later ones; each target still builds its own nodes
  // from it.
  static const nlohmann::json source = nlohmann::json::parse(IdlePoseSource);
  Root().LoadHierarchy(source);
}

Entities::Bounds TargetActor::GetAABB(glm::vec3 position, glm::quat rotation) {
  (void)rotation;
  return Moved(IdleBoundingBox, position);
}

// Unlike the hero's version, a missing world, entity or transform record resets the box to its
// default instead of keeping the last one. The root stays where it was.
void TargetActor::UpdateBoundingBox() {
  Platform::EntityManager* store = Store();
  const Entities::TransformData* transform =
      store != nullptr && store->Exists(GetEntity())
          ? store->GetComponentPtr<Entities::TransformData>(GetEntity())
          : nullptr;
  if (transform == nullptr) {
    _bounds = {};
    return;
  }
  Root().SetPosition(transform->Position);
  Root().SetRotation(Yaw(transform->BodyRotation));
  _bounds = GetAABB(transform->Position, Root().LocalRotation());
}

// Targets have a single layout, so the record's pose type is not consulted; just its position and
// heading are used.
void TargetActor::UpdatePose(const ActorHistory& state) {
  CopyTemplate(IdlePose());
  Root().SetPosition(state.Position);
  Root().SetRotation(Yaw(state.Rotation));
}

// [SECTION] Physics

Physics::Physics()
    : _actors(PlayerId::SessionsCapacity), _live(PlayerId::TableSize), _actors2(PlayerId::SessionsCapacity) {}

// Replacing an actor destroys the old one in place, so references and pointers from an earlier Add
// or Find for this id must not be used afterwards. Heroes in other slots do not move.
HeroActor& Physics::Add(PlayerId id, Entity mobEntity, std::string name) {
  if (!id.IsNull() && !id.IsValid())
    throw Lumora::ArgumentOutOfRangeException("id", "A player id outside the actor slots");
  const std::uint16_t index = id.RawIndex();  // "id is null" for the null id
  // Checked before the slot's actor is replaced, so a refused Add leaves the old one as it was.
  if (mobEntity.IsNull()) throw Lumora::ArgumentNullException("entity");
  // The raw index counts slots session after session. With sixteen to a session, raw index 35 is
  // block 2, slot 3.
  auto& block = _actors[index / PlayerId::PlayersCapacity];
  if (!block) block = std::make_unique<HeroSlots>();
  const std::size_t at = index % PlayerId::PlayersCapacity;
  // The table entry is cleared before the old actor is destroyed and set again once the new one is
  // complete. If the constructor throws, lookups find an empty slot and not a dangling pointer.
  _live[index] = nullptr;
  block->Slots[at].reset();
  HeroActor& actor = block->Slots[at].emplace(mobEntity, std::move(name), id.SessionId());
  _live[index] = &actor;
  return actor;
}

// Targets are held by pointer, so the returned reference stays good while the list grows, until
// RemoveTarget takes that target out. Duplicates are not looked for: adding an entity twice gives
// two targets.
TargetActor& Physics::AddTarget(std::uint16_t session, Entity entity, std::string name) {
  if (session >= PlayerId::SessionsCapacity)
    throw Lumora::ArgumentOutOfRangeException("session", "A session number outside 0 to 4092");
  auto& list = _actors2[session];
  if (!list) list = std::make_unique<std::vector<std::unique_ptr<TargetActor>>>();
  list->push_back(std::make_unique<TargetActor>(entity, std::move(name), session));
  return *list->back();
}

// A session out of range or without a list is ignored; the exception is kept for a list that lacks
// the entity. With duplicates, the one added first goes and the other stays.
void Physics::RemoveTarget(std::uint16_t session, Entity entity) {
  if (session >= PlayerId::SessionsCapacity || !_actors2[session]) return;
  auto& list = *_actors2[session];
  const auto it =
      std::find_if(list.begin(), list.end(), [entity](const auto& a) { return a->GetEntity() == entity; });
  if (it == list.end())
    throw Lumora::ArgumentOutOfRangeException("entity", "The session holds no target of that entity");
  list.erase(it);
}

// The validity test comes first because Slot indexes the table without a bounds check.
HeroActor* Physics::Find(PlayerId id) const {
  if (!id.IsValid()) return nullptr;
  return Slot(id.RawIndex());
}

// Continues a search the caller has begun: best holds the nearest distance so far, and hit and
// best change only for something strictly nearer. The session number is not checked here, so
// callers must do it.
bool Physics::CastTargets(const Segment& segment, const Actor* ignoreActor, std::uint16_t sessionId, Hit& hit,
                          float& best) {
  const auto& list = _actors2[sessionId];
  if (!list) return false;
  bool found = false;
  HitResult scratch;
  for (const auto& target : *list) {
    if (target.get() == ignoreActor || !target->IsEntityAlive()) continue;
    if (target->Linecast(segment, scratch) && scratch.Distance < best) {
      best = scratch.Distance;
      hit = {target.get(), scratch};
      found = true;
    }
  }
  return found;
}

bool Physics::Linecast(const Segment& segment, const Actor* ignoreActor, std::uint16_t sessionId, Hit& hit) {
  StartTimer();
  // Clears the caller's result up front, so a miss, or a session out of range, leaves a null
  // actor.
  hit = {};
  float best = std::numeric_limits<float>::max();
  bool found = false;
  if (sessionId < PlayerId::SessionsCapacity) {
    HitResult scratch;
    const std::size_t first = static_cast<std::size_t>(sessionId) * PlayerId::PlayersCapacity;
    for (std::size_t slot = 0; slot < PlayerId::PlayersCapacity; ++slot) {
      HeroActor* actor = Slot(first + slot);
      if (actor == nullptr || actor == ignoreActor || !actor->IsEntityAlive()) continue;
      // The strict comparison means that at equal distance the lower slot wins, and a hero wins
      // over a target.
      if (actor->Linecast(segment, scratch) && scratch.Distance < best) {
        best = scratch.Distance;
        hit = {actor, scratch};
        found = true;
      }
    }
    // CastTargets stands on the left on purpose. With found first, a hero hit would short-circuit
    // the call and a nearer target behind that test would be missed.
    found = CastTargets(segment, ignoreActor, sessionId, hit, best) || found;
  }
  StopTimer();
  return found;
}

bool Physics::Linecast(const Segment& segment, const Actor* ignoreActor, std::uint16_t sessionId, float time,
                       Hit& hit) {
  auto timer = Integrations::Tracegrid::Timer("simplecasttime");
  // Decided before StartTimer because the other overload times itself, so the query is recorded
  // once.
  if (sessionId == PlayerId::ClientSessionId || sessionId >= PlayerId::SessionsCapacity)
    return Linecast(segment, ignoreActor, sessionId, hit);
  StartTimer();
  hit = {};
  float best = std::numeric_limits<float>::max();
  bool found = false;
  HitResult scratch;
  ActorHistory record;
  const std::size_t first = static_cast<std::size_t>(sessionId) * PlayerId::PlayersCapacity;
  for (std::size_t slot = 0; slot < PlayerId::PlayersCapacity; ++slot) {
    HeroActor* actor = Slot(first + slot);
    if (actor == nullptr || actor == ignoreActor) continue;
    // Player ids run one session's worth of slots ahead of the raw index. Session 2, slot 3 is raw
    // index 35 and id 51.
    const PlayerId id(static_cast<std::uint16_t>(first + slot + PlayerId::PlayersCapacity));
    // Most steps pass nobody: a miss of the box of the pawn's recent records needs no record at all.
    if (const Entities::Bounds* recent = _history != nullptr ? _history->RecentBounds(id, time) : nullptr;
        recent != nullptr && !Actor::Overlaps(segment, *recent))
      continue;
    // Asked after the box test because it needs a lookup in the world's store, which a shot
    // passing far from the pawn can do without.
    if (!actor->IsEntityAlive()) continue;
    // A pawn spawned this frame has no records yet: it is tested where it stands now.
    const bool hitNow = _history != nullptr && _history->TryGetHistory(id, time, record)
                            ? actor->Linecast(segment, record, scratch)
                            : actor->Linecast(segment, scratch);
    if (hitNow && scratch.Distance < best) {
      best = scratch.Distance;
      hit = {actor, scratch};
      found = true;
    }
  }
  // Targets are tested where they stand now, even in a cast at a past time; only heroes are taken
  // from the history.
  found = CastTargets(segment, ignoreActor, sessionId, hit, best) || found;
  StopTimer();
  return found;
}

// There is one start time for the whole object, so timed queries cannot be nested: an inner start
// would overwrite the outer one.
void Physics::StartTimer() {
  _queryTimer = std::chrono::steady_clock::now();
}

void Physics::StopTimer() {
  const auto elapsed = std::chrono::steady_clock::now() - _queryTimer;
  // The array holds single durations, not averages, cut down to whole microseconds: 1.9 is stored
  // as 1. Once it is full, the next slot is the one with the oldest entry.
  _averageQueryTime[static_cast<std::size_t>(_queryTimeNext)] =
      std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  _queryTimeNext = (_queryTimeNext + 1) % QueryTimeCapacity;
  _queryTimeCount = std::min(_queryTimeCount + 1, QueryTimeCapacity);
}

std::int64_t Physics::QueryTime(int index) const {
  if (index < 0 || index >= _queryTimeCount)
    throw Lumora::ArgumentOutOfRangeException("index", "No query time at that index");
  // Until the ring is full, entries start at 0. After that the next slot to be written is the
  // oldest: with _queryTimeNext at 3, index 0 reads slot 3 and index 99 reads slot 2.
  const int oldest = _queryTimeCount < QueryTimeCapacity ? 0 : _queryTimeNext;
  return _averageQueryTime[static_cast<std::size_t>((oldest + index) % QueryTimeCapacity)];
}

// Refreshes the hero before reading it, so the box and pose belong to the same moment. An empty
// slot or invalid id gives no value. Whether the entity still exists is not checked, and for a
// missing one the last box and pose are returned.
std::optional<Entities::IHitTestActorWorld::ActorPose> Physics::UpdateActor(PlayerId id) {
  HeroActor* actor = Find(id);
  if (actor == nullptr) return std::nullopt;
  actor->Update();
  return ActorPose{actor->Bounds(), actor->Pose()};
}

}  // namespace Korvane::Battle::SimpleCast
