// Collider and raw-image binders, and the forwarders of drag and drop events to one receiver that
// serves many cells (the forwarder itself names the cell). Main thread only.
#pragma once

#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "platform/web_request.h"
#include "uikit/binders/object_binders.h"

namespace Lumora::Binding {

class ColliderBooleanBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Collider> _true;
  Platform::ObjectRef<Platform::Collider> _false;
  static void Describe(Platform::ClassBuilder<ColliderBooleanBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

// No fallback widget: a missing collider fails each bind (logged).
class BoxColliderBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::BoxCollider> _collider;
  static void Describe(Platform::ClassBuilder<BoxColliderBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

// Sets the texture only when the value is a live object; otherwise the texture stays.
class RawImageBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::RawImage> _texture;
  static void Describe(Platform::ClassBuilder<RawImageBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<Platform::Texture2D*> _getter;
};

// Shows an image downloaded from the bound https address. One request per binder: a new address
// supersedes the one in flight, the same address in flight starts nothing. A failed request or bad
// bytes keep the image as it was and log the address without its query.
class URLToImageBinder : public ABinder {
 public:
  static constexpr std::size_t MaxBodyBytes = 4u * 1024u * 1024u;  // 4 MiB: well above a profile picture
  Platform::ObjectRef<Platform::Image> _sprite;                    // own when not set
  static void Describe(Platform::ClassBuilder<URLToImageBinder>& c);
  bool IsLoading() const { return _request != nullptr; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Bind(bool init) override;

 private:
  void FetchTexture(const std::string& address);
  void Completed(Platform::WebRequest& request);
  Getter<std::string> _getter;
  std::shared_ptr<Platform::WebRequest> _request;  // the one in flight
  std::shared_ptr<Platform::Sprite> _shown;        // keeps the downloaded picture alive
};

class DragEventsRedirector;
class DropEventsRedirector;

class IDragEventsReceiver {
 public:
  virtual ~IDragEventsReceiver() = default;
  virtual void OnBeginDrag(DragEventsRedirector& item, Platform::PointerEventData& eventData) = 0;
  virtual void OnDrag(DragEventsRedirector& item, Platform::PointerEventData& eventData) = 0;
  virtual void OnEndDrag(DragEventsRedirector& item, Platform::PointerEventData& eventData) = 0;
};

class IDropEventsReceiver {
 public:
  virtual ~IDropEventsReceiver() = default;
  virtual void OnDrop(DropEventsRedirector& item, Platform::PointerEventData& data) = 0;
  virtual void OnDragEnter(DropEventsRedirector& item, Platform::PointerEventData& data) = 0;
  virtual void OnDragExit(DropEventsRedirector& item, Platform::PointerEventData& data) = 0;
};

// A receiver that does not implement the interface: each forwarded event is logged once per forwarder.
class DragEventsRedirector : public Platform::MonoBehaviour,
                             public Platform::IBeginDragHandler,
                             public Platform::IDragHandler,
                             public Platform::IEndDragHandler {
 public:
  Platform::ObjectRef<Platform::Component> _receiver;
  static void Describe(Platform::ClassBuilder<DragEventsRedirector>& c);
  void OnBeginDrag(Platform::PointerEventData& eventData) override;
  void OnDrag(Platform::PointerEventData& eventData) override;
  void OnEndDrag(Platform::PointerEventData& eventData) override;

 protected:
  void Awake() override;

 private:
  IDragEventsReceiver* Receiver();
  Platform::ObjectRef<Platform::Component> _iReceiverObject;
  IDragEventsReceiver* _iReceiver = nullptr;
  bool _warned = false;
};

// Enter and exit are forwarded only while a drag is in progress; plain hovering is not.
class DropEventsRedirector : public Platform::MonoBehaviour,
                             public Platform::IDropHandler,
                             public Platform::IPointerEnterHandler,
                             public Platform::IPointerExitHandler {
 public:
  Platform::ObjectRef<Platform::Component> _receiver;
  static void Describe(Platform::ClassBuilder<DropEventsRedirector>& c);
  void OnDrop(Platform::PointerEventData& eventData) override;
  void OnPointerEnter(Platform::PointerEventData& eventData) override;
  void OnPointerExit(Platform::PointerEventData& eventData) override;

 protected:
  void Awake() override;

 private:
  IDropEventsReceiver* Receiver();
  Platform::ObjectRef<Platform::Component> _iReceiverObject;
  IDropEventsReceiver* _iReceiver = nullptr;
  bool _warned = false;
};

}  // namespace Lumora::Binding
