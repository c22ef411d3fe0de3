// Local and push notifications: initialisation, foreground and background procedures, scheduling, the
// per-frame step, service events handed to the main thread, and the notification analytics events.
#include "core/game_notifications_manager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <random>

#include "core/game_settings.h"
#include "framework/errors.h"
#include "framework/string_format.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/log_output.h"
#include "platform/run_seed.h"

namespace Korvane::Common::Engine {
namespace {

using namespace std::chrono;

// A name's position is the numeric value of its NotificationObtainCallBack, because ToString
// indexes this table and both parsers cast the found index back. These texts are also the keys in
// a notification's data, so a renamed or moved entry no longer matches data that was saved
// earlier.
constexpr std::array<std::string_view, 6> CallBackNames = {
    "none",
    "open_lootbox",
    "open_quests",
    "open_choose_match",
    "reward_48hours_after_launch",
    "reward_7days_after_launch",
};

constexpr std::string_view NotInitialized = "Must call Initialize() first.";
constexpr std::string_view AlreadyInitialized = "NotificationsManager already initialized.";

// This Part's lines go to the application log directly, past the framework logger's module filter.
void Log(const std::string& message) {
  Platform::LogOutput::Log(Platform::LogType::Log, message);
}
void LogError(const std::string& message) {
  Platform::LogOutput::Log(Platform::LogType::Error, message);
}

// The cast to unsigned char is required: std::tolower has undefined behaviour for negative values,
// which a plain char can hold for non-ASCII text. Different lengths fail at once, so the loop can
// index both views with one counter.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string IdText(const std::optional<std::int32_t>& id) {
  return id ? std::to_string(*id) : std::string();
}

// Gives "null" for absent data and "{}" for data that is present but empty. Anything longer than
// the opening brace means an entry was already written, which is when a comma is due: "{a: 1, b:
// 2}".
std::string DataText(const std::optional<Platform::NotificationData>& data) {
  if (!data) return "null";
  std::string text = "{";
  for (const auto& [key, value] : *data) {
    if (text.size() > 1) text += ", ";
    text += key + ": " + value;
  }
  return text + "}";
}

// "yyyy-MM-dd HH:mm:ss" of a local time.
std::string TimeText(Platform::LocalTime time) {
  // floor rounds towards the past even before 1970, where duration_cast would round towards the
  // epoch, so the remaining time of day is never negative.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{floor<seconds>(time - day)};
  char buffer[80];  // room for any value of the fields, so nothing is cut
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                static_cast<long>(clock.seconds().count()));
  return buffer;
}

// "yyMMddHHmmssffffff": the text a generated notification id is hashed from.
std::string IdSourceText(Platform::LocalTime time) {
  // Fixed-width fields keep the text at 18 digits: 2024-03-05 07:08:09.250 becomes
  // "240305070809250000". Equal instants give equal text and therefore equal hashes, which is why
  // NewNotificationId still has to look for collisions.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const auto sinceMidnight = duration_cast<microseconds>(time - day);
  const hh_mm_ss clock{sinceMidnight};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d%02u%02u%02ld%02ld%02ld%06ld",
                static_cast<int>(date.year()) % 100, static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<long>(clock.hours().count()),
                static_cast<long>(clock.minutes().count()), static_cast<long>(clock.seconds().count()),
                static_cast<long>(clock.subseconds().count()));
  return buffer;
}

// FNV-1a, folded to a non-negative 32-bit id.
std::int32_t TextHashId(std::string_view text) {
  // Starts from the FNV offset basis, then for each byte does the xor before the multiplication by
  // the FNV prime. The arithmetic is unsigned, so overflow wraps in a defined way. Clearing the
  // top bit at the end makes the cast to a signed id non-negative.
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<std::int32_t>(hash & 0x7FFFFFFFu);
}

// Two 64-bit draws fill the 16 bytes, low byte first, and then six bits are overwritten with the
// version and variant marks. The generator is thread_local, so its state needs no lock.
Lumora::Guid NewGuid() {
  thread_local std::mt19937_64 random{Platform::RunSeed::For("Notifications.NewGuid")};
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 8) {
    const std::uint64_t r = random();
    for (std::size_t b = 0; b < 8; ++b) bytes[i + b] = static_cast<std::uint8_t>(r >> (8 * b));
  }
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4 (field 3, high byte)
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant
  return Lumora::Guid(bytes);
}

// Accepts a whole decimal number with optional surrounding white space and a leading plus: " +42 "
// gives 42, while "42x", an empty text and a value beyond 32 bits give no result. The plus is
// stripped by hand because std::from_chars rejects it.
std::optional<std::int32_t> ParseId(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Name of the first data key that reads as a callback in any letter case, else "none".
std::string MessageTypeOf(const Platform::NotificationData& data) {
  // The canonical spelling from the table is returned, not the key as it was written, so
  // "Open_Quests" is reported as "open_quests". The value stored under the key plays no part.
  for (const auto& entry : data) {
    if (const auto value = ParseCallBackIgnoreCase(entry.first)) return ToString(*value);
  }
  return "none";
}

// duration_cast drops the fraction towards zero: 1999 ms gives 1 and -1999 ms gives -1.
std::int32_t WholeSeconds(milliseconds span) {
  return static_cast<std::int32_t>(duration_cast<seconds>(span).count());
}

}  // namespace

// [SECTION] Enumerations

std::string ToString(NotificationObtainCallBack value) {
  // A value outside the table becomes its decimal number instead of an out-of-range read: 1 gives
  // "open_lootbox", 9 gives "9".
  const auto index = static_cast<std::int32_t>(value);
  if (index < 0 || index >= static_cast<std::int32_t>(CallBackNames.size())) return std::to_string(index);
  return std::string(CallBackNames[static_cast<std::size_t>(index)]);
}

// CopyCallbacks uses this strict match, whereas MessageTypeOf uses the tolerant one below. A key
// such as "OPEN_QUESTS" therefore sets the analytics message type but is not copied into
// NotificationData.
std::optional<NotificationObtainCallBack> ParseCallBackExact(std::string_view name) {
  for (std::size_t i = 0; i < CallBackNames.size(); ++i) {
    if (CallBackNames[i] == name) return static_cast<NotificationObtainCallBack>(i);
  }
  return std::nullopt;
}

std::optional<NotificationObtainCallBack> ParseCallBackIgnoreCase(std::string_view name) {
  for (std::size_t i = 0; i < CallBackNames.size(); ++i) {
    if (EqualsIgnoreCase(CallBackNames[i], name)) return static_cast<NotificationObtainCallBack>(i);
  }
  return std::nullopt;
}

// [SECTION] Construction and lifecycle

GameNotificationChannel GameNotificationsManager::DefaultChannel() {
  // The same id is written as the Group of notifications made by CreateAndSendNotification, so
  // both must keep using _defaultChanel. Popup becomes high importance in Initialize, and
  // HighPriority there decides only whether the channel may bypass do-not-disturb.
  GameNotificationChannel channel;
  channel.Id = std::string(_defaultChanel);
  channel.Name = "Korvane Chanel";
  channel.Description = "Local notifications";
  channel.Style = NotificationStyle::Popup;
  channel.Privacy = NotificationPrivacy::Public;
  channel.ShowsBadge = true;
  channel.ShowLights = false;
  channel.Vibrates = true;
  channel.HighPriority = false;
  return channel;
}

// Only stores the dependencies and subscribes to nothing. The service waits in _service until
// Initialize copies it to _platform. A missing clock is replaced here, while a missing serializer
// is replaced later, in Initialize.
GameNotificationsManager::GameNotificationsManager(Dependencies dependencies)
    : _service(dependencies.Platform),
      _push(dependencies.Push),
      _integrations(dependencies.Integrations),
      _clock(dependencies.Clock != nullptr ? dependencies.Clock : &Platform::Clock::Default()),
      _device(std::move(dependencies.Device)),
      _settings(std::move(dependencies.Settings)),
      _mode(dependencies.Mode),
      _autoBadging(dependencies.AutoBadging),
      _serializer(std::move(dependencies.Serializer)) {
  _inboxScratch.reserve(16);
  _walkScratch.reserve(16);
}

GameNotificationsManager::~GameNotificationsManager() {
  // Every service subscription goes, the push ones included: a handler left behind would call into a
  // destroyed manager.
  UnsubscribeServices();
  _platform = nullptr;
  _inForeground = false;
}

// A token of 0 means "not subscribed". Resetting all four at the end makes a second call do
// nothing, and lets OnPushDependencies subscribe again.
void GameNotificationsManager::UnsubscribeServices() {
  if (_platform != nullptr && _receivedToken != 0)
    _platform->NotificationReceived().Unsubscribe(_receivedToken);
  if (_push != nullptr) {
    if (_messageToken != 0) _push->MessageReceived().Unsubscribe(_messageToken);
    if (_tokenToken != 0) _push->TokenReceived().Unsubscribe(_tokenToken);
    if (_linkToken != 0) _push->LinkReceived().Unsubscribe(_linkToken);
  }
  _receivedToken = _messageToken = _tokenToken = _linkToken = 0;
}

// Wraps a member function so that a service event is stored instead of being run in the service's
// own call. The argument is copied into the work item, since the caller's reference may be gone by
// the time Update runs it. The weak pointer lets a late event be dropped once the inbox no longer
// exists, before the captured manager pointer is used.
template <typename Arg>
std::function<void(const Arg&)> GameNotificationsManager::Queued(
    void (GameNotificationsManager::*handle)(const Arg&)) {
  return [inbox = std::weak_ptr<Inbox>(_inbox), this, handle](const Arg& arg) {
    const auto target = inbox.lock();
    if (target == nullptr) return;
    std::lock_guard lock(target->Mutex);
    target->Items.emplace_back([this, handle, arg] { (this->*handle)(arg); });
  };
}

// Initialize must come first, because its foreground procedure is what fills _pending from the
// saved file. Records without a delivery time, or due at or before this moment, are then dropped
// without an expired event, which the first Update would otherwise raise for those already past.
void GameNotificationsManager::Awake() {
  Initialize({DefaultChannel()});
  const auto now = Now();
  std::erase_if(_pending, [now](const PendingNotificationPtr& record) {
    return !record->Notification->DeliveryTime || *record->Notification->DeliveryTime <= now;
  });
}

// Push events are not subscribed here: that waits for the dependency result, which arrives through
// the inbox and is handled during a later Update.
void GameNotificationsManager::Start() {
  if (_push == nullptr) return;
  _push->CheckDependencies(
      Queued<Platform::PushDependencyStatus>(&GameNotificationsManager::OnPushDependencies));
}

void GameNotificationsManager::OnPushDependencies(const Platform::PushDependencyStatus& status) {
  if (status != Platform::PushDependencyStatus::Available) {
    LogError(Lumora::StringFormat(
        "[GameNotificationsManager] - {0}: Could not resolve all Firebase dependencies {1}", "FirebaseStart",
        Platform::ToString(status)));
    return;
  }
  // A non-zero message token shows that an earlier successful check already subscribed. Without
  // this test a repeated result would register the handlers twice and lose the first tokens, which
  // UnsubscribeServices needs.
  if (_push == nullptr || _messageToken != 0) return;
  _messageToken = _push->MessageReceived().Subscribe(
      Queued<Platform::PushMessage>(&GameNotificationsManager::OnPushMessage));
  _tokenToken = _push->TokenReceived().Subscribe(Queued<std::string>(&GameNotificationsManager::OnPushToken));
  _linkToken = _push->LinkReceived().Subscribe(Queued<std::string>(&GameNotificationsManager::OnPushLink));
}

// Runs in three stages: queued service events, then the expiry walk over _pending, then another
// offer of analytics events that were refused before. Events go first, so a delivered notification
// has left _pending before the walk could count it as expired.
void GameNotificationsManager::Update() {
  {
    // The lock covers just the swap, so handlers run without it and an event raised by a handler
    // can be queued for the next frame without a deadlock. The scratch vector is empty at this
    // point, and swapping lets both vectors keep reusing their memory.
    std::lock_guard lock(_inbox->Mutex);
    _inbox->Items.swap(_inboxScratch);
  }
  for (auto& work : _inboxScratch) {
    // Each work item has its own try block, so one that throws is logged and the rest of this
    // frame's events still run.
    try {
      work();
    } catch (...) {
      Platform::LogOutput::LogException(std::current_exception());
    }
  }
  _inboxScratch.clear();

  if (HasMode(_mode, OperatingMode::Queue)) {
    const auto now = Now();
    // The walk uses a copy because event handlers and CancelNotification can change _pending,
    // which would invalidate its iterators. The copy also keeps each record alive after it has
    // been erased from the list.
    _walkScratch.assign(_pending.begin(), _pending.end());
    for (auto it = _walkScratch.rbegin(); it != _walkScratch.rend(); ++it) {
      const PendingNotificationPtr& record = *it;
      const auto& time = record->Notification->DeliveryTime;
      // The comparison is strict: a notification due exactly now stays until a later frame. One
      // without a delivery time expires the first time it is seen here.
      if (!time || *time < now) {
        std::erase(_pending, record);
        LocalNotificationExpired.Raise(record);
      }
      // Cancelled so the device does not show it while the game runs.
      const auto& id = record->Notification->Id;
      // For an expired record the difference is negative, so it falls inside the window too and is
      // cancelled on the device. A future record inside the window also leaves _pending, through
      // CancelNotification, and no expired event is raised for it.
      if (HasMode(_mode, OperatingMode::ClearNearestNotify) && id &&
          (!time || *time - now < milliseconds(NearWindowMs))) {
        CancelNotification(*id);
      }
    }
    _walkScratch.clear();
  }

  // The flag is cleared only once the client accepts, so a refused package stays in its slot and
  // is offered again in the next frame.
  if (_wasDelayedOsEvent && Offer(false, _delayedOsEvent)) _wasDelayedOsEvent = false;
  if (_wasDelayedServerEvent && Offer(true, _delayedServerEvent)) _wasDelayedServerEvent = false;
}

// Returns whether the event is finished with; false tells the caller to keep it. The package is
// taken by reference because the session key is filled in on it, and a held package then keeps
// that key across later offers. Without an integrations object the answer is always false, so the
// event stays held.
bool GameNotificationsManager::Offer(bool push, OsNotificationPackage& package) {
  if (_integrations == nullptr) return false;
  try {
    if (package.Identifiers.SessionKey.IsEmpty())
      package.Identifiers.SessionKey = _integrations->SessionKeyGuid();
    return push ? _integrations->PushNotification(package) : _integrations->OsNotification(package);
  } catch (...) {
    // Answering false here would make a client that throws be called again in every frame.
    return true;  // an error inside the analytics client counts as accepted
  }
}

// The procedures run only when the focus really changes, so repeated calls with the same value do
// nothing. Before Initialize, or without a platform service, only the flag is updated.
void GameNotificationsManager::OnApplicationFocus(bool hasFocus) {
  if (_initialized && _platform != nullptr) {
    if (!hasFocus && _inForeground) {
      OnBackgrounding();
    } else if (hasFocus && !_inForeground) {
      OnForegrounding();
    }
  }
  _inForeground = hasFocus;
}

// [SECTION] Initialisation and the two focus procedures

void GameNotificationsManager::Initialize(const std::vector<GameNotificationChannel>& channels) {
  if (_initialized) throw Lumora::InvalidOperationException(std::string(AlreadyInitialized));
  // Set before the work below, because OnForegrounding may reach ScheduleNotification, whose
  // CheckInitialized would throw otherwise.
  _initialized = true;
  _platform = _service;

  if (_platform != nullptr) {
    for (std::size_t i = 0; i < channels.size(); ++i) {
      const GameNotificationChannel& channel = channels[i];
      // The first channel in the list becomes the default, so the order passed by the caller
      // matters.
      if (i == 0) _platform->SetDefaultChannel(channel.Id);
      Platform::DeviceNotificationChannel device;
      device.Id = channel.Id;
      device.Name = channel.Name;
      device.Description = channel.Description;
      switch (channel.Style) {
        case NotificationStyle::None:
          device.Importance = Platform::NotificationImportance::Low;
          break;
        case NotificationStyle::NoPopup:
          device.Importance = Platform::NotificationImportance::Default;
          break;
        case NotificationStyle::Popup:
          device.Importance = Platform::NotificationImportance::High;
          break;
      }
      device.CanBypassDnd = channel.HighPriority;
      device.CanShowBadge = channel.ShowsBadge;
      device.EnableLights = channel.ShowLights;
      device.EnableVibration = channel.Vibrates;
      // A plain numeric cast: the values of NotificationPrivacy have to stay equal to those of
      // Platform::NotificationVisibility.
      device.LockScreenVisibility = static_cast<Platform::NotificationVisibility>(channel.Privacy);
      device.VibrationPattern = channel.VibrationPattern;
      _platform->RegisterChannel(device);
    }
  }

  _pending.clear();
  if (_platform != nullptr) {
    _receivedToken = _platform->NotificationReceived().Subscribe(
        Queued<Platform::NotificationPtr>(&GameNotificationsManager::OnNotificationReceived));
  }
  // A serializer supplied by the caller is kept. One must exist before the next call, since
  // OnForegrounding reads from it without a null check.
  if (_serializer == nullptr) {
    _serializer = std::make_unique<NotificationFileStore>(Platform::Folders::PersistentDataPath() + "/" +
                                                          std::string(_defaultFilename));
  }
  OnForegrounding();
}

// Rebuilds _pending from the saved copy instead of keeping the list held in memory. On the way it
// finds the notification that opened the application, collects its callbacks and reports
// analytics. In ClearAndReschedule mode the future notifications are scheduled anew, otherwise the
// loaded records are taken over as they are.
void GameNotificationsManager::OnForegrounding() {
  Log("[GameNotificationsManager] - [OnForegrounding]");
  // Read first: the opening notification's callbacks may only be in the saved copy (cold start).
  std::vector<PendingNotificationPtr> loaded = _serializer->Deserialize();
  Platform::NotificationPtr opened = HandleLastNotification();

  if (_platform != nullptr) _platform->DismissAllDisplayedNotifications();
  // The old list is kept aside for the callback lookup below. The explicit clear afterwards is
  // needed because a moved-from vector has no guaranteed content.
  const std::vector<PendingNotificationPtr> before = std::move(_pending);
  _pending.clear();
  if (_platform != nullptr) _platform->OnForeground();

  if (opened != nullptr) {
    const PendingNotificationPtr wasPending = [&]() -> PendingNotificationPtr {
      // Two empty optionals compare equal, so without this test an opened notification with no id
      // would match any pending one with no id.
      if (!opened->Id) return nullptr;
      for (const auto& record : before) {
        if (record->Notification->Id == opened->Id) return record;
      }
      return nullptr;
    }();
    if (opened->Id) {
      for (const auto& record : loaded) {
        if (record->Notification->Id == opened->Id) {
          opened = record->Notification;  // carries the data saved with it
          break;
        }
      }
    }
    // The callbacks come from the record kept while the game ran, else from the saved or the opening
    // notification itself; after a restart the in-memory list is empty and they would be lost.
    if (wasPending != nullptr && wasPending->Notification->Data) {
      // The in-memory record wins over the saved one when it has data. CopyCallbacks adds to
      // NotificationData without overwriting, so entries collected earlier and not yet removed
      // keep their values.
      CopyCallbacks(*wasPending->Notification->Data);
    } else if (opened->Data) {
      CopyCallbacks(*opened->Data);
    }
    std::string callbacks;
    for (const auto& [key, value] : NotificationData) {
      if (!callbacks.empty()) callbacks += ", ";
      callbacks += key + ": " + value;
    }
    Log("[GameNotificationsManager] - [HandleLastNotification], total callbacks {" + callbacks + "}");
  }

  std::string loadedText;
  for (const auto& record : loaded) {
    if (!loadedText.empty()) loadedText += ", ";
    const auto& n = *record->Notification;
    loadedText += IdText(n.Id) + "=" + n.Body + " (" + DataText(n.Data) + ")";
  }
  Log(Lumora::StringFormat(
      "[GameNotificationsManager] - [OnForegrounding]: clicked {0}-{1} ({2}), loaded {3}",
      opened ? IdText(opened->Id) : std::string(), opened ? opened->Body : std::string(),
      opened ? DataText(opened->Data) : std::string("null"), loadedText));

  AnalyticsOsNotification(opened, loaded);

  if (HasMode(_mode, OperatingMode::ClearAndReschedule)) {
    // The device is emptied first, otherwise each notification scheduled again below could exist
    // there twice.
    if (_platform != nullptr) _platform->CancelAllScheduledNotifications();
    const auto now = Now();
    for (const auto& record : loaded) {
      const auto& n = record->Notification;
      if (!n->DeliveryTime || *n->DeliveryTime <= now) continue;
      // Nothing is on the device any more: without this a queued copy would count as scheduled and
      // never reach the device again.
      n->Scheduled = false;
      // ScheduleNotification appends the record to _pending itself, which is why this branch
      // returns before the final loop. The Reschedule mark has to be set again on the new record,
      // or the next OnBackgrounding would leave it out of the saved file.
      if (const auto rescheduled = ScheduleNotification(n)) rescheduled->Reschedule = true;
    }
    return;
  }
  for (const auto& record : loaded) _pending.push_back(record);
}

// Returns null both when there is no platform service and when the service reports no last
// notification; OnForegrounding treats the two alike.
Platform::NotificationPtr GameNotificationsManager::HandleLastNotification() {
  Platform::NotificationPtr opened = _platform != nullptr ? _platform->GetLastNotification() : nullptr;
  if (opened == nullptr) {
    Log("[GameNotificationsManager] - HandleLastNotification: null");
    return nullptr;
  }
  Log("[GameNotificationsManager] - [HandleLastNotification]: " + opened->Title + " - " + opened->Body +
      ", data " + DataText(opened->Data));
  // A copy: the platform's object stays as the platform made it.
  return std::make_shared<Platform::GameNotification>(*opened);
}

// Expects a non-null _platform, which OnApplicationFocus checks before calling. In Queue mode,
// waiting notifications are trimmed, numbered and handed to the device here; saving comes last,
// because it looks at the Scheduled flag after that hand-over.
void GameNotificationsManager::OnBackgrounding() {
  _platform->OnBackground();
  if (HasMode(_mode, OperatingMode::Queue)) {
    const auto now = Now();
    // Walking from the end means an erase shifts only elements already visited. The decrement
    // inside the condition lets the unsigned index stop after 0 without wrapping.
    for (std::size_t i = _pending.size(); i-- > 0;) {
      const auto& n = *_pending[i]->Notification;
      // The difference is negative for a time already past, so overdue notifications are dropped
      // along with those due within the window. Ones already scheduled are left alone.
      if (!n.Scheduled && n.DeliveryTime && *n.DeliveryTime - now < milliseconds(BackgroundDropWindowMs)) {
        _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }

    bool badged = false;
    const bool anyBadge = std::any_of(_pending.begin(), _pending.end(), [](const PendingNotificationPtr& r) {
      return r->Notification->BadgeNumber.has_value();
    });
    // Automatic numbers are given only when no pending notification carries its own badge. They
    // follow delivery order: three waiting for 10:00, 11:00 and 12:00 get 1, 2 and 3. One that is
    // already scheduled gets no number and uses none up.
    if (!anyBadge && _autoBadging) {
      std::stable_sort(_pending.begin(), _pending.end(),
                       [](const PendingNotificationPtr& a, const PendingNotificationPtr& b) {
                         const auto& ta = a->Notification->DeliveryTime;
                         const auto& tb = b->Notification->DeliveryTime;
                         if (ta && tb) return *ta < *tb;
                         // Two records without a time compare as equal, which std::stable_sort
                         // requires for a valid ordering, and they keep their relative order.
                         return ta.has_value() && !tb.has_value();  // records without a time last
                       });
      std::int32_t badge = 1;
      for (const auto& record : _pending) {
        auto& n = *record->Notification;
        if (n.DeliveryTime && !n.Scheduled) {
          n.BadgeNumber = badge++;
          badged = true;
        }
      }
    }

    for (std::size_t i = _pending.size(); i-- > 0;) {
      const auto& n = _pending[i]->Notification;
      if (!n->Scheduled) _platform->ScheduleNotification(n);
    }

    // The numbers were needed just for the hand-over above. If they stayed, the next backgrounding
    // would take them for badges set by the caller and skip automatic numbering.
    if (badged) {
      for (const auto& record : _pending) {
        if (record->Notification->DeliveryTime) record->Notification->BadgeNumber.reset();
      }
    }
  }

  std::vector<PendingNotificationPtr> toSave;
  const bool reschedule = HasMode(_mode, OperatingMode::ClearAndReschedule);
  for (const auto& record : _pending) {
    const auto& n = *record->Notification;
    if (!n.Scheduled) continue;
    // In this mode a record is saved only if it has a delivery time and carries the Reschedule
    // mark. CreateAndSendNotification sets that mark, as does OnForegrounding on records it
    // schedules again; a plain ScheduleNotification call does not.
    if (reschedule && !(record->Reschedule && n.DeliveryTime)) continue;
    toSave.push_back(record);
  }
  _serializer->Serialize(toSave);
}

// [SECTION] Operations

void GameNotificationsManager::CheckInitialized() const {
  if (!_initialized) throw Lumora::InvalidOperationException(std::string(NotInitialized));
}

Platform::LocalTime GameNotificationsManager::Now() const {
  return Platform::LocalNow(*_clock, _device);
}

// Fills a notification made by the service, adds callbacks and language to its data, and passes it
// to ScheduleNotification. The result is null when there is no platform service or it creates
// nothing, and an exception is thrown before Initialize.
Platform::NotificationPtr GameNotificationsManager::CreateAndSendNotification(
    const std::string& title, const std::string& body, Platform::LocalTime deliveryTime,
    const std::string& smallIcon, const std::string& largeIcon,
    const std::map<NotificationObtainCallBack, std::string>& callbacks) {
  Log(Lumora::StringFormat("[GameNotificationsManager] - [CreateAndSendNotification] {0}:{1}:{2}", title,
                           body, TimeText(deliveryTime)));
  CheckInitialized();
  if (_platform == nullptr) return nullptr;
  Platform::NotificationPtr notification = _platform->CreateNotification();
  if (notification == nullptr) return nullptr;

  // The loop below dereferences Data, so it has to exist whenever there are callbacks. With none
  // it is left as the service made it.
  if (!callbacks.empty() && !notification->Data) notification->Data.emplace();
  notification->Title = title;
  notification->Body = body;
  notification->Group = std::string(_defaultChanel);
  notification->DeliveryTime = deliveryTime;
  notification->SmallIcon = smallIcon;
  notification->LargeIcon = largeIcon;
  // Callbacks are stored under their table names, the form CopyCallbacks recognises when the
  // notification is opened later.
  for (const auto& [callback, text] : callbacks) (*notification->Data)[ToString(callback)] = text;
  notification->BadgeNumber.reset();

  // The device language is a fallback: when settings are available, their Locale replaces it, even
  // if that is Unknown. In that case no language entry is written, and AnalyticsOsNotification
  // reports "Unknown" unless the data already had one.
  Platform::SystemLanguage language = _device.Language;
  if (_settings) {
    if (const GameSettings* settings = _settings()) language = settings->Locale;
  }
  if (language != Platform::SystemLanguage::Unknown) {
    if (!notification->Data) notification->Data.emplace();
    (*notification->Data)[std::string(LanguageKey)] = Platform::ToString(language);
  }

  if (const auto record = ScheduleNotification(notification)) record->Reschedule = true;
  return notification;
}

// A notification goes to the device at once when Queue mode is off or it has no delivery time.
// Otherwise it just waits in _pending, with an id so that it can be found and cancelled, until
// OnBackgrounding hands it over. Both routes add a record, and the caller's notification object is
// shared, not copied.
PendingNotificationPtr GameNotificationsManager::ScheduleNotification(
    const Platform::NotificationPtr& notification) {
  CheckInitialized();
  if (notification == nullptr || _platform == nullptr) return nullptr;
  if (!HasMode(_mode, OperatingMode::Queue) || !notification->DeliveryTime) {
    _platform->ScheduleNotification(notification);
  } else if (!notification->Id) {
    notification->Id = NewNotificationId();
  }
  auto record = std::make_shared<PendingNotification>();
  record->Notification = notification;
  _pending.push_back(record);
  return record;
}

std::int32_t GameNotificationsManager::NewNotificationId() const {
  // The candidate id comes from the current local time. It is compared with the ids in _pending
  // and with nothing else, and moves up by one while it is taken.
  std::int32_t id = TextHashId(IdSourceText(Now()));
  // Two notifications made at the same instant would share an id, and cancelling one would cancel the other.
  while (FindPending(id) != nullptr) id = (id + 1) & 0x7FFFFFFF;
  return id;
}

PendingNotificationPtr GameNotificationsManager::FindPending(std::optional<std::int32_t> id) const {
  // An absent id finds nothing. Without this test it would equal the absent id of some other
  // record.
  if (!id) return nullptr;
  for (const auto& record : _pending) {
    if (record->Notification->Id == id) return record;
  }
  return nullptr;
}

// The second value is -1 when the text is not a number or no pending record has that id; otherwise
// it is the parsed id, even if the first value is false. The first value is true when delivery
// lies less than NearWindowMs from the given time, in either direction.
std::pair<bool, std::int32_t> GameNotificationsManager::IsActualNotifyByTime(std::string_view idText,
                                                                             Platform::LocalTime time) const {
  const std::optional<std::int32_t> id = ParseId(idText);
  if (!id) return {false, -1};
  const PendingNotificationPtr record = FindPending(id);
  if (record == nullptr) return {false, -1};
  const auto& delivery = record->Notification->DeliveryTime;
  if (!delivery) return {false, *id};
  const auto difference = *delivery > time ? *delivery - time : time - *delivery;
  return {difference < milliseconds(NearWindowMs), *id};
}

// The device is told even when no record is found, since a notification can be scheduled there
// without being in _pending. Update relies on the record being removed here as well.
void GameNotificationsManager::CancelNotification(std::int32_t id) {
  CheckInitialized();
  if (_platform != nullptr) _platform->CancelNotification(id);
  const auto found = std::find_if(_pending.begin(), _pending.end(), [id](const PendingNotificationPtr& r) {
    return r->Notification->Id == id;
  });
  if (found != _pending.end()) _pending.erase(found);
}

void GameNotificationsManager::CancelAllNotifications() {
  CheckInitialized();
  if (_platform != nullptr) _platform->CancelAllScheduledNotifications();
  _pending.clear();
}

// Dismissing concerns notifications already on display, so _pending is not touched, unlike in the
// cancel methods.
void GameNotificationsManager::DismissNotification(std::int32_t id) {
  CheckInitialized();
  if (_platform != nullptr) _platform->DismissNotification(id);
}

void GameNotificationsManager::DismissAllNotifications() {
  CheckInitialized();
  if (_platform != nullptr) _platform->DismissAllDisplayedNotifications();
}

// Does not need Initialize, as it uses only the push service. A property without a case above the
// last line is sent under its number as text.
void GameNotificationsManager::SetUserProperty(FirebaseUserProperties property, const std::string& value) {
  if (_push == nullptr) return;
  switch (property) {
    case FirebaseUserProperties::Level:
      _push->SetUserProperty("Level", value);
      return;
  }
  _push->SetUserProperty(std::to_string(static_cast<std::int32_t>(property)), value);
}

// [SECTION] Service events (run by Update on the main thread)

void GameNotificationsManager::CopyCallbacks(const Platform::NotificationData& data) {
  // Keys are compared exactly, and those not in the callback table are skipped, so
  // NotificationData holds nothing but callback entries from this method.
  for (const auto& [key, value] : data) {
    if (ParseCallBackExact(key)) NotificationData.try_emplace(key, value);  // the first value stays
  }
}

// Outside the foreground the event is ignored and the record stays in _pending. Notifications that
// were never tracked here, or have no id, raise no event either.
void GameNotificationsManager::OnNotificationReceived(const Platform::NotificationPtr& notification) {
  if (!_inForeground || notification == nullptr) return;
  const PendingNotificationPtr record = FindPending(notification->Id);
  if (record == nullptr) return;
  // Raised before the erase, so a handler still finds the record in _pending. The local pointer
  // keeps it alive even if the handler cancels it.
  LocalNotificationDelivered.Raise(record);
  std::erase(_pending, record);
}

void GameNotificationsManager::OnPushToken(const std::string& token) {
  // Notes the arrival without writing the token itself to the log.
  Log("[GameNotificationsManager] - [FirebaseMessagingOnTokenReceived]: registration token received");
  if (_integrations != nullptr) _integrations->EnableUnistallHandling(token);
}

void GameNotificationsManager::OnPushLink(const std::string& link) {
  if (_integrations != nullptr) _integrations->SetDynamicLink(link);
}

void GameNotificationsManager::OnPushMessage(const Platform::PushMessage& message) {
  // A message may carry data and no notification part; an empty part then stands in, so the log
  // line below can read its fields without checks.
  const Platform::PushNotificationPart part = message.Notification.value_or(Platform::PushNotificationPart{});
  std::string arguments;
  for (const auto& argument : part.BodyLocalizationArgs) {
    if (!arguments.empty()) arguments += ", ";
    arguments += argument;
  }
  Log(Lumora::StringFormat("[GameNotificationsManager] - [FirebaseMessagingOnMessageReceived]: {0} - {1},  "
                           "{2} -> {3}, ttl {4}, is "
                           "open {5}, data {6}. ",
                           message.MessageId, message.MessageType, message.From, message.To,
                           message.TimeToLive, message.NotificationOpened, DataText(message.Data)) +
      "Message: " + part.Title + ", " + part.Body + ", loc " + part.BodyLocalizationKey + "-" + arguments);
  // Done for each message, whether or not the user opened it; only the call to the integrations
  // below depends on that.
  CopyCallbacks(message.Data);
  if (message.NotificationOpened && _integrations != nullptr)
    _integrations->OpenFromPushNotification(message.MessageId);
  AnalyticsPushNotification(message);
}

// [SECTION] Analytics events

void GameNotificationsManager::AnalyticsOsNotification(const Platform::NotificationPtr& opened,
                                                       const std::vector<PendingNotificationPtr>& loaded) {
  std::string loadedIds;
  for (const auto& record : loaded) {
    if (!loadedIds.empty()) loadedIds += ", ";
    loadedIds += IdText(record->Notification->Id);
  }
  Log(Lumora::StringFormat("[GameNotificationsManager] - [AnalyticsOsNotification], clicked {0}, pending {1}",
                           opened ? IdText(opened->Id) : std::string(), loadedIds));

  const auto now = Now();
  OsNotificationPackage package;
  package.Identifiers.EventKey = NewGuid();
  auto message = [&](const Platform::GameNotification& n, bool click) {
    OsNotificationPackage::MessageSection section;
    section.EventKey = package.Identifiers.EventKey;
    section.MessageKey = NewGuid();
    // Seconds from the delivery time until now: delivery at 10:00:00 and a return at 10:01:30 give
    // 90. A delivery still ahead gives a negative number, and a missing time gives 0.
    section.NotificationShowDate = n.DeliveryTime ? WholeSeconds(now - *n.DeliveryTime) : 0;
    section.Language = "Unknown";
    if (n.Data) {
      if (const auto entry = n.Data->find(std::string(LanguageKey)); entry != n.Data->end()) {
        // Text that does not parse as a language leaves "Unknown" in place, so the raw string from
        // the data is never reported.
        if (const auto language = Platform::ParseSystemLanguage(entry->second))
          section.Language = Platform::ToString(*language);
      }
      section.MessageType = MessageTypeOf(*n.Data);
    } else {
      section.MessageType = "none";
    }
    section.MessageId = IdText(n.Id);
    section.Message = n.Body;
    section.NotificationClick = click;
    package.Notification.Messages.push_back(std::move(section));
  };

  // Without an opened notification this is "no id", which skips the id-less ones as the opened one would.
  std::optional<std::int32_t> openedId;
  if (opened != nullptr) {
    openedId = opened->Id;
    message(*opened, true);
  }
  for (const auto& record : loaded) {
    const auto& n = *record->Notification;
    // Only the age is limited. A notification still in the future has a negative age, so it passes
    // and is reported too.
    if (!n.DeliveryTime || now - *n.DeliveryTime > milliseconds(OldNotificationTimeMs)) continue;
    if (n.Id == openedId) continue;  // two missing ids count as equal
    message(n, false);
  }

  std::string texts;
  for (const auto& section : package.Notification.Messages) {
    if (!texts.empty()) texts += ", ";
    texts += section.Message;
  }
  Log("[GameNotificationsManager] - [AnalyticsOsNotification], messages to log " + texts);
  // With nothing to report, no package is offered, and one held from earlier stays in its slot.
  if (package.Notification.Messages.empty()) return;

  if (!Offer(false, package)) {  // held, the newest replacing an older one, and offered every frame
    _delayedOsEvent = std::move(package);
    _wasDelayedOsEvent = true;
  }
}

void GameNotificationsManager::AnalyticsPushNotification(const Platform::PushMessage& message) {
  Log("[GameNotificationsManager] - [AnalyticsPushNotification], id " + message.MessageId);
  OsNotificationPackage package;
  package.Identifiers.EventKey = NewGuid();
  OsNotificationPackage::MessageSection section;
  section.EventKey = package.Identifiers.EventKey;
  section.MessageKey = NewGuid();
  // Both times are UTC in Unix milliseconds, so the device's time zone does not enter, unlike the
  // local times used for OS notifications. Without a sent time the value is 0.
  section.NotificationShowDate =
      message.SentTimeUnixMs
          ? WholeSeconds(milliseconds(_clock->UtcNowUnixMilliseconds() - *message.SentTimeUnixMs))
          : 0;
  section.Language = message.Notification ? message.Notification->BodyLocalizationKey : std::string();
  section.MessageType = MessageTypeOf(message.Data);
  section.MessageId = message.MessageId;
  section.Message = message.Notification ? message.Notification->Body : std::string();
  section.NotificationClick = true;
  Log("[GameNotificationsManager] - [AnalyticsPushNotification], messages to log " + section.Message);
  package.Notification.Messages.push_back(std::move(section));

  // Push events have a slot separate from the OS one, so neither kind replaces the other while
  // waiting. Within the slot a newer refused event overwrites the older one.
  if (!Offer(true, package)) {
    _delayedServerEvent = std::move(package);
    _wasDelayedServerEvent = true;
  }
}

}  // namespace Korvane::Common::Engine
