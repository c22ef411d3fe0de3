// Collider, raw-image and drag/drop forwarding components; see forwarding_binders.h. Main thread only.
#include "uikit/binders/forwarding_binders.h"

#include "platform/image_decode.h"
#include "platform/log_output.h"

namespace Lumora::Binding {

void ColliderBooleanBinder::Describe(Platform::ClassBuilder<ColliderBooleanBinder>& c) {
  c.Name("Lumora.Binding.ColliderBooleanBinder")
      .Base<ABinder>()
      .Field("_true", &ColliderBooleanBinder::_true)
      .Field("_false", &ColliderBooleanBinder::_false);
}
void ColliderBooleanBinder::Awake() {
  Init(_getter);
}
// Reads the getter once, so both colliders follow the same value in opposite ways. Either field
// may be empty.
void ColliderBooleanBinder::Bind(bool) {
  const bool v = _getter();
  if (Platform::Collider* c = _true.Get()) c->enabled = v;
  if (Platform::Collider* c = _false.Get()) c->enabled = !v;
}

void BoxColliderBinder::Describe(Platform::ClassBuilder<BoxColliderBinder>& c) {
  c.Name("Lumora.Binding.BoxColliderBinder")
      .Base<ABinder>()
      .Field("_collider", &BoxColliderBinder::_collider);
}
void BoxColliderBinder::Awake() {
  Init(_getter);
}
// The collider is mandatory here: if none is found the bind fails, whereas ColliderBooleanBinder
// skips an empty field.
void BoxColliderBinder::Bind(bool) {
  Require(_collider).enabled = _getter();
}

void RawImageBinder::Describe(Platform::ClassBuilder<RawImageBinder>& c) {
  c.Name("Lumora.Binding.RawImageBinder").Base<ABinder>().Field("_texture", &RawImageBinder::_texture);
}
void RawImageBinder::Awake() {
  Init(_getter);
}
// A null or destroyed texture leaves the previous picture in place, and the widget is then not
// even required.
void RawImageBinder::Bind(bool) {
  Platform::Texture2D* texture = _getter();
  if (Platform::IsAlive(texture)) Require(_texture).texture = texture;
}

// [SECTION] Web image

namespace {
// Keeps query strings and fragments out of the log: "a.png?w=64" becomes "a.png". With neither
// mark present the search returns npos and the whole text is kept.
std::string WithoutQuery(const std::string& address) {
  return address.substr(0, address.find_first_of("?#"));
}
}  // namespace

void URLToImageBinder::Describe(Platform::ClassBuilder<URLToImageBinder>& c) {
  c.Name("Lumora.Binding.URLToImageBinder").Base<ABinder>().Field("_sprite", &URLToImageBinder::_sprite);
}
void URLToImageBinder::Awake() {
  TakeOwn(_sprite, *this);
  Init(_getter);
}
void URLToImageBinder::OnDestroy() {
  if (_request) _request->Abort();
  _request.reset();
  ABinder::OnDestroy();
}
// An empty address keeps the current picture. Otherwise the image turns grey until Completed sets
// it back to white, so a failed download leaves it grey.
void URLToImageBinder::Bind(bool) {
  const std::string address = _getter();
  if (address.empty()) return;
  Require(_sprite).color = {0.5f, 0.5f, 0.5f, 1.0f};
  FetchTexture(address);
}
void URLToImageBinder::FetchTexture(const std::string& address) {
  if (_request && _request->Url() == address) return;  // already on its way
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  if (address.rfind("https://", 0) != 0) {
    Platform::LogOutput::Log(Platform::LogType::Error,
                             "[URLToImageBinder] - refused, not https: " + WithoutQuery(address), this);
    return;
  }
  if (_request) _request->Abort();  // superseded
  auto request = Platform::WebRequest::Get(address);
  // The callback may run after the binder is destroyed, so it holds a reference that can be
  // checked and not a plain this.
  const Platform::ObjectRef<URLToImageBinder> self(this);
  request->SetCompleted([self](Platform::WebRequest& done) {
    if (URLToImageBinder* binder = self.Get()) binder->Completed(done);
  });
  // Stored before Send, because Completed ignores any request that is not the stored one.
  _request = request;
  request->Send();
}
void URLToImageBinder::Completed(Platform::WebRequest& request) {
  // Compares identity, not address, so a late answer from an aborted request cannot replace the
  // newer picture.
  if (_request.get() != &request) return;  // a superseded request
  _request.reset();
  const std::string address = WithoutQuery(request.Url());
  // A body over the limit is treated like a failed download and never reaches the decoder.
  if (!request.IsSuccess() || request.DownloadedBytes() > MaxBodyBytes) {
    Platform::LogOutput::Log(Platform::LogType::Error, "[URLToImageBinder] - download failed: " + address,
                             this);
    return;
  }
  std::string error;
  std::unique_ptr<Platform::Texture2D> texture = Platform::DecodeImage(request.Text(), {}, &error);
  if (!texture) {
    Platform::LogOutput::Log(Platform::LogType::Error, "[URLToImageBinder] - " + error + ": " + address,
                             this);
    return;
  }
  // The image may have gone away while the download ran.
  Platform::Image* image = _sprite.Get();
  if (image == nullptr) return;
  auto sprite = std::make_shared<Platform::Sprite>();
  // The size has to be read before the texture is moved into the sprite on the next line.
  sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  sprite->texture = std::move(texture);
  // The image gets a raw pointer below, so this member is what keeps the sprite alive while it is
  // shown.
  _shown = std::move(sprite);
  image->color = Platform::Color::White();
  image->sprite = _shown.get();
}

namespace {
template <class I>
I* ReceiverOf(const Platform::ObjectRef<Platform::Component>& receiver,
              Platform::ObjectRef<Platform::Component>& cached, I*& iface, bool& warned,
              const Platform::Component& self) {
  if (cached.Get() != nullptr && iface != nullptr) return iface;
  Platform::Component* component = receiver.Get();
  iface = dynamic_cast<I*>(component);
  cached = iface != nullptr ? component : nullptr;
  if (iface == nullptr && !warned) {
    // Never reset, so each redirector reports the problem once and not on every event.
    warned = true;
    Platform::LogOutput::Log(
        Platform::LogType::Error,
        "[EventsRedirector] - " + self.name() + ": the receiver does not take these events", &self);
  }
  return iface;
}
}  // namespace

void DragEventsRedirector::Describe(Platform::ClassBuilder<DragEventsRedirector>& c) {
  c.Name("Lumora.Binding.DragEventsRedirector").Field("_receiver", &DragEventsRedirector::_receiver);
}
// Looks the receiver up early, so a wrong one is reported on waking and not first during a drag.
void DragEventsRedirector::Awake() {
  Receiver();
}
IDragEventsReceiver* DragEventsRedirector::Receiver() {
  return ReceiverOf(_receiver, _iReceiverObject, _iReceiver, _warned, *this);
}
// Passes itself along, so one receiver can serve many cells and still know which one was used.
void DragEventsRedirector::OnBeginDrag(Platform::PointerEventData& eventData) {
  if (auto* r = Receiver()) r->OnBeginDrag(*this, eventData);
}
void DragEventsRedirector::OnDrag(Platform::PointerEventData& eventData) {
  if (auto* r = Receiver()) r->OnDrag(*this, eventData);
}
void DragEventsRedirector::OnEndDrag(Platform::PointerEventData& eventData) {
  if (auto* r = Receiver()) r->OnEndDrag(*this, eventData);
}

void DropEventsRedirector::Describe(Platform::ClassBuilder<DropEventsRedirector>& c) {
  c.Name("Lumora.Binding.DropEventsRedirector").Field("_receiver", &DropEventsRedirector::_receiver);
}
void DropEventsRedirector::Awake() {
  Receiver();
}
IDropEventsReceiver* DropEventsRedirector::Receiver() {
  return ReceiverOf(_receiver, _iReceiverObject, _iReceiver, _warned, *this);
}
void DropEventsRedirector::OnDrop(Platform::PointerEventData& eventData) {
  if (auto* r = Receiver()) r->OnDrop(*this, eventData);
}
void DropEventsRedirector::OnPointerEnter(Platform::PointerEventData& eventData) {
  // Without a drag this is plain hovering, which receivers are not told about; OnPointerExit
  // applies the same test.
  if (!eventData.dragging || eventData.pointerDrag == nullptr) return;
  if (auto* r = Receiver()) r->OnDragEnter(*this, eventData);
}
void DropEventsRedirector::OnPointerExit(Platform::PointerEventData& eventData) {
  if (!eventData.dragging || eventData.pointerDrag == nullptr) return;
  if (auto* r = Receiver()) r->OnDragExit(*this, eventData);
}

}  // namespace Lumora::Binding
