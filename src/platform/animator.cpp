/*
 * Keeps what callers set on an animator and plays nothing back. Setters by name hash the name and
 * continue by id; each setter by id goes through Store, which updates or adds the parameter and
 * then logs the call. Getters read the stored parameters and never the log, so clearing the log
 * leaves values intact. The log is a ring indexed by a running call count, and Calls unrolls it
 * into time order. Layer states and bones are separate fixed tables that ignore writes outside
 * their range.
 */
#include "platform/animator.h"

#include <algorithm>

#include "platform/game_object.h"

namespace Platform {

std::int32_t AnimatorRecord::StringToHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // change the upper bits of the hash. The multiplication wraps as unsigned arithmetic.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<std::int32_t>(hash);
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
  // An empty tag hashes to the non-zero start value, so it does not match a default state, whose
  // tagHash is 0.
  return tagHash == AnimatorRecord::StringToHash(tag);
}

// Records the name as well as the id, since a hash cannot be turned back into a name. Triggers set
// by id do not appear in FiredTriggers.
void AnimatorRecord::SetTrigger(const std::string& name) {
  _triggers.push_back(name);
  SetTrigger(StringToHash(name));
}

// Id and kind must both match, so a float and a bool with the same name are two parameters. The
// pointer is good only until Store adds another entry, which may move the vector.
AnimatorRecord::Parameter* AnimatorRecord::Find(std::int32_t id, AnimatorCallKind kind) {
  for (Parameter& p : _parameters) {
    if (p.Id == id && p.Kind == kind) return &p;
  }
  return nullptr;
}

const AnimatorRecord::Parameter* AnimatorRecord::Find(std::int32_t id, AnimatorCallKind kind) const {
  return const_cast<AnimatorRecord*>(this)->Find(id, kind);
}

void AnimatorRecord::Store(std::int32_t id, AnimatorCallKind kind, float value) {
  if (Parameter* p = Find(id, kind)) {
    p->Value = value;
  } else {
    _parameters.push_back({id, value, kind});
  }
  // Logged even when the value did not change: the log counts calls, not changes.
  Log(kind, id, value);
}

void AnimatorRecord::Log(AnimatorCallKind kind, std::int32_t id, float value) {
  // The slot is the count modulo the capacity: with 512 slots, the 513th call has count 512 and
  // overwrites slot 0, the oldest.
  _calls[_callCount % CallLogCapacity] = {kind, id, value};
  ++_callCount;
}

void AnimatorRecord::SetInteger(std::int32_t id, std::int32_t value) {
  Store(id, AnimatorCallKind::Integer, static_cast<float>(value));
}

std::int32_t AnimatorRecord::GetInteger(std::int32_t id) const {
  const Parameter* p = Find(id, AnimatorCallKind::Integer);
  return p != nullptr ? static_cast<std::int32_t>(p->Value) : 0;
}

void AnimatorRecord::SetFloat(std::int32_t id, float value) {
  Store(id, AnimatorCallKind::Float, value);
}

float AnimatorRecord::GetFloat(std::int32_t id) const {
  const Parameter* p = Find(id, AnimatorCallKind::Float);
  return p != nullptr ? p->Value : 0.0f;
}

void AnimatorRecord::SetBool(std::int32_t id, bool value) {
  Store(id, AnimatorCallKind::Bool, value ? 1.0f : 0.0f);
}

bool AnimatorRecord::GetBool(std::int32_t id) const {
  const Parameter* p = Find(id, AnimatorCallKind::Bool);
  return p != nullptr && p->Value != 0.0f;
}

void AnimatorRecord::SetTrigger(std::int32_t id) {
  Store(id, AnimatorCallKind::Trigger, 1.0f);
}

void AnimatorRecord::ResetTrigger(std::int32_t id) {
  // Resetting a trigger that was never set adds no parameter, yet the call is still logged.
  if (Parameter* p = Find(id, AnimatorCallKind::Trigger)) p->Value = 0.0f;
  Log(AnimatorCallKind::ResetTrigger, id, 0.0f);
}

bool AnimatorRecord::IsTriggerSet(std::int32_t id) const {
  const Parameter* p = Find(id, AnimatorCallKind::Trigger);
  return p != nullptr && p->Value != 0.0f;
}

void AnimatorRecord::Rebind() {
  // Entries stay in place with value 0, which reads the same as never set. The whole rebind leaves
  // one log entry, with id 0.
  for (Parameter& p : _parameters) p.Value = 0.0f;
  ++_rebinds;
  Log(AnimatorCallKind::Rebind, 0, 0.0f);
}

AnimatorStateInfo AnimatorRecord::GetCurrentAnimatorStateInfo(int layer) const {
  return layer >= 0 && layer < LayerCapacity ? _layers[static_cast<std::size_t>(layer)] : AnimatorStateInfo{};
}

void AnimatorRecord::SetCurrentAnimatorStateInfo(int layer, const AnimatorStateInfo& info) {
  if (layer >= 0 && layer < LayerCapacity) _layers[static_cast<std::size_t>(layer)] = info;
}

std::vector<AnimatorCall> AnimatorRecord::Calls() const {
  std::vector<AnimatorCall> out;
  const std::size_t kept = std::min(_callCount, CallLogCapacity);
  out.reserve(kept);
  // After 600 calls 512 are kept, so i runs from 88 to 599 and starts at slot 88, the oldest
  // surviving entry.
  for (std::size_t i = _callCount - kept; i < _callCount; ++i) out.push_back(_calls[i % CallLogCapacity]);
  return out;
}

std::vector<AnimatorCall> AnimatorRecord::CallsOf(std::int32_t id, AnimatorCallKind kind) const {
  std::vector<AnimatorCall> out;
  for (const AnimatorCall& call : Calls()) {
    if (call.Id == id && call.Kind == kind) out.push_back(call);
  }
  return out;
}

bool AnimatorRecord::isHuman() const {
  // One bone with a transform is enough; the rig need not be complete.
  return std::any_of(_bones.begin(), _bones.end(),
                     [](const ObjectRef<Transform>& b) { return b.Get() != nullptr; });
}

Transform* AnimatorRecord::GetBoneTransform(HumanBodyBones bone) const {
  // A negative bone becomes a huge unsigned index, so the single upper bound check rejects it too.
  // LastBone equals the table size and is rejected as well.
  const auto index = static_cast<std::size_t>(bone);
  return index < _bones.size() ? _bones[index].Get() : nullptr;
}

void AnimatorRecord::SetBoneTransform(HumanBodyBones bone, Transform* transform) {
  const auto index = static_cast<std::size_t>(bone);
  if (index < _bones.size()) _bones[index] = ObjectRef<Transform>(transform);
}

void AnimatorRecord::Describe(ClassBuilder<AnimatorRecord>& c) {
  c.Name("Platform.Animator");
}

}  // namespace Platform
