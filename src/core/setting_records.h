// Persisted setting records: one value read from the engine preferences on construction, written back on
// every change and saved to disk at once (a setting changes on a player's action, not per frame), with a
// change event. Kept inside GameSettings; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/event.h"
#include "platform/preferences.h"

namespace Korvane::Common::Engine::Settings {

// While one lives, changed settings save once at its end instead of each on its own (a whole preset).
class DeferredSave {
 public:
  DeferredSave() { ++Depth(); }
  ~DeferredSave() {
    if (--Depth() == 0 && Pending()) {
      Pending() = false;
      Platform::Preferences::Save();
    }
  }
  DeferredSave(const DeferredSave&) = delete;
  DeferredSave& operator=(const DeferredSave&) = delete;

  // After a change: saves now, or at the end of the outermost DeferredSave. A failure is logged by Save;
  // the value stays in memory and goes with the next save.
  static void Request() {
    if (Depth() > 0) {
      Pending() = true;
    } else {
      Platform::Preferences::Save();
    }
  }

 private:
  static int& Depth() {
    static int depth = 0;
    return depth;
  }
  static bool& Pending() {
    static bool pending = false;
    return pending;
  }
};

namespace Detail {

// How a value type sits in the preferences.
template <typename T>
struct PreferenceCodec;

template <>
struct PreferenceCodec<bool> {  // the integer 1 or 0
  static bool Read(const std::string& key, bool fallback) {
    return Platform::Preferences::GetInt(key, fallback ? 1 : 0) != 0;
  }
  static void Write(const std::string& key, bool value) { Platform::Preferences::SetInt(key, value ? 1 : 0); }
};

template <>
struct PreferenceCodec<std::int32_t> {
  static std::int32_t Read(const std::string& key, std::int32_t fallback) {
    return Platform::Preferences::GetInt(key, fallback);
  }
  static void Write(const std::string& key, std::int32_t value) { Platform::Preferences::SetInt(key, value); }
};

template <>
struct PreferenceCodec<float> {
  static float Read(const std::string& key, float fallback) {
    return Platform::Preferences::GetFloat(key, fallback);
  }
  static void Write(const std::string& key, float value) { Platform::Preferences::SetFloat(key, value); }
};

template <>
struct PreferenceCodec<std::string> {
  static std::string Read(const std::string& key, const std::string& fallback) {
    return Platform::Preferences::GetString(key, fallback);
  }
  static void Write(const std::string& key, const std::string& value) {
    Platform::Preferences::SetString(key, value);
  }
};

// Shared body of the plain setting kinds.
template <typename T>
class PlainSetting {
 public:
  PlainSetting(std::string key, T defaultValue)
      : _key(std::move(key)),
        _default(std::move(defaultValue)),
        _value(PreferenceCodec<T>::Read(_key, _default)) {}
  PlainSetting(const PlainSetting&) = delete;
  PlainSetting& operator=(const PlainSetting&) = delete;

  // Equal values write nothing and raise nothing. A throwing subscriber is logged; the value stays stored.
  void Set(const T& value) {
    if (value == _value) return;
    _value = value;
    PreferenceCodec<T>::Write(_key, _value);
    DeferredSave::Request();
    if (!Changed.Empty()) Changed.Raise(_value);
  }

  const std::string& Key() const { return _key; }
  const T& Default() const { return _default; }

  Lumora::Event<T> Changed;  // the new value

 protected:
  std::string _key;
  T _default;
  T _value;
};

}  // namespace Detail

class BooleanSetting : public Detail::PlainSetting<bool> {
 public:
  using PlainSetting::PlainSetting;
  bool Get() const { return _value; }
  operator bool() const { return _value; }  // NOLINT: reads like the value
};

class Int32Setting : public Detail::PlainSetting<std::int32_t> {
 public:
  using PlainSetting::PlainSetting;
  std::int32_t Get() const { return _value; }
  operator std::int32_t() const { return _value; }  // NOLINT
};

// Read through the conversion only.
class SingleSetting : public Detail::PlainSetting<float> {
 public:
  using PlainSetting::PlainSetting;
  operator float() const { return _value; }  // NOLINT
};

class StringSetting : public Detail::PlainSetting<std::string> {
 public:
  using PlainSetting::PlainSetting;
  const std::string& Get() const { return _value; }
  operator const std::string&() const { return _value; }  // NOLINT
};

// An enumeration stored as its integer value; `fromStored` turns the stored integer back into T (the
// identity unless given). Serves enumerations on a 32-bit and on a byte base alike.
template <typename T>
requires std::is_enum_v<T>
class EnumSetting {
 public:
  using Underlying = std::underlying_type_t<T>;
  using Conversion = std::function<T(std::int32_t)>;

  EnumSetting(std::string key, T defaultValue, Conversion fromStored = {})
      : _key(std::move(key)), _default(defaultValue) {
    const std::int32_t stored = Platform::Preferences::GetInt(_key, static_cast<std::int32_t>(_default));
    _value = fromStored ? fromStored(stored) : static_cast<T>(static_cast<Underlying>(stored));
  }
  // A stored value outside first..last (a damaged or foreign file) reads as the default.
  EnumSetting(std::string key, T defaultValue, T first, T last)
      : EnumSetting(std::move(key), defaultValue, [defaultValue, first, last](std::int32_t stored) {
          return stored < static_cast<std::int32_t>(first) || stored > static_cast<std::int32_t>(last)
                     ? defaultValue
                     : static_cast<T>(static_cast<Underlying>(stored));
        }) {}
  EnumSetting(const EnumSetting&) = delete;
  EnumSetting& operator=(const EnumSetting&) = delete;

  T Get() const { return _value; }
  operator T() const { return _value; }  // NOLINT

  // Compared as integers; equal values write nothing and raise nothing.
  void Set(T value) {
    if (static_cast<std::int32_t>(value) == static_cast<std::int32_t>(_value)) return;
    _value = value;
    Platform::Preferences::SetInt(_key, static_cast<std::int32_t>(_value));
    DeferredSave::Request();
    if (!Changed.Empty()) Changed.Raise(_value);
  }

  const std::string& Key() const { return _key; }
  T Default() const { return _default; }

  Lumora::Event<T> Changed;  // the new value

 private:
  std::string _key;
  T _default;
  T _value;
};

}  // namespace Korvane::Common::Engine::Settings
