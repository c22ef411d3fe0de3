// Animator record of the engine stand-in: parameters (integer, float, bool, trigger) by hashed id, every
// set and trigger kept in order in a bounded log, a replaceable controller, rebinding, and per layer a
// current state (tag and normalised time) that tests set. Nothing animates. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace Platform {

enum class AnimatorUpdateMode : std::int32_t { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

// The authored state machine an animator runs; only its identity matters here.
class RuntimeAnimatorController final : public EngineObject {
 public:
  explicit RuntimeAnimatorController(std::string name = {}) : name(std::move(name)) {}
  std::string name;
};

struct AnimatorStateInfo {
  std::int32_t tagHash = 0;
  std::int32_t shortNameHash = 0;
  float normalizedTime = 0.0f;  // whole loops plus the fraction of the current one
  bool IsTag(std::string_view tag) const;
};

// The humanoid skeleton's bones an avatar maps, in the avatar's order.
enum class HumanBodyBones : std::int32_t {
  Hips = 0,
  LeftUpperLeg = 1,
  RightUpperLeg = 2,
  LeftLowerLeg = 3,
  RightLowerLeg = 4,
  LeftFoot = 5,
  RightFoot = 6,
  Spine = 7,
  Chest = 8,
  Neck = 9,
  Head = 10,
  LeftShoulder = 11,
  RightShoulder = 12,
  LeftUpperArm = 13,
  RightUpperArm = 14,
  LeftLowerArm = 15,
  RightLowerArm = 16,
  LeftHand = 17,
  RightHand = 18,
  LastBone = 19
};

enum class AnimatorCallKind : std::uint8_t { Integer, Float, Bool, Trigger, ResetTrigger, Rebind };

struct AnimatorCall {
  AnimatorCallKind Kind = AnimatorCallKind::Integer;
  std::int32_t Id = 0;
  float Value = 0.0f;  // integers and bools as numbers; 0 for triggers and rebinds
  bool operator==(const AnimatorCall&) const = default;
};

class AnimatorRecord : public MonoBehaviour {
 public:
  static constexpr std::size_t CallLogCapacity = 512;  // the oldest calls drop out: a log per frame
  static constexpr int LayerCapacity = 4;

  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;  // UnscaledTime: runs on real time
  std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController;

  // The id of a parameter or tag name (32-bit FNV-1a): the same name gives the same id in every process.
  static std::int32_t StringToHash(std::string_view name);

  // By name: hashed on each call, for the few callers that set a parameter now and then.
  void SetBool(const std::string& name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(const std::string& name) const { return GetBool(StringToHash(name)); }
  void SetTrigger(const std::string& name);
  // The triggers fired by name, in order.
  const std::vector<std::string>& FiredTriggers() const { return _triggers; }

  // By id. A parameter never set reads 0 / false.
  void SetInteger(std::int32_t id, std::int32_t value);
  std::int32_t GetInteger(std::int32_t id) const;
  void SetFloat(std::int32_t id, float value);
  float GetFloat(std::int32_t id) const;
  void SetBool(std::int32_t id, bool value);
  bool GetBool(std::int32_t id) const;
  void SetTrigger(std::int32_t id);
  void ResetTrigger(std::int32_t id);
  // Set and not yet consumed (a trigger stays set until reset or rebind: nothing consumes it here).
  bool IsTriggerSet(std::int32_t id) const;

  // Back to the controller's defaults: every parameter and trigger cleared.
  void Rebind();

  // Tests set what a layer plays; a layer never set plays nothing (tag 0, time 0).
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  void SetCurrentAnimatorStateInfo(int layer, const AnimatorStateInfo& info);

  // [SECTION] Records
  // The calls by id, oldest first (at most CallLogCapacity).
  std::vector<AnimatorCall> Calls() const;
  // Of one id and kind, oldest first.
  std::vector<AnimatorCall> CallsOf(std::int32_t id, AnimatorCallKind kind) const;
  std::size_t CallCount() const { return _callCount; }
  void ClearCalls() { _callCount = 0; }
  int RebindCount() const { return _rebinds; }

  // [SECTION] Humanoid bones: the scene (or a test) maps each bone to a transform of the rig. Without a
  // mapped bone, or for a bone outside the skeleton, GetBoneTransform gives null.
  bool isHuman() const;
  Transform* GetBoneTransform(HumanBodyBones bone) const;
  void SetBoneTransform(HumanBodyBones bone, Transform* transform);

  std::unique_ptr<Component> Clone() const override { return std::make_unique<AnimatorRecord>(*this); }
  static void Describe(ClassBuilder<AnimatorRecord>& c);

 private:
  struct Parameter {
    std::int32_t Id = 0;
    float Value = 0.0f;
    AnimatorCallKind Kind = AnimatorCallKind::Integer;
  };
  Parameter* Find(std::int32_t id, AnimatorCallKind kind);
  const Parameter* Find(std::int32_t id, AnimatorCallKind kind) const;
  void Store(std::int32_t id, AnimatorCallKind kind, float value);
  void Log(AnimatorCallKind kind, std::int32_t id, float value);

  std::vector<Parameter> _parameters;  // grows once per new id, then is reused
  std::vector<std::string> _triggers;
  std::array<AnimatorCall, CallLogCapacity> _calls{};
  std::size_t _callCount = 0;  // total since the last clear; the log keeps the newest
  std::array<AnimatorStateInfo, LayerCapacity> _layers{};
  int _rebinds = 0;
  std::array<ObjectRef<Transform>, static_cast<std::size_t>(HumanBodyBones::LastBone)> _bones{};
};

// The character views' name for the record.
using Animator = AnimatorRecord;

}  // namespace Platform
