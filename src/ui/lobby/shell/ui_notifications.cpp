// "New" badge sets; see ui_notifications.h.
#include "ui/lobby/shell/ui_notifications.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include "framework/logger.h"
#include "gamedata/battle_match_setting.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/weapon_info.h"
#include "messaging/bounded_json.h"
#include "platform/preferences.h"
#include "profile/store/player_profile.h"

namespace Korvane::View::UI {

using Debug = Lumora::Utils::Logger::Debug;
using Json = nlohmann::ordered_json;
using Words = NotificationKeyWords;
using Status = UINotificationStatus;

namespace {

// Twenty-four characters hold the longest 64-bit number, "-9223372036854775808" with 20, so the
// conversion cannot run out of room. to_chars writes no terminating zero, which is why the text is
// appended by its end pointer.
void AppendNumber(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// The whole text must be one decimal number: from_chars refuses an empty text, a sign or a leading
// space, and the end-pointer test refuses a tail as in "12x". The limit is tested before the cast,
// so "65536" with a maximum of 65535 fails instead of wrapping to 0. On failure value keeps what
// it held.
template <class T>
bool ParseUnsigned(std::string_view text, T max, T& value) {
  std::uint64_t parsed = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || parsed > max) return false;
  value = static_cast<T>(parsed);
  return true;
}

// A stored integer member within [min, max].
bool ReadInt(const Json& object, const char* name, std::int64_t min, std::int64_t max, std::int64_t& value) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return false;
  // The JSON library stores non-negative integers it parses as unsigned. Such a value is compared
  // with max before the cast, because one above the signed 64-bit range would turn negative and
  // might pass the check below. This relies on max not being negative.
  if (it->is_number_unsigned()) {
    const std::uint64_t v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(max)) return false;
    value = static_cast<std::int64_t>(v);
  } else {
    value = it->get<std::int64_t>();
  }
  // An integer that fails this range test has already been written to value, so callers must not
  // use value after a false return.
  return value >= min && value <= max;
}

}  // namespace

// Returns the constant's own view, not the argument's. Load passes text owned by a JSON document
// that dies when Load returns, while the states it builds live on, so they must not point into it.
// An unknown word gives an empty view, which Load takes as a reason to drop the state.
std::string_view NotificationKeyWords::Intern(std::string_view text) {
  for (std::string_view word : {Unlock, CanBuy, Activate, Finish, ReadyOpen}) {
    if (word == text) return word;
  }
  return {};
}

// [SECTION] MatchSettingNotificationKey

MatchSettingNotificationKey::MatchSettingNotificationKey(
    const GameSpecific::GDI::Matches::BattleMatchSetting& setting)
    : MapId(setting.MapId().RawUid()),
      GameMode(setting.Mode()),
      ShootingLine1(setting.LinesTeamR()),
      ShootingLine2(setting.LinesTeamB()),
      Players(setting.Players()),
      WithWind(setting.GetMatchSetting().Wind.Min() > 0),
      Duration(static_cast<float>(setting.Duration())) {}

// Two NaN durations count as equal, which a plain float comparison denies; without that a key
// holding NaN would not even equal itself.
bool operator==(const MatchSettingNotificationKey& a, const MatchSettingNotificationKey& b) {
  const bool sameDuration = a.Duration == b.Duration || (std::isnan(a.Duration) && std::isnan(b.Duration));
  return a.MapId == b.MapId && a.GameMode == b.GameMode && a.ShootingLine1 == b.ShootingLine1 &&
         a.ShootingLine2 == b.ShootingLine2 && a.Players == b.Players && a.WithWind == b.WithWind &&
         sameDuration;
}

std::int32_t MatchSettingNotificationKey::GetHashCode() const {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &Duration, sizeof bits);
  const std::uint32_t durationHash = Duration == 0.0f ? 0u : bits;  // 0 and -0 hash alike
  // The mixing is done in unsigned arithmetic, where overflow wraps by definition; the same
  // products in signed integers would be undefined behaviour. Each step depends on the ones before
  // it, so swapping the two shooting lines normally changes the result.
  std::uint32_t hash = MapId;
  hash = (hash * 397u) ^ static_cast<std::uint32_t>(GameMode);
  hash = (hash * 397u) ^ static_cast<std::uint32_t>(ShootingLine1);
  hash = (hash * 397u) ^ static_cast<std::uint32_t>(ShootingLine2);
  hash = (hash * 397u) ^ static_cast<std::uint32_t>(Players);
  hash = (hash * 397u) ^ (WithWind ? 1u : 0u);
  hash = (hash * 397u) ^ durationHash;
  return static_cast<std::int32_t>(hash);
}

// The member order is fixed and there is no white space, so equal finite fields give the same text
// on each save. Save depends on that when it compares its text with the stored one. ReadKey of the
// battle-variant set looks these members up by name, so a rename here must be made there too.
std::string MatchSettingNotificationKey::ToJson() const {
  std::string out = "{\"MapId\":";
  AppendNumber(out, MapId);
  out += ",\"GameMode\":";
  AppendNumber(out, static_cast<std::int64_t>(GameMode));
  out += ",\"ShootingLine1\":";
  AppendNumber(out, static_cast<std::int64_t>(ShootingLine1));
  out += ",\"ShootingLine2\":";
  AppendNumber(out, static_cast<std::int64_t>(ShootingLine2));
  out += ",\"Players\":";
  AppendNumber(out, static_cast<std::int64_t>(Players));
  out += WithWind ? ",\"WithWind\":true" : ",\"WithWind\":false";
  out += ",\"Duration\":";
  // Shortest text that reads back to the same float; JSON has no NaN or infinity.
  char buffer[32];
  const float duration = std::isfinite(Duration) ? Duration : 0.0f;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, duration);
  out.append(buffer, result.ptr);
  out += '}';
  return out;
}

// [SECTION] BaseNotifications

template <class TKey>
void BaseNotifications<TKey>::CollectNotifications(const NotificationSources& sources) {
  // The stored set is read once, on the first collection. Until then the set is empty, so marking
  // a key finds no entry and returns before Save, and the stored text is not overwritten by an
  // empty set.
  if (!_isLoad) {
    Load();
    _isLoad = true;
  }
  _fresh.Clear();
  // The subclass fills a separate map, so the earlier set is still whole for the comparison that
  // follows.
  CollectNotificationsLogic(sources, _fresh);
  // Keep what was seen: a stored Outdated state stands in for the same fresh one.
  for (Entry& fresh : _fresh) {
    const Entry* stored = _dictNotifications.Find(fresh.Key);
    if (stored == nullptr) continue;
    for (UINotificationState& state : fresh.States) {
      UINotificationState match;
      // Key, state id and word must agree, and just Outdated is carried over; a stored New gives
      // way to the fresh status. For a weapon whose CanBuy badge was seen at body level 2, the
      // badge stays Outdated while the level is 2, even if the price stops being payable for a
      // while. At level 3 the state id differs, nothing matches, and the badge can be New again.
      if (GetMatchingNotification(fresh.Key, state.StateId, state.KeyWord, match) &&
          match.Status == Status::Outdated)
        state = match;
    }
  }
  // Sets that ask for it also keep states the fresh pass did not produce, so a badge seen under an
  // earlier state id is still known as seen if that id comes back.
  if (SaveNotificationByStateId()) {
    for (Entry& stored : _dictNotifications) {
      for (UINotificationState& state : stored.States) {
        // A New left from an earlier collection must not be counted once the fresh pass no longer
        // reports it, so it is lowered to None. Outdated is left alone, since that is the memory
        // being kept.
        if (state.Status == Status::New) state.Status = Status::None;
      }
      Entry* fresh = _fresh.Find(stored.Key);
      // A key missing from the fresh pass is copied over with its whole state list; there is
      // nothing to merge it with.
      if (fresh == nullptr) {
        Entry& added = _fresh.Add(stored.Key);
        added.States.assign(stored.States.begin(), stored.States.end());
        continue;
      }
      for (const UINotificationState& state : stored.States) {
        bool matched = false;
        for (const UINotificationState& f : fresh->States) matched = matched || f.Matches(state);
        // The oldest states go first once a key holds its cap (stored lists keep newer states ahead).
        if (!matched && fresh->States.size() < MaxStatesPerKey) fresh->States.push_back(state);
      }
    }
  }
  // After the swap _fresh holds the previous set until the next collection clears it. Pointers or
  // references to entries taken before this point should not be used afterwards.
  _dictNotifications.Swap(_fresh);
  Save();
}

// Goes by word alone, so states of that word under any state id are marked. A None state is left
// as it is: marking it Outdated would hide a badge that had not been raised yet. An unknown key
// changes nothing and does not save.
template <class TKey>
void BaseNotifications<TKey>::MarkAsOutdatedNotification(const TKey& key, std::string_view keyWord) {
  Entry* entry = _dictNotifications.Find(key);
  if (entry == nullptr) return;
  for (UINotificationState& state : entry->States) {
    if (state.KeyWord == keyWord && state.Status == Status::New) state.Status = Status::Outdated;
  }
  Save();
}

// Counts keys, not states. A weapon with both Unlock and CanBuy New adds 1, because the inner loop
// stops at the first New state.
template <class TKey>
std::int32_t BaseNotifications<TKey>::GetCountNewNotifications() const {
  std::int32_t count = 0;
  for (const Entry& entry : _dictNotifications) {
    for (const UINotificationState& state : entry.States) {
      if (state.Status == Status::New) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// The state id is not compared: one New state with this word is enough. An unknown key or word
// reads as not new.
template <class TKey>
bool BaseNotifications<TKey>::IsHaveNewNotificationByKey(const TKey& key, std::string_view keyWord) const {
  const Entry* entry = _dictNotifications.Find(key);
  if (entry == nullptr) return false;
  for (const UINotificationState& state : entry->States) {
    if (state.KeyWord == keyWord && state.Status == Status::New) return true;
  }
  return false;
}

template <class TKey>
bool BaseNotifications<TKey>::GetMatchingNotification(const TKey& key, std::int32_t stateId,
                                                      std::string_view keyWord,
                                                      UINotificationState& state) const {
  // The output is reset first, so a false return leaves a default state and not a leftover from an
  // earlier search.
  state = UINotificationState();
  const Entry* entry = _dictNotifications.Find(key);
  if (entry == nullptr) return false;
  for (const UINotificationState& s : entry->States) {
    if (s.KeyWord == keyWord && s.StateId == stateId) {
      state = s;
      return true;
    }
  }
  return false;
}

// Writes one JSON object by hand, in the shape
// {"key":[{"StateId":n,"Status":n,"KeyWord":"word"}]}. Load reads the same three member names, so
// the two must change together. An empty set gives "{}", not an empty text.
template <class TKey>
void BaseNotifications<TKey>::Save() {
  _text.clear();
  _text += '{';
  bool firstKey = true;
  for (const Entry& entry : _dictNotifications) {
    if (!firstKey) _text += ',';
    firstKey = false;
    _text += '"';
    // Whatever WriteKey appends lands between quotes unchanged, so each implementation has to
    // escape its own text.
    WriteKey(entry.Key, _text);
    _text += "\":[";
    bool firstState = true;
    for (const UINotificationState& state : entry.States) {
      if (!firstState) _text += ',';
      firstState = false;
      _text += "{\"StateId\":";
      AppendNumber(_text, state.StateId);
      _text += ",\"Status\":";
      AppendNumber(_text, static_cast<std::int64_t>(state.Status));
      _text += ",\"KeyWord\":\"";
      _text += state.KeyWord;  // a known word: nothing to escape
      _text += "\"}";
    }
    _text += ']';
  }
  _text += '}';
  // An unchanged text is not written again.
  if (_savedKnown && _text == _savedText) return;
  Platform::Preferences::SetString(PreferenceKey(), _text);
  // The remembered text is updated after the write, so it stands for what was handed to the
  // preferences and the next Save can compare against it.
  _savedText = _text;
  _savedKnown = true;
}

template <class TKey>
void BaseNotifications<TKey>::Load() {
  _dictNotifications.Clear();
  const std::string key = PreferenceKey();
  const std::string stored = Platform::Preferences::GetString(key);
  // The raw text is remembered before it is checked. If it is refused or entries are dropped, the
  // text Save builds later normally differs from it, and the stored value is then replaced.
  _savedText = stored;
  _savedKnown = Platform::Preferences::HasKey(key);
  if (stored.empty()) return;
  const std::string where = "[UINotification] - Load " + key + ": ";
  // The length is tested before parsing, so an oversized value costs neither parse time nor memory
  // for a document.
  if (stored.size() > MaxStoredBytes) {
    Debug::LogError(where + "the stored value is too long; starting empty");
    return;
  }
  Json document;
  const Lumora::AsyncApi::BoundedJson::ParseResult parsed =
      Lumora::AsyncApi::BoundedJson::Parse(stored, document);
  if (!parsed.Ok || !document.is_object()) {
    Debug::LogError(where + "the stored value does not parse; starting empty");
    return;
  }
  std::size_t dropped = 0;
  for (const auto& [text, states] : document.items()) {
    TKey entryKey{};
    // An unreadable key or a value that is not an array drops that one key and counts as one. The
    // rest of the document is still read.
    if (!ReadKey(text, entryKey) || !states.is_array()) {
      ++dropped;
      continue;
    }
    // Two texts of one key (the battle-variant key read back by value): the later one wins.
    Entry* entry = _dictNotifications.Find(entryKey);
    if (entry == nullptr) {
      entry = &_dictNotifications.Add(entryKey);
    } else {
      // Emptying the list lets the later text replace the earlier one; appending would mix the
      // states of both.
      entry->States.clear();
    }
    for (const Json& s : states) {
      std::int64_t stateId = 0;
      std::int64_t status = 0;
      const auto word = s.is_object() ? s.find("KeyWord") : s.end();
      // A missing word, one that is not a string and an unknown one all end as an empty view, so
      // the single empty test below covers the three cases.
      const std::string_view keyWord =
          word != s.end() && word->is_string() ? Words::Intern(word->get_ref<const std::string&>()) : "";
      // The range checks run before the casts, so the state id fits 32 bits and the status stays
      // within 0 to 2. States past the cap are dropped from the end of the list, which is where
      // the older ones are.
      if (!s.is_object() || keyWord.empty() ||
          !ReadInt(s, "StateId", std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max(), stateId) ||
          !ReadInt(s, "Status", 0, 2, status) || entry->States.size() >= MaxStatesPerKey) {
        ++dropped;
        continue;
      }
      entry->States.emplace_back(static_cast<std::int32_t>(stateId), keyWord, static_cast<Status>(status));
    }
  }
  if (dropped > 0)
    Debug::LogError(where + std::to_string(dropped) + " stored entries of the wrong shape were dropped");
}

// The template bodies live in this source file, so other files can link only against the key types
// instantiated here. A set with a new key type needs its own line.
template class BaseNotifications<GDI::EntityType>;
template class BaseNotifications<ContractNotificationKey>;
template class BaseNotifications<MatchSettingNotificationKey>;
template class BaseNotifications<std::uint8_t>;

// [SECTION] Keys as text

void EntityTypeNotification::WriteKey(const GDI::EntityType& key, std::string& out) const {
  AppendNumber(out, key.RawUid());
}
// The number is read into a local first, so key stays untouched when the text is refused.
bool EntityTypeNotification::ReadKey(std::string_view text, GDI::EntityType& key) const {
  std::uint16_t uid = 0;
  if (!ParseUnsigned<std::uint16_t>(text, 0xFFFF, uid)) return false;
  key = GDI::EntityType(uid);
  return true;
}

void ContractNotifications::WriteKey(const ContractNotificationKey& key, std::string& out) const {
  AppendNumber(out, key.RawUid());
}
bool ContractNotifications::ReadKey(std::string_view text, ContractNotificationKey& key) const {
  std::uint16_t uid = 0;
  if (!ParseUnsigned<std::uint16_t>(text, 0xFFFF, uid)) return false;
  // The key is built from the number so that its group and slot index can be checked too. A stored
  // 65535 fits 16 bits but is refused here, and Load then drops it instead of keeping a key that
  // no collection would produce.
  const ContractNotificationKey read(uid);
  if (uid > 0x2F || static_cast<unsigned>(read.Group) > 2 ||
      read.Index >= Profile::Store::QuestsStore::SlotsPerPack)
    return false;
  key = read;
  return true;
}

void LootboxReadyNotification::WriteKey(const std::uint8_t& key, std::string& out) const {
  AppendNumber(out, key);
}
bool LootboxReadyNotification::ReadKey(std::string_view text, std::uint8_t& key) const {
  return ParseUnsigned<std::uint8_t>(text, 255, key);
}

void NewBattleVariantNotification::WriteKey(const MatchSettingNotificationKey& key, std::string& out) const {
  // The key's own JSON text, escaped as a string inside the outer object.
  for (char c : key.ToJson()) {
    // ToJson emits no control characters, so the quote and the backslash are the characters that
    // need escaping. {"MapId":3 becomes {\"MapId\":3 inside the outer text.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
}
bool NewBattleVariantNotification::ReadKey(std::string_view text, MatchSettingNotificationKey& key) const {
  Json j;
  // The outer parse has already removed the escapes, so the text is plain JSON again and can be
  // parsed as a document of its own.
  if (!Lumora::AsyncApi::BoundedJson::Parse(text, j).Ok || !j.is_object()) return false;
  std::int64_t mapId = 0, mode = 0, line1 = 0, line2 = 0, players = 0;
  const auto wind = j.find("WithWind");
  const auto duration = j.find("Duration");
  // Each member is checked before key is touched, so a refusal leaves it unchanged, and the ranges
  // match the widths cast to below. The duration may be any JSON number, not just a floating one:
  // ToJson writes 300.0 as "300", which reads back as an integer.
  if (!ReadInt(j, "MapId", 0, 0xFFFF, mapId) || !ReadInt(j, "GameMode", 0, 0xFF, mode) ||
      !ReadInt(j, "ShootingLine1", 0, 0xFFFF, line1) || !ReadInt(j, "ShootingLine2", 0, 0xFFFF, line2) ||
      !ReadInt(j, "Players", 0, 0xFF, players) || wind == j.end() || !wind->is_boolean() ||
      duration == j.end() || !duration->is_number())
    return false;
  key.MapId = static_cast<std::uint16_t>(mapId);
  key.GameMode = static_cast<GDI::EGameMode>(mode);
  key.ShootingLine1 = static_cast<GDI::EShootingLine>(line1);
  key.ShootingLine2 = static_cast<GDI::EShootingLine>(line2);
  key.Players = static_cast<GDI::EPlayerCount>(players);
  key.WithWind = wind->get<bool>();
  key.Duration = duration->get<float>();
  return true;
}

// [SECTION] Collections

void NewOrUpgradeWeaponNotifications::CollectNotificationsLogic(const NotificationSources& sources,
                                                                Map& out) {
  // Without a profile or weapon data nothing is added, and out stays empty as the caller passed
  // it.
  if (sources.Profile == nullptr || sources.Info == nullptr || sources.Info->Weapons() == nullptr) return;
  const Profile::Store::PlayerProfile& profile = *sources.Profile;
  const auto& arsenal = profile.Arsenal();
  const auto& stats = profile.Stats();
  for (const auto& type : sources.Info->Weapons()->Types()) {
    const auto* weapon = dynamic_cast<const GDI::ShootTypeInfo*>(type.get());
    if (weapon == nullptr) continue;
    const GDI::EntityType id = weapon->Type();
    // Two rows are the minimum because row 1 is read below for a weapon that is not bought. The
    // duplicate test keeps one entry per weapon.
    if (weapon->BodyLevels.size() < 2 || out.Find(id) != nullptr) {
      Debug::LogError("[NewOrUpgradeWeaponNotifications] - skipped " + std::to_string(id.RawUid()) +
                      ": fewer than two body levels, or listed twice");
      continue;
    }
    // A weapon outside the stored table (a temporary-only weapon) counts as not bought.
    const std::int32_t index = id.Element();
    const GDI::WeaponItem item = index >= 1 && index < Profile::Store::ArsenalStore::WeaponsCount
                                     ? arsenal.GetWeaponItem(index)
                                     : GDI::WeaponItem(id, GDI::WeaponData{}, false);
    const std::uint8_t body = item.Data().BodyLevel();
    const bool bought = body != 0;
    const std::size_t last = weapon->BodyLevels.size() - 1;
    // The row after the current body level, held at the last one. With four rows, body level 1
    // looks at row 2, while body level 3 stays at row 3 and does not read past the end.
    const std::size_t next = std::min<std::size_t>(static_cast<std::size_t>(body) + 1, last);
    const std::int32_t lock = bought ? weapon->BodyLevels[next].AccessLock : weapon->BodyLevels[1].AccessLock;
    const bool reachable = weapon->AccessByRank ? stats.Rank() >= lock : stats.Level() >= lock;
    Entry& entry = out.Add(id);
    // The body level serves as state id, so a badge seen at one level does not silence the badge
    // of the next.
    entry.States.emplace_back(body, Words::Unlock, Status::None);
    entry.States.emplace_back(body, Words::CanBuy, Status::None);
    // Unlock is entry 0 and CanBuy entry 1, in the order added above. The references are taken
    // after both additions, since adding to a list may move the elements it already holds.
    UINotificationState& unlock = entry.States[0];
    UINotificationState& canBuy = entry.States[1];
    bool temporary = false;  // the slots read in place: listing them would allocate
    for (std::int32_t t = 0; t < Profile::Store::ArsenalStore::TempWeaponsCount; ++t)
      temporary = temporary || arsenal._tempWeapons[t].Weapon.Type() == id;
    // A weapon held in a temporary slot is tested before the lock, the price and the hidden flag,
    // so it shows Unlock as New whatever those say, and CanBuy stays None.
    if (temporary) {
      unlock.Status = Status::New;
      continue;
    }
    // The entry stays in the set with both states None, so a badge already seen is still matched
    // and remembered by CollectNotifications.
    if (weapon->DontShowInArsenal || item.IsBodyMaxed() || !reachable) continue;
    // For a weapon not yet bought, reaching its lock is enough for Unlock; CanBuy also needs the
    // price of row 1 to be payable.
    if (!bought) {
      if (profile.Resources().CanPayPrice(weapon->BodyLevels[1].Price)) canBuy.Status = Status::New;
      unlock.Status = Status::New;
    } else if (item.IsAllModulesUpgradedToLock()) {
      const std::size_t row = std::min<std::size_t>(static_cast<std::size_t>(body) + 1, last);
      if (profile.Resources().CanPayPrice(weapon->BodyLevels[row].Price)) canBuy.Status = Status::New;
    }
  }
}

void NewOrUpgradeEquipmentNotifications::CollectNotificationsLogic(const NotificationSources& sources,
                                                                   Map& out) {
  if (sources.Profile == nullptr || sources.Info == nullptr || sources.Info->Equipment() == nullptr) return;
  const Profile::Store::PlayerProfile& profile = *sources.Profile;
  // Wear() hands out a writable slot; the copy keeps the cache untouched.
  Profile::Store::ArsenalStore arsenal = profile.Arsenal();
  const auto& stats = profile.Stats();
  for (const auto& type : sources.Info->Equipment()->Types()) {
    const auto* equipment = dynamic_cast<const GDI::EquipmentInfo*>(type.get());
    if (equipment == nullptr) continue;
    const GDI::EntityType id = equipment->Type();
    const std::uint8_t sub = id.SubCategory();
    if (sub == 10) continue;
    // Subcategories above 3 have no wear slot to ask for, and the upgrade lookup below needs at
    // least one row. Both are logged, while subcategory 10 above is passed over silently.
    if (sub > 3 || equipment->UpgradeCount() == 0 || out.Find(id) != nullptr) {
      Debug::LogError("[NewOrUpgradeEquipmentNotifications] - skipped " + std::to_string(id.RawUid()) +
                      ": no wear slot or upgrades, or listed twice");
      continue;
    }
    std::int32_t level = 0;
    std::int32_t best = 0;
    // A failing wear or armor lookup costs this one item its badge; the loop goes on with the
    // others.
    try {
      level = arsenal.Wear(id);
      best = sub != 0 ? arsenal.CurrentMaxGlovesArmor() : arsenal.CurrentMaxBodyArmor();
    } catch (const std::exception& error) {
      Debug::LogError("[NewOrUpgradeEquipmentNotifications] - skipped " + std::to_string(id.RawUid()) + ": " +
                      error.what());
      continue;
    }
    // Picks the first upgrade above the worn level whose armor reaches the best value. With armor
    // 10, 20, 30, 40, 50, level 1 and best 35, row 2 gives 30 and is passed, and row 3 gives 40
    // and is taken. If none reaches it the last row remains, and a level already on the last row
    // keeps its own.
    GDI::EquipmentInfo::UpgradeInfo upgrade = equipment->GetUpgradeInfo(level);
    for (std::int32_t l = level + 1; l < equipment->UpgradeCount(); ++l) {
      upgrade = equipment->GetUpgradeInfo(l);
      if (upgrade.Armor >= best) break;
    }
    const bool locked =
        equipment->IsRanks() ? upgrade.AccessLock > stats.Rank() : upgrade.AccessLock > stats.Level();
    Entry& entry = out.Add(id);
    // The state id is the access lock, not the upgrade level, so upgrades sharing a lock also
    // share their seen state. CanBuy is entry 0 here and Unlock entry 1, the reverse of the weapon
    // set, and the indexes below depend on that.
    entry.States.emplace_back(upgrade.AccessLock, Words::CanBuy, Status::None);
    entry.States.emplace_back(upgrade.AccessLock, Words::Unlock, Status::None);
    if (!locked) {
      if (profile.Resources().CanPayPrice(equipment->GetUpgradePrice(upgrade)))
        entry.States[0].Status = Status::New;
      entry.States[1].Status = Status::New;
    }
  }
}

// Each contract group has a preference of its own, so the three sets do not overwrite one another.
// Changing one of these texts makes the badges already seen under it count as unseen.
std::string ContractNotifications::PreferenceKey() const {
  switch (_group) {
    case GDI::Quests::EQuestGroup::Cuba:
      return "CubaContractNotifies_";
    case GDI::Quests::EQuestGroup::Hotel:
      return "HotelContractNotifies_";
    case GDI::Quests::EQuestGroup::Airport:
      return "AirportContractNotifies_";
  }
  return std::to_string(static_cast<int>(_group)) + "ContractNotifies_";
}

// The result is stored between runs, so it has to be the same for the same bytes each time, which
// std::hash does not promise. The cast can give a negative number; Load accepts the full 32-bit
// signed range.
std::int32_t ContractNotifications::ContractStateId(const Lumora::Guid& guid) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (std::uint8_t byte : guid.Bytes) hash = (hash ^ byte) * 16777619u;
  return static_cast<std::int32_t>(hash);
}

void ContractNotifications::CollectNotificationsLogic(const NotificationSources& sources, Map& out) {
  if (sources.Profile == nullptr) return;
  const Profile::Store::QuestsStore& quests = sources.Profile->Quests();
  const Profile::Store::QuestsStore::ContractsPackData* pack = nullptr;
  switch (_group) {
    case GDI::Quests::EQuestGroup::Cuba:
      pack = &quests.ContractsCuba;
      break;
    case GDI::Quests::EQuestGroup::Hotel:
      pack = &quests.ContractsHotel;
      break;
    case GDI::Quests::EQuestGroup::Airport:
      pack = &quests.ContractsAirport;
      break;
  }
  if (pack == nullptr) return;
  for (std::int32_t i = 0; i < Profile::Store::QuestsStore::SlotsPerPack; ++i) {
    const auto& slot = pack->Items[i];
    // The id follows the contract and not the slot. When another contract takes the slot its guid
    // gives, barring a hash collision, another id, so its Finish badge is not hidden by the one
    // seen before.
    const std::int32_t stateId = ContractStateId(slot.Guid());
    Entry& entry = out.Add(ContractNotificationKey(_group, static_cast<std::uint8_t>(i)));
    // Activate is recorded as None whatever the slot holds, so this pass raises no badge for it;
    // Finish alone can become New, for an active contract that is done and waits for its claim.
    entry.States.emplace_back(stateId, Words::Activate, Status::None);
    entry.States.emplace_back(stateId, Words::Finish,
                              slot.IsActive() && slot.IsDoneWaitClaim() ? Status::New : Status::None);
  }
}

void LootboxReadyNotification::CollectNotificationsLogic(const NotificationSources& sources, Map& out) {
  if (sources.Profile == nullptr) return;
  const Profile::Store::LootStore& loot = sources.Profile->Loot();
  const std::uint8_t slots = loot.AvailableTimerSlots();
  for (std::uint8_t k = 0; k < slots; ++k) {
    const Profile::Store::LootStore::BoxStore box = loot.GetTimerBox(k);
    // Integer division by two puts neighbouring values under one id: 7200 and 7201 both give 3600,
    // while 7202 gives 3601. A badge already seen stays seen when the value shifts within such a
    // pair.
    const std::int32_t stateId = static_cast<std::int32_t>(box.TargetTimeDelta()) / 2;
    // A box without a timer is not ready whatever its remaining time says; with one, a remaining
    // time of exactly zero already counts as ready.
    const bool ready = box.IsTimer() && box.LeftTime().Ticks <= 0;
    out.Add(k).States.emplace_back(stateId, Words::ReadyOpen, ready ? Status::New : Status::None);
  }
}

}  // namespace Korvane::View::UI
