// Window manager: every screen is a UIWindow shown by one UIManager on its object or an ancestor. The
// manager keeps a history of opened windows (entries up to the current index are stacked, those above
// it are scheduled) and changes the shown window asynchronously, one frame or more after the open or
// close that asked, so a window may finish its hide animation before the next one shows. With no entry
// current the desktop window shows. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/action_timeline.h"
#include "platform/task.h"
#include "platform/ui_event.h"
#include "uikit/binding/binder.h"

namespace Lumora::UI {

class UIManager;

class UIWindow : public Binding::APropertyBindableBehaviour {
 public:
  // The nearest manager on this object or its ancestors (inactive ones included), cached.
  UIManager* Manager();
  std::int16_t Uid() const { return _uid; }
  const std::any& HistoryData() const { return _historyData; }
  bool IsOpened();
  void Close();  // logs when the window has no manager
  // MakeBindReadyAndRebindAll on every view model of this object (not its children).
  void WindowRebindAll();
  virtual std::string ToString();
  // The text form of history data ("" for none); screens with their own data types override it.
  virtual std::string DataText(const std::any& data) const;

  // Hooks the manager calls through ShowWindow / HideWindow; each runs guarded.
  virtual void Show(bool fromHistory);
  virtual void Hide(bool toHistory);
  // Seconds of the hide and show animations (real time); 0 in the base.
  virtual float AnimateHide() { return 0.0f; }
  virtual float AnimateShow() { return 0.0f; }

  // What the manager calls: store uid and data, run the hook, then (de)activate the object all the same.
  static void ShowWindow(UIWindow& owner, std::int16_t uid, std::any data, bool fromHistory);
  static void HideWindow(UIWindow& owner, bool toHistory);

  Platform::ObjectRef<UIManager> _manager;
  std::int16_t _uid = 0;
  std::any _historyData;

  static void Describe(Platform::ClassBuilder<UIWindow>& c);

 protected:
  void Awake() override;
};

class UIManager : public Binding::APropertyBindableBehaviour {
 public:
  enum class EOpenType : std::uint8_t { Open = 0, Replace = 1, Schedule = 2, ScheduleFirst = 3 };

  // An opened window and its entry's uid (sign-extended); the desktop's uid is 0.
  struct WindowHandle {
    Platform::ObjectRef<UIWindow> _window;
    std::int32_t _uid = 0;
    bool operator==(const WindowHandle& other) const;
    std::size_t Hash() const;
    UIWindow* Window() const { return _window.Get(); }
    // Complete once no entry holds the uid (at once for uid 0 or without a live manager).
    Platform::Task<void> WaitClose() const;
    // Also waits until the manager's shown window is no longer this window with this uid.
    Platform::Task<void> WaitCloseView() const;
  };

  struct HistoryItem {
    Platform::ObjectRef<UIWindow> Window;
    std::any Data;
    std::int16_t Uid = 0;
    bool WasShowed = false;
    WindowHandle Handle() const { return {Window, Uid}; }
    std::string ToString(const UIManager& manager) const;
  };

  // The most entries the 8-bit current index addresses; opens past it are refused.
  static constexpr std::size_t MaxHistory = 128;

  UIManager();

  WindowHandle Open(UIWindow& uiWindow, std::any data = {}, EOpenType openType = EOpenType::Open);
  WindowHandle Close(const WindowHandle& handle, bool useQueue = false);
  WindowHandle Back();
  void CloseAll();
  // Only before the manager wakes; later it logs and changes nothing.
  void SetDesktop(UIWindow& newDesktop);
  bool ContainsUid(std::int32_t uid) const;
  // Called after every window the manager shows, the desktop at wake-up included.
  virtual void OnShow(UIWindow& window);

  Platform::UIEvent<UIWindow*> WindowSwitch;

  bool IsOnDesktop() const { return _currentWindow.Get() == _desktopWindow.Get(); }
  bool HasOpenedUI() const { return _currentIndex >= 0; }
  int CountOpened() const { return _currentIndex + 1; }
  int CountAll() const { return static_cast<int>(_stackQueue.size()); }
  WindowHandle DesktopHandle() const { return {_desktopWindow, 0}; }
  UIWindow* DesktopWindow() const { return _desktopWindow.Get(); }
  UIWindow* CurrentWindow() const { return _currentWindow.Get(); }
  UIWindow* CurrentViewWindow() const { return _currentViewWindow.Get(); }
  std::int16_t CurrentViewUid() const { return _currentViewUid; }
  const std::any& CurrentWindowHistoryData() const { return _currentWindowHistoryData; }
  UIWindow* PrevWindow() const;
  Utils::ActionTimeline& ActionTimeline() { return _actionTimeline; }
  const std::vector<HistoryItem>& History() const { return _stackQueue; }
  int CurrentIndex() const { return _currentIndex; }
  bool IsSwitching() const { return _switchRunning; }

  Platform::ObjectRef<UIWindow> _desktopWindow;
  bool _preventionLoopOpening = true;

  static void Describe(Platform::ClassBuilder<UIManager>& c);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void SwitchWindowsViews(bool closeWindow);
  Platform::Task<void> SwitchWindowsAsync(bool closeWindow);
  std::int16_t NextUid();
  void RemoveAt(std::size_t index);
  void CloseCurrent(bool useQueue);
  static Platform::Task<void> WaitRealSeconds(float seconds);

  std::vector<HistoryItem> _stackQueue;
  std::int8_t _currentIndex = -1;
  std::int16_t _uidCounter = 10;
  Utils::ActionTimeline _actionTimeline;
  Platform::ObjectRef<UIWindow> _currentWindow;
  Platform::ObjectRef<UIWindow> _currentViewWindow;
  std::int16_t _currentViewUid = 0;
  std::any _currentWindowHistoryData;
  Platform::Task<void> _switchWindowsTask;
  bool _switchHalfwayDone = true;
  bool _switchRunning = false;
  bool _switchQueued = false;  // one switch waits behind the running one; later requests merge into it
  bool _queuedClose = false;
};

// A window that opens itself; the generated desktop is one.
class SimpleOpenUIWindow : public UIWindow {
 public:
  UIManager::WindowHandle Open(UIManager::EOpenType openType = UIManager::EOpenType::Open);
  static void Describe(Platform::ClassBuilder<SimpleOpenUIWindow>& c);
};

}  // namespace Lumora::UI
