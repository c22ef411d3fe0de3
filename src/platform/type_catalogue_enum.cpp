// Enumeration part of the type catalogue: descriptions, display texts and the process-wide registry.
// Registration normally at start-up; the registry lock lets loaders on other threads look types up.
#include "platform/type_catalogue_enum.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

namespace Platform {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// [SECTION] EnumType

EnumType::EnumType(std::string fullName, std::string moduleName, EEnumUnderlying underlying, bool isFlags,
                   std::vector<EnumMember> members)
    : _fullName(std::move(fullName)),
      _moduleName(std::move(moduleName)),
      _underlying(underlying),
      _isFlags(isFlags),
      _members(std::move(members)) {
  if (_fullName.empty()) throw std::invalid_argument("EnumType: empty full name");
  for (std::size_t i = 0; i < _members.size(); ++i) {
    if (_members[i].Name.empty())
      throw std::invalid_argument("EnumType " + _fullName + ": empty member name");
    for (std::size_t j = 0; j < i; ++j)
      if (_members[j].Name == _members[i].Name)
        throw std::invalid_argument("EnumType " + _fullName + ": member " + _members[i].Name +
                                    " given twice");
    _members[i].Value = Normalize(_members[i].Value);
  }
}

std::string_view EnumType::Name() const {
  const auto dot = _fullName.rfind('.');
  return dot == std::string::npos ? std::string_view(_fullName) : std::string_view(_fullName).substr(dot + 1);
}

std::string_view EnumType::Namespace() const {
  const auto dot = _fullName.rfind('.');
  return dot == std::string::npos ? std::string_view() : std::string_view(_fullName).substr(0, dot);
}

int EnumType::UnderlyingSize() const {
  switch (_underlying) {
    case EEnumUnderlying::SByte:
    case EEnumUnderlying::Byte:
      return 1;
    case EEnumUnderlying::Int16:
    case EEnumUnderlying::UInt16:
      return 2;
    case EEnumUnderlying::Int32:
    case EEnumUnderlying::UInt32:
      return 4;
    case EEnumUnderlying::Int64:
    case EEnumUnderlying::UInt64:
      return 8;
  }
  return 8;
}

bool EnumType::IsSigned() const {
  return _underlying == EEnumUnderlying::SByte || _underlying == EEnumUnderlying::Int16 ||
         _underlying == EEnumUnderlying::Int32 || _underlying == EEnumUnderlying::Int64;
}

std::int64_t EnumType::Normalize(std::int64_t value) const {
  switch (_underlying) {
    case EEnumUnderlying::SByte:
      return static_cast<std::int8_t>(value);
    case EEnumUnderlying::Byte:
      return static_cast<std::uint8_t>(value);
    case EEnumUnderlying::Int16:
      return static_cast<std::int16_t>(value);
    case EEnumUnderlying::UInt16:
      return static_cast<std::uint16_t>(value);
    case EEnumUnderlying::Int32:
      return static_cast<std::int32_t>(value);
    case EEnumUnderlying::UInt32:
      return static_cast<std::uint32_t>(value);
    case EEnumUnderlying::Int64:
    case EEnumUnderlying::UInt64:
      return value;
  }
  return value;
}

const EnumMember* EnumType::FindByName(std::string_view name, bool ignoreCase) const {
  for (const auto& m : _members)
    if (m.Name == name) return &m;
  if (ignoreCase)
    for (const auto& m : _members)
      if (EqualsIgnoreCase(m.Name, name)) return &m;
  return nullptr;
}

const EnumMember* EnumType::FindByValue(std::int64_t value) const {
  value = Normalize(value);
  for (const auto& m : _members)
    if (m.Value == value) return &m;
  return nullptr;
}

std::string EnumType::FormatNumber(std::int64_t value) const {
  value = Normalize(value);
  if (IsSigned()) return std::to_string(value);
  return std::to_string(static_cast<std::uint64_t>(value));
}

std::string EnumType::Format(std::int64_t value) const {
  value = Normalize(value);
  if (const EnumMember* m = FindByValue(value)) return m->Name;
  if (!_isFlags) return FormatNumber(value);

  // Flags: take the members from the largest unsigned value down while they fit into what is left;
  // the names are then listed in ascending value order.
  std::vector<const EnumMember*> sorted;
  sorted.reserve(_members.size());
  for (const auto& m : _members) sorted.push_back(&m);
  // Ascending by unsigned value, declaration order among equals (a plain sort with an index tie-break
  // needs no temporary buffer).
  std::sort(sorted.begin(), sorted.end(), [](const EnumMember* a, const EnumMember* b) {
    const auto va = static_cast<std::uint64_t>(a->Value), vb = static_cast<std::uint64_t>(b->Value);
    return va != vb ? va < vb : a < b;
  });
  auto rest = static_cast<std::uint64_t>(value);
  std::vector<const EnumMember*> used;
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    const auto bits = static_cast<std::uint64_t>((*it)->Value);
    if (bits == 0) continue;
    // Among members sharing a value only the first declared one is named.
    if (FindByValue((*it)->Value) != *it) continue;
    if ((rest & bits) == bits) {
      rest -= bits;
      used.push_back(*it);
    }
  }
  if (rest != 0 || used.empty()) return FormatNumber(value);
  std::string text;
  for (auto it = used.rbegin(); it != used.rend(); ++it) {
    if (!text.empty()) text += ", ";
    text += (*it)->Name;
  }
  return text;
}

std::optional<std::int64_t> EnumType::Parse(std::string_view text, bool ignoreCase) const {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  const char first = text.front();
  if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
    if (first == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    if (IsSigned()) {
      std::int64_t v = 0;
      auto r = std::from_chars(text.data(), end, v);
      if (r.ec != std::errc() || r.ptr != end || Normalize(v) != v) return std::nullopt;
      return v;
    }
    std::uint64_t v = 0;
    auto r = std::from_chars(text.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    const auto s = static_cast<std::int64_t>(v);
    if (Normalize(s) != s) return std::nullopt;
    return s;
  }
  std::uint64_t bits = 0;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view piece = Trim(text.substr(0, comma));
    const EnumMember* m = FindByName(piece, ignoreCase);
    if (!m) return std::nullopt;
    bits |= static_cast<std::uint64_t>(m->Value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return Normalize(static_cast<std::int64_t>(bits));
}

// [SECTION] EnumCatalogue

namespace {

// (full name, module name), ordered without building a key string per lookup.
using NameAndModule = std::pair<std::string, std::string>;
struct NameAndModuleLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return std::pair<std::string_view, std::string_view>(a.first, a.second) <
           std::pair<std::string_view, std::string_view>(b.first, b.second);
  }
};

struct Registry {
  std::shared_mutex lock;
  std::deque<std::unique_ptr<EnumType>> types;                 // registration order; owns every description
  std::map<std::string, const EnumType*, std::less<>> byName;  // the first registered under each full name
  std::map<NameAndModule, const EnumType*, NameAndModuleLess> byNameAndModule;
  std::unordered_map<std::type_index, const EnumType*> byNative;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

bool SameDescription(const EnumType& a, const EnumType& b) {
  if (a.FullName() != b.FullName() || a.ModuleName() != b.ModuleName() || a.Underlying() != b.Underlying() ||
      a.IsFlags() != b.IsFlags() || a.Members().size() != b.Members().size())
    return false;
  for (std::size_t i = 0; i < a.Members().size(); ++i)
    if (a.Members()[i].Name != b.Members()[i].Name || a.Members()[i].Value != b.Members()[i].Value)
      return false;
  return true;
}

}  // namespace

const EnumType& EnumCatalogue::Register(EnumType type) {
  Registry& r = GetRegistry();
  std::unique_lock guard(r.lock);
  if (auto it = r.byNameAndModule.find(
          std::pair<std::string_view, std::string_view>(type.FullName(), type.ModuleName()));
      it != r.byNameAndModule.end()) {
    const EnumType& existing = *it->second;
    if (!SameDescription(existing, type))
      throw std::logic_error("EnumCatalogue: " + type.FullName() + " is already registered differently");
    if (type._nativeType && !existing._nativeType) {
      const_cast<EnumType&>(existing)._nativeType = type._nativeType;
      r.byNative.emplace(*type._nativeType, &existing);
    }
    return existing;
  }
  if (type._nativeType && r.byNative.count(*type._nativeType))
    throw std::logic_error("EnumCatalogue: " + type.FullName() + ": its C++ type is already registered");
  r.types.push_back(std::make_unique<EnumType>(std::move(type)));
  const EnumType* added = r.types.back().get();
  r.byName.emplace(added->FullName(), added);  // kept when another module registered the name first
  r.byNameAndModule.emplace(NameAndModule(added->FullName(), added->ModuleName()), added);
  if (added->_nativeType) r.byNative.emplace(*added->_nativeType, added);
  return *added;
}

const EnumType* EnumCatalogue::Find(std::string_view fullName) {
  Registry& r = GetRegistry();
  std::shared_lock guard(r.lock);
  auto it = r.byName.find(fullName);
  return it == r.byName.end() ? nullptr : it->second;
}

const EnumType* EnumCatalogue::Find(std::string_view fullName, std::string_view moduleName) {
  Registry& r = GetRegistry();
  std::shared_lock guard(r.lock);
  auto it = r.byNameAndModule.find(std::pair<std::string_view, std::string_view>(fullName, moduleName));
  return it == r.byNameAndModule.end() ? nullptr : it->second;
}

const EnumType* EnumCatalogue::Find(std::type_index nativeType) {
  Registry& r = GetRegistry();
  std::shared_lock guard(r.lock);
  auto it = r.byNative.find(nativeType);
  return it == r.byNative.end() ? nullptr : it->second;
}

std::vector<const EnumType*> EnumCatalogue::All() {
  Registry& r = GetRegistry();
  std::shared_lock guard(r.lock);
  std::vector<const EnumType*> all;
  all.reserve(r.types.size());
  for (const auto& t : r.types) all.push_back(t.get());
  return all;
}

}  // namespace Platform
