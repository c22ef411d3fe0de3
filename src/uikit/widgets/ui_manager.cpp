// Window manager and windows; see ui_manager.h. Main thread only.
#include "uikit/widgets/ui_manager.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/log_output.h"

namespace Lumora::UI {

namespace {

// Keeps a history of opened windows and swaps the visible one to match it. Open, Close, Back and
// CloseAll change the history and the current window at once; one coroutine later hides the old
// window, reads what is current by then and shows it, so the requested and the visible window can
// differ for some frames. Windows find their manager by walking up their parents, and a handle
// pairs a window with a uid because one window may hold several entries. Window hooks run through
// Guarded, so an exception from one is logged and the switch carries on.
template <class Call>
void Guarded(Call call) {
  try {
    call();
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception());
  }
}

std::string WithoutWindowWord(std::string name) {
  for (std::size_t at = name.find("Window"); at != std::string::npos; at = name.find("Window", at))
    name.erase(at, 6);
  return name;
}

}  // namespace

// [SECTION] UIWindow

void UIWindow::Describe(Platform::ClassBuilder<UIWindow>& c) {
  c.Name("Lumora.UI.UIWindow")
      .Base<Binding::APropertyBindableBehaviour>()
      .Abstract()
      .Field("_manager", &UIWindow::_manager);
  c.Method("Close", &UIWindow::Close, {"Callable"});
}

void UIWindow::Awake() {
  if (!_manager) Manager();
}

// A failed search is not cached, so a window parented under a manager later still finds it on the
// next call.
UIManager* UIWindow::Manager() {
  if (UIManager* cached = _manager.Get()) return cached;
  for (Platform::Transform* t = &gameObject()->transform(); t != nullptr; t = t->parent()) {
    if (auto* found = t->gameObject()->GetComponent<UIManager>()) {
      _manager = found;
      return found;
    }
  }
  return nullptr;
}

// Compares with the requested window, not the visible one: true as soon as Open returns, before
// the switch has shown anything.
bool UIWindow::IsOpened() {
  UIManager* manager = Manager();
  return manager != nullptr && manager->CurrentWindow() == this;
}

void UIWindow::Close() {
  UIManager* manager = Manager();
  if (manager == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error,
                             fmt::format("[UIWindow] - Close: {} has no window manager", gameObject()->name));
    return;
  }
  // _uid is what ShowWindow stored last, so this closes the entry the window was last shown for,
  // even if it holds others.
  manager->Close({this, _uid}, false);
}

void UIWindow::WindowRebindAll() {
  for (const auto& component : gameObject()->Components()) {
    if (auto* model = dynamic_cast<Binding::APropertyBindableBehaviour*>(component.get()))
      model->MakeBindReadyAndRebindAll();
  }
}

// Tries string, then int; other types fall back to the implementation's type name, so a screen
// with its own data type needs an override to get readable text.
std::string UIWindow::DataText(const std::any& data) const {
  if (!data.has_value()) return {};
  if (const auto* text = std::any_cast<std::string>(&data)) return *text;
  if (const auto* number = std::any_cast<int>(&data)) return std::to_string(*number);
  return data.type().name();
}

std::string UIWindow::ToString() {
  const Platform::ClassInfo* info = Platform::ComponentCatalogue().ClassOf(*this);
  std::string className = info != nullptr ? info->FullName() : "UIWindow";
  // Keeps what follows the last dot: "Lumora.UI.UIWindow" becomes "UIWindow".
  if (auto dot = className.rfind('.'); dot != std::string::npos) className.erase(0, dot + 1);
  std::string text =
      fmt::format("{0}({1}), is opened {2}", gameObject()->name, className, IsOpened() ? "True" : "False");
  if (_historyData.has_value()) text += fmt::format(", data {0}", DataText(_historyData));
  return text;
}

void UIWindow::Show(bool) {
  gameObject()->SetActive(true);
  if (ReadyForBind()) WindowRebindAll();
}

void UIWindow::Hide(bool) {
  gameObject()->SetActive(false);
}

// Uid and data are stored before the hook so that Show can read them. The object is activated
// again afterwards because the hook may throw or skip the base Show, and through the reference
// because the hook may destroy the window.
void UIWindow::ShowWindow(UIWindow& owner, std::int16_t uid, std::any data, bool fromHistory) {
  Platform::ObjectRef<UIWindow> ref(&owner);
  owner._uid = uid;
  owner._historyData = std::move(data);
  Guarded([&] { owner.Show(fromHistory); });
  if (UIWindow* still = ref.Get()) still->gameObject()->SetActive(true);
}

void UIWindow::HideWindow(UIWindow& owner, bool toHistory) {
  Platform::ObjectRef<UIWindow> ref(&owner);
  Guarded([&] { owner.Hide(toHistory); });
  if (UIWindow* still = ref.Get()) still->gameObject()->SetActive(false);
}

void SimpleOpenUIWindow::Describe(Platform::ClassBuilder<SimpleOpenUIWindow>& c) {
  c.Name("Lumora.UI.SimpleOpenUIWindow").Base<UIWindow>();
}

UIManager::WindowHandle SimpleOpenUIWindow::Open(UIManager::EOpenType openType) {
  UIManager* manager = Manager();
  // Throws where Close only logs, since there is no handle to return without a manager.
  if (manager == nullptr)
    throw std::logic_error("SimpleOpenUIWindow::Open: " + gameObject()->name + " has no window manager");
  return manager->Open(*this, {}, openType);
}

// [SECTION] Handles and entries

bool UIManager::WindowHandle::operator==(const WindowHandle& other) const {
  return _window.Get() == other._window.Get() && _uid == other._uid;
}

// Agrees with operator==, where a destroyed window counts as null; a handle's hash therefore
// changes when its window dies. Going through uint32 keeps a negative uid from filling the upper
// half of a 64-bit size_t.
std::size_t UIManager::WindowHandle::Hash() const {
  const UIWindow* window = _window.Get();
  const auto uid = static_cast<std::size_t>(static_cast<std::uint32_t>(_uid));
  if (window == nullptr) return uid;
  return (std::hash<const void*>{}(window)*397u) ^ uid;
}

// Manager and uid are captured by value, so the wait does not depend on the handle staying alive.
// If the window is already destroyed, no manager is found and the condition holds at once.
Platform::Task<void> UIManager::WindowHandle::WaitClose() const {
  if (_uid == 0) return Platform::Task<void>::CompletedTask();
  Platform::ObjectRef<UIManager> manager;
  if (UIWindow* window = _window.Get()) manager = window->Manager();
  const std::int32_t uid = _uid;
  return Platform::WaitUntil([manager, uid] {
    const UIManager* m = manager.Get();
    return m == nullptr || !m->ContainsUid(uid);
  });
}

Platform::Task<void> UIManager::WindowHandle::WaitCloseView() const {
  if (_uid == 0) return Platform::Task<void>::CompletedTask();
  Platform::ObjectRef<UIManager> manager;
  if (UIWindow* window = _window.Get()) manager = window->Manager();
  const std::int32_t uid = _uid;
  const Platform::ObjectRef<UIWindow> self = _window;
  return Platform::WaitUntil([manager, uid, self] {
    const UIManager* m = manager.Get();
    if (m == nullptr || self.Get() == nullptr) return true;
    // Close drops the entry at once, but the view changes only after the hide animation, hence the
    // second test. The uid is compared too, so the same window reopened under a new uid does not
    // prolong the wait.
    return !m->ContainsUid(uid) && !(m->CurrentViewWindow() == self.Get() && m->CurrentViewUid() == uid);
  });
}

std::string UIManager::HistoryItem::ToString(const UIManager& manager) const {
  const UIWindow* window = Window.Get();
  // The window alone is not enough: it may hold several entries, and just the one whose uid sits
  // at the current index is marked.
  const bool current = window != nullptr && manager.CurrentWindow() == window && manager._currentIndex >= 0 &&
                       manager._stackQueue[static_cast<std::size_t>(manager._currentIndex)].Uid == Uid;
  const std::string name = window != nullptr ? WithoutWindowWord(window->gameObject()->name) : "null";
  // At least three digits after the sign, as "-005".
  const std::string uid = fmt::format("{}{:03}", Uid < 0 ? "-" : "", std::abs(std::int32_t{Uid}));
  return fmt::format("{0} {1} {2} data:{3}", uid, current ? " \u2666 " : " \u25cb ", name,
                     window != nullptr ? window->DataText(Data) : std::string());
}

// [SECTION] UIManager

void UIManager::Describe(Platform::ClassBuilder<UIManager>& c) {
  c.Name("Lumora.UI.UIManager")
      .Base<Binding::APropertyBindableBehaviour>()
      .Field("_desktopWindow", &UIManager::_desktopWindow)
      .Field("_preventionLoopOpening", &UIManager::_preventionLoopOpening);
}

UIManager::UIManager() {
  _stackQueue.reserve(32);
}

// Shows the desktop directly, without a switch and without raising WindowSwitch. Both window
// references are set before the hooks run; from then on SetDesktop refuses a replacement.
void UIManager::Awake() {
  _actionTimeline = Utils::ActionTimeline(20);
  _currentIndex = -1;
  UIWindow* desktop = _desktopWindow.Get();
  if (desktop == nullptr) {
    Platform::GameObject* object =
        Platform::GameObject::Create("AutogeneratedDesktop", gameObject()->scene());
    object->transform().SetParent(&gameObject()->transform(), false);
    object->transform().SetAsFirstSibling();
    desktop = object->AddComponent<SimpleOpenUIWindow>();
    desktop->_manager = this;
    _desktopWindow = desktop;
  }
  _currentWindow = desktop;
  _currentViewWindow = desktop;
  UIWindow::ShowWindow(*desktop, 0, {}, false);
  Guarded([&] {
    // Fetched again because the desktop's own Show hook may have destroyed it.
    if (UIWindow* shown = _desktopWindow.Get()) OnShow(*shown);
  });
}

void UIManager::Update() {
  _actionTimeline.Update();
}

void UIManager::OnShow(UIWindow&) {}

void UIManager::SetDesktop(UIWindow& newDesktop) {
  if (_currentWindow || _currentViewWindow) {
    Platform::LogOutput::Log(Platform::LogType::Error,
                             "[Internal] - SetDesktop: Desktop replace is too late. Must be in the very "
                             "beginnings before UIManager Awake get called");
    return;
  }
  _desktopWindow = &newDesktop;
}

bool UIManager::ContainsUid(std::int32_t uid) const {
  for (const HistoryItem& item : _stackQueue)
    if (item.Uid == uid) return true;
  return false;
}

UIWindow* UIManager::PrevWindow() const {
  if (_currentIndex < 0) return nullptr;
  if (_currentIndex == 0) return _desktopWindow.Get();
  return _stackQueue[static_cast<std::size_t>(_currentIndex - 1)].Window.Get();
}

// Starts from 10, so the first uid is 11. 32767 + 1 narrows to -32768; the next step, -32767, is
// lifted to 10. Zero is never produced and stays the desktop's. The loop ends because at most
// MaxHistory uids are in use.
std::int16_t UIManager::NextUid() {
  // Uids of live entries are skipped, so a handle never names two entries after the counter wraps.
  do {
    _uidCounter = static_cast<std::int16_t>(std::max<std::int32_t>(10, std::int32_t{_uidCounter} + 1));
  } while (ContainsUid(_uidCounter));
  return _uidCounter;
}

// Leaves _currentIndex alone; callers must correct it when they remove at or below it.
void UIManager::RemoveAt(std::size_t index) {
  _stackQueue.erase(_stackQueue.begin() + static_cast<std::ptrdiff_t>(index));
}

// All checks come before the first change, so a refused open leaves the history and the uid
// counter as they were. From the desktop, whatever type is passed acts as Open, because there is
// no current entry to replace or to schedule behind.
UIManager::WindowHandle UIManager::Open(UIWindow& uiWindow, std::any data, EOpenType openType) {
  const bool onDesktop = IsOnDesktop();
  if (!onDesktop && static_cast<std::uint8_t>(openType) > 3)
    throw std::out_of_range("openType: not an open type");
  if (onDesktop) openType = EOpenType::Open;
  // Going back and forth between two windows must not grow the history. With [A, B] and B current,
  // opening A removes the lower A and yields [B, A]. The rule applies to the scheduling types as
  // well.
  const bool loopPrevented =
      _preventionLoopOpening && _currentIndex >= 1 &&
      _stackQueue[static_cast<std::size_t>(_currentIndex - 1)].Window.Get() == &uiWindow;
  // Replace overwrites an entry, and loop prevention removes one first, so both are allowed at the
  // cap.
  const bool grows = openType != EOpenType::Replace && !loopPrevented;
  if (grows && _stackQueue.size() >= MaxHistory)
    throw std::logic_error("UIManager::Open: the history holds " + std::to_string(MaxHistory) +
                           " windows already");
  const std::int16_t uid = NextUid();
  if (loopPrevented) {
    RemoveAt(static_cast<std::size_t>(_currentIndex - 1));
    --_currentIndex;
  }
  HistoryItem item{&uiWindow, std::move(data), uid, false};
  switch (openType) {
    case EOpenType::Open:
      ++_currentIndex;
      // Goes right above the old current entry and below the scheduled ones: [B, S] with B current
      // becomes [B, C, S] with C current.
      _stackQueue.insert(_stackQueue.begin() + _currentIndex, std::move(item));
      _currentWindow = &uiWindow;
      SwitchWindowsViews(false);
      break;
    case EOpenType::Replace:
      _stackQueue[static_cast<std::size_t>(_currentIndex)] = std::move(item);
      _currentWindow = &uiWindow;
      SwitchWindowsViews(false);
      break;
    case EOpenType::Schedule:
      _stackQueue.push_back(std::move(item));
      break;
    case EOpenType::ScheduleFirst:
      _stackQueue.insert(_stackQueue.begin() + _currentIndex + 1, std::move(item));
      break;
  }
  return {&uiWindow, uid};
}

// Needs a current entry. With [B, C, S] and C current, the queue keeps index 1, where S has slid
// in; without it the index drops to 0, B. At index 0 nothing lies below, so the scheduled entry is
// taken either way. The index thus reaches -1 only when the history is empty.
void UIManager::CloseCurrent(bool useQueue) {
  const bool toNext = useQueue || _currentIndex == 0;
  RemoveAt(static_cast<std::size_t>(_currentIndex));
  if (toNext) {
    while (_currentIndex >= 0 && static_cast<std::size_t>(_currentIndex) >= _stackQueue.size())
      --_currentIndex;
  } else {
    --_currentIndex;
  }
  _currentWindow =
      _currentIndex >= 0 ? _stackQueue[static_cast<std::size_t>(_currentIndex)].Window : _desktopWindow;
}

// Just the current entry's removal asks for a switch. A handle that matches no entry changes
// nothing and is returned as it came; on the desktop the result is the desktop handle, whatever
// was passed.
UIManager::WindowHandle UIManager::Close(const WindowHandle& handle, bool useQueue) {
  if (_currentIndex < 0) return DesktopHandle();
  if (handle == _stackQueue[static_cast<std::size_t>(_currentIndex)].Handle()) {
    CloseCurrent(useQueue);
    SwitchWindowsViews(true);
    return handle;
  }
  for (std::size_t i = 0; i < _stackQueue.size(); ++i) {
    if (_stackQueue[i].Handle() == handle) {
      RemoveAt(i);
      // An entry removed below the current one shifts it down by one; a scheduled one above leaves
      // the index as it is.
      if (static_cast<int>(i) < _currentIndex) --_currentIndex;
      break;
    }
  }
  return handle;
}

UIManager::WindowHandle UIManager::Back() {
  if (_currentIndex < 0) return DesktopHandle();
  return Close(_stackQueue[static_cast<std::size_t>(_currentIndex)].Handle(), false);
}

void UIManager::CloseAll() {
  if (_stackQueue.empty()) return;
  _stackQueue.clear();
  _currentIndex = -1;
  _currentWindow = _desktopWindow;
  SwitchWindowsViews(true);
}

// A running switch that has not chosen its window yet will pick up the new state by itself. Once
// it has chosen, one follow-up is queued; it keeps the close flag of the first request behind it,
// and later requests add nothing.
void UIManager::SwitchWindowsViews(bool closeWindow) {
  if (!_switchRunning) {
    _switchRunning = true;
    _switchWindowsTask = SwitchWindowsAsync(closeWindow);
  } else if (_switchHalfwayDone && !_switchQueued) {
    _switchQueued = true;
    _queuedClose = closeWindow;
  }
  // Otherwise the pending switch (or the one queued behind it) shows whatever is current by then.
}

Platform::Task<void> UIManager::WaitRealSeconds(float seconds) {
  // Non-finite and negative durations count as none; whole milliseconds, saturating.
  if (!std::isfinite(seconds) || seconds <= 0.0f) co_return;
  // 0.25 s gives 250 ms, while 0.0004 s floors to 0 and returns without a delay. The minimum is
  // taken before flooring, so huge values stop at 2147483647 ms.
  const double ms = std::floor(std::min(static_cast<double>(seconds) * 1000.0, 2147483647.0));
  if (ms <= 0.0) co_return;
  co_await Platform::Delay(ms / 1000.0, Platform::EDelayType::Realtime);
}

// The manager may be destroyed during any co_await, so self is tested after each one before a
// member is touched. The first wait lets requests made in the same frame settle; a queued
// follow-up loops round without it.
Platform::Task<void> UIManager::SwitchWindowsAsync(bool closeWindow) {
  const Platform::ObjectRef<UIManager> self(this);
  co_await Platform::NextFrame();
  while (true) {
    if (!self) co_return;  // a destroyed manager ends its switch
    _switchHalfwayDone = false;
    float hideFor = 0.0f;
    if (UIWindow* view = _currentViewWindow.Get()) {
      UIWindow::HideWindow(*view, !closeWindow);
      Guarded([&] { hideFor = view->AnimateHide(); });
    }
    co_await WaitRealSeconds(hideFor);
    if (!self) co_return;
    // Set before the window is chosen, so a request made from here on, even by a show hook, is
    // queued instead of being lost.
    _switchHalfwayDone = true;
    // A destroyed window's entry goes as if closed, and the next entry is chosen.
    while (_currentIndex >= 0 && !_stackQueue[static_cast<std::size_t>(_currentIndex)].Window)
      CloseCurrent(false);
    UIWindow* view = nullptr;
    std::any data;
    std::int16_t uid = 0;
    bool fromHistory = true;
    if (_currentIndex < 0) {
      view = _desktopWindow.Get();
    } else {
      HistoryItem& item = _stackQueue[static_cast<std::size_t>(_currentIndex)];
      view = item.Window.Get();
      // Copied, because the hooks below may open or close windows and so move or erase the entry
      // that item refers to.
      data = item.Data;
      uid = item.Uid;
      fromHistory = item.WasShowed;
      item.WasShowed = true;
    }
    // Published before ShowWindow, so the hooks and WindowSwitch listeners already see the new
    // view, uid and data.
    _currentViewWindow = view;
    _currentViewUid = uid;
    _currentWindowHistoryData = data;
    float showFor = 0.0f;
    if (view != nullptr) {
      const Platform::ObjectRef<UIWindow> shown(view);
      UIWindow::ShowWindow(*view, uid, std::move(data), fromHistory);
      if (shown) WindowSwitch.Invoke(view);
      Guarded([&] {
        // Each step checks the reference again, since the one before may have destroyed the
        // window.
        if (shown) OnShow(*view);
      });
      Guarded([&] {
        if (shown) showFor = view->AnimateShow();
      });
    }
    co_await WaitRealSeconds(showFor);
    if (!self) co_return;
    _switchHalfwayDone = false;
    if (!_switchQueued) break;
    _switchQueued = false;
    closeWindow = _queuedClose;
  }
  _switchRunning = false;
}

}  // namespace Lumora::UI
