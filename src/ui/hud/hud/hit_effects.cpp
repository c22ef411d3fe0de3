// Hit effects of the battle screen; see hit_effects.h. Main thread only.
#include "ui/hud/hud/hit_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "framework/random_manager.h"
#include "platform/clock.h"
#include "platform/tween.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::UI {
namespace {

// Ages, lifetimes and the pulse in this file are measured on this real-time clock, in seconds. The
// frame steps of the animated splats wait in game time instead.
double Now() {
  return Platform::Clock::Default().RealtimeSinceStartup();
}

// Scales a random fraction into the range: for -50 to 50, a draw of 0.25 gives -25.
float Uniform(float min, float max) {
  return min + (max - min) * Lumora::Utils::RandomManager::NextFloat();
}

float Clamp01(double v) {
  return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

}  // namespace

// [SECTION] FloatingDamage

float FloatingDamage::LifetimeSeconds() const {
  // A NaN lifetime would make the age test in LateUpdate false forever and the labels would never
  // be removed, so NaN, infinity and negative values fall back to the default. Zero is accepted.
  return std::isfinite(Lifetime) && Lifetime >= 0.0f ? Lifetime : DefaultLifetime;
}

void FloatingDamage::OnDestroy() {
  // Both handlers capture this, so they are detached before the object goes.
  _spawnSub.Reset();
  _hitSub.Reset();
  MonoBehaviour::OnDestroy();
}

void FloatingDamage::Awake() {
  MonoBehaviour::Awake();
  _hud = gameObject()->GetComponentInParent<Hud>();
  // Without a Hud among the parents nothing is subscribed, and the component stays idle.
  if (Hud* hud = _hud.Get()) {
    _spawnSub = {hud->MyMobSpawned,
                 [this](Platform::Entity player, Platform::Entity pawn) { OnSpawn(player, pawn); }};
    _hitSub = {hud->MobHitted, [this](Platform::Entity victim, Platform::Entity attacker,
                                      Battle::Entities::HitComponent hit) { OnHit(victim, attacker, hit); }};
  }
}

void FloatingDamage::OnSpawn(Platform::Entity player, Platform::Entity) {
  // The player is stored before the camera lookup, so hits are recognised even when no camera is
  // found.
  _myPlayer = player;
  const Hud* hud = _hud.Get();
  // Each link from the Hud to the camera may be missing, so each is checked. If one is, _camera
  // keeps the value it had.
  const PlayerUI* ui = hud != nullptr ? hud->GetPlayerUI() : nullptr;
  const Spectator::PlayerController* controller = ui != nullptr ? ui->Controller() : nullptr;
  const Spectator::CameraController* camera = controller != nullptr ? controller->GameCamera() : nullptr;
  if (camera != nullptr) _camera = camera->Camera();
}

void FloatingDamage::OnHit(Platform::Entity, Platform::Entity attacker,
                           const Battle::Entities::HitComponent& hit) {
  // Only hits dealt by the local player get a number. A null attacker is refused first, so a hit
  // without one is never compared with _myPlayer.
  if (attacker.IsNull() || attacker != _myPlayer) return;
  const Platform::TextLabel* labelTemplate = FloatingTemplate.Get();
  if (labelTemplate == nullptr) return;
  Platform::GameObject* copy =
      Platform::Instantiate(*labelTemplate->gameObject(), &gameObject()->transform());
  copy->SetActive(true);
  auto* label = copy->GetComponent<Platform::TextLabel>();
  label->SetText(std::to_string(hit.Damage));
  // A head hit is tested first, so one that also pierced cover gets the critical look. Other hits
  // keep the colour and scale of the template.
  if (hit.BodyParts == Battle::Shooting::BodyParts::Head) {
    label->color = CriticalColor;
    copy->transform().localScale *= CriticalScale;
  } else if (hit.Bullet == Battle::Shooting::EBullet::CoverPiercedBullet) {
    label->color = PerksColor;
    copy->transform().localScale *= PerksScale;
  }
  // The tween can outlast the label, which LateUpdate may destroy, so the callback holds a
  // reference it can test and not the raw pointer.
  const Platform::ObjectRef<Platform::TextLabel> ref(label);
  Platform::Tweens::Options fade;
  fade.duration = LifetimeSeconds();
  // Started after the colour is chosen, so the fade begins at that colour's own alpha and reaches
  // 0 over the label's lifetime.
  Platform::Tweens::Main().Float(*label, label->color.a, 0.0f, fade, [ref](float a) {
    if (Platform::TextLabel* l = ref.Get()) l->color.a = a;
  });
  // The direction is drawn once per hit: 60 with a deviation of 15 gives 45 to 75 degrees. It is
  // stored in radians, as cos and sin need it.
  const float degrees = Uniform(Angle - AngleDeviation, Angle + AngleDeviation);
  _hits.push_back({hit.Point, Now(), degrees * 0.017453292f, ref, Offset});
}

void FloatingDamage::LateUpdate() {
  MonoBehaviour::LateUpdate();
  const double now = Now();
  const float lifetime = LifetimeSeconds();
  auto* panel = gameObject()->GetComponent<Platform::RectTransform>();
  const Platform::Camera* camera = _camera.Get();
  // The index moves on only for records that are kept. After an erase the next record sits at the
  // same index and must not be skipped.
  for (std::size_t i = 0; i < _hits.size();) {
    HitRecord& r = _hits[i];
    const auto t = static_cast<float>(now - r.Time);
    Platform::TextLabel* label = r.Float.Get();
    // A record also ends when its label was destroyed elsewhere; in that case there is nothing
    // left to destroy here.
    if (t > lifetime || label == nullptr) {
      if (label != nullptr) Platform::Destroy(label->gameObject());
      _hits.erase(_hits.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Without a camera the labels are not moved, but they still expire above.
    if (camera != nullptr) {
      // The hit point is projected again each frame, so the number stays with its place in the
      // world while the camera moves.
      const glm::vec3 screen = camera->WorldToScreenPoint(r.HitPoint);
      // The flight is added in screen space as a throw under gravity. Straight up at velocity 100
      // with G 200, after 0.5 s the number is 50 - 25 = 25 above the hit point.
      const glm::vec2 flown{screen.x + t * StartVelocity * std::cos(r.Angle),
                            screen.y + t * StartVelocity * std::sin(r.Angle) - G * t * t / 2.0f};
      // Starts as the screen position, which is what remains in use when this object has no
      // RectTransform.
      glm::vec2 local = flown;
      if (panel != nullptr)
        Platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*panel, flown, camera, local);
      // Added after the conversion, so the offset is in the panel's units and does not turn with
      // the flight angle.
      local += r.Offset;
      if (auto* rect = label->gameObject()->GetComponent<Platform::RectTransform>()) {
        rect->anchoredPosition = local;
      } else {
        label->gameObject()->transform().localPosition = {local.x, local.y, 0.0f};
      }
    }
    ++i;
  }
}

void FloatingDamage::Describe(Platform::ClassBuilder<FloatingDamage>& c) {
  c.Name("Korvane.View.UI.FloatingDamage")
      .Field("FloatingTemplate", &FloatingDamage::FloatingTemplate)
      .Field("Lifetime", &FloatingDamage::Lifetime)
      .Field("Angle", &FloatingDamage::Angle)
      .Field("AngleDeviation", &FloatingDamage::AngleDeviation)
      .Field("StartVelocity", &FloatingDamage::StartVelocity)
      .Field("G", &FloatingDamage::G)
      .Field("Offset", &FloatingDamage::Offset)
      .Field("DefaultColor", &FloatingDamage::DefaultColor)
      .Field("PerksColor", &FloatingDamage::PerksColor)
      .Field("PerksScale", &FloatingDamage::PerksScale)
      .Field("CriticalScale", &FloatingDamage::CriticalScale)
      .Field("CriticalColor", &FloatingDamage::CriticalColor);
}

// [SECTION] BloodSplatAnimator

bool BloodSplatAnimator::IsActive() const {
  // Looks at the whole hierarchy, so a piece under a hidden parent also counts as free for reuse
  // in GetBloodAnimator.
  return gameObject()->activeInHierarchy();
}

void BloodSplatAnimator::Awake() {
  MonoBehaviour::Awake();
  _img = gameObject()->GetComponent<Platform::Image>();
  // The image's colour is remembered before Init touches it, since Init and Update both change the
  // alpha.
  if (const Platform::Image* img = _img.Get()) _defaultColor = img->color;
  Init();
}

// Links the piece to the panel whose lifetime it follows; an unlinked piece uses the default
// lifetime.
void BloodSplatAnimator::Init(BloodSplatters& parent) {
  _parent = &parent;
}

// Brings a used piece back to a fresh state: visible, opaque, unrotated, unmirrored and with its
// lifetime restarted. Animate and Show both begin with it.
void BloodSplatAnimator::Init() {
  gameObject()->SetActive(true);
  if (Platform::Image* img = _img.Get()) {
    img->color = _defaultColor;
    img->color.a = 1.0f;
  }
  Platform::Transform& t = gameObject()->transform();
  t.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  t.localScale = glm::vec3(1.0f);
  _startTime = Now();
  // Stops a frame sequence still running from the last use. The source is then replaced, because a
  // cancelled one would end the next sequence at its first wait.
  _cancel.Cancel();
  _cancel = Platform::CancellationTokenSource();
}

void BloodSplatAnimator::Animate(const std::vector<Lumora::Binding::SpriteHandle>& frames) {
  Init();
  // Shifting the draw by 0.5 mirrors about half of the splats. It has to follow Init, which sets
  // the scale back to 1.
  const float side = Lumora::Utils::RandomManager::NextFloat() - 0.5f;
  gameObject()->transform().localScale.x = side < 0.0f ? -1.0f : 1.0f;
  _frames = PlayFrames(frames);
}

// The frames are taken by value, so the coroutine has its own list across its waits. An empty list
// leaves the image as it is.
Platform::Task<void> BloodSplatAnimator::PlayFrames(std::vector<Lumora::Binding::SpriteHandle> frames) {
  const Platform::ObjectRef<BloodSplatAnimator> self(this);
  const Platform::CancellationToken token = _cancel.Token();
  try {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      // _shown keeps the handle whose raw pointer the image is given.
      _shown = frames[i];
      if (Platform::Image* img = _img.Get()) img->sprite = _shown.get();
      // No wait follows the last frame, so four frames take three times FrameSeconds.
      if (i + 1 == frames.size()) break;  // the last frame stays
      Platform::Task<void> wait = Platform::Delay(FrameSeconds, Platform::EDelayType::GameTime, token);
      co_await wait;
      if (!self) co_return;
    }
  } catch (const Platform::OperationCanceledException&) {
    // restarted or disabled
  }
}

void BloodSplatAnimator::Show(const Lumora::Binding::SpriteHandle& sprite) {
  // Must come before the rotation is set, as it resets the rotation.
  Init();
  const auto degrees = static_cast<float>(Lumora::Utils::RandomManager::Next(0, 359));
  gameObject()->transform().localRotation =
      glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
  _shown = sprite;
  if (Platform::Image* img = _img.Get()) img->sprite = _shown.get();
}

void BloodSplatAnimator::Update() {
  MonoBehaviour::Update();
  const BloodSplatters* parent = _parent.Get();
  const double lifetime = parent != nullptr ? parent->LifetimeSeconds() : BloodSplatters::DefaultLifetime;
  // The time left doubles as the alpha once it drops below 1, so a splat stays opaque and fades in
  // its last second: with 0.6 s left, alpha is 0.6.
  const double left = _startTime + lifetime - Now();
  if (left < 0.0) {
    // The piece is hidden, not destroyed, which is what makes it available to GetBloodAnimator
    // again.
    gameObject()->SetActive(false);
    return;
  }
  if (Platform::Image* img = _img.Get()) img->color.a = Clamp01(left);
}

void BloodSplatAnimator::OnDisable() {
  // A hidden piece must not go on changing sprites. The fresh source keeps the piece ready for a
  // later start.
  _cancel.Cancel();
  _cancel = Platform::CancellationTokenSource();
  MonoBehaviour::OnDisable();
}

void BloodSplatAnimator::Describe(Platform::ClassBuilder<BloodSplatAnimator>& c) {
  c.Name("Korvane.View.UI.BloodSplatAnimator");
}

// [SECTION] BloodSplatters

void BloodSplatters::BloodSplat::Describe(Platform::ClassBuilder<BloodSplat>& c) {
  c.Name("Korvane.View.UI.BloodSplatters.BloodSplat").Field("Blood", &BloodSplat::Blood);
}

float BloodSplatters::LifetimeSeconds() const {
  return std::isfinite(Lifetime) && Lifetime >= 0.0f ? Lifetime : DefaultLifetime;
}

void BloodSplatters::OnDestroy() {
  _spawnSub.Reset();
  MonoBehaviour::OnDestroy();
}

void BloodSplatters::Awake() {
  MonoBehaviour::Awake();
  _hud = gameObject()->GetComponentInParent<Hud>();
  if (Hud* hud = _hud.Get())
    _spawnSub = {hud->MyMobSpawned,
                 [this](Platform::Entity player, Platform::Entity pawn) { OnSpawn(player, pawn); }};
  _canvas = gameObject()->GetComponent<Platform::CanvasGroup>();
  // The overlay starts invisible; Update sets its alpha from the time of the last StartBlood.
  if (Platform::CanvasGroup* canvas = _canvas.Get()) canvas->alpha = 0.0f;
  _frame = gameObject()->GetComponent<Platform::Image>();
}

void BloodSplatters::OnSpawn(Platform::Entity player, Platform::Entity pawn) {
  _myPlayer = player;
  _myMob = pawn;
}

// Only a drop starts the effect. From 100 to 80 it runs; back to 100 merely moves the mark, so a
// later 90 counts as a drop again.
void BloodSplatters::ObserveHealth(std::int32_t health) {
  if (health < _lastHealth) StartBlood();
  _lastHealth = health;
}

void BloodSplatters::Update() {
  MonoBehaviour::Update();
  const double now = Now();
  if (Platform::CanvasGroup* canvas = _canvas.Get()) {
    // The sine moves this factor between 0.5 and 1. It is multiplied by the fade of the last
    // second, so with 0.4 s left the alpha swings between 0.2 and 0.4.
    const double pulse = 0.75 + 0.25 * std::sin(2.0 * 3.14159265358979 * PulseFrequency * now);
    canvas->alpha = static_cast<float>(pulse) * Clamp01(_startTime + LifetimeSeconds() - now);
  }
  const Hud* hud = _hud.Get();
  // Health is read only while there is a pawn, so _lastHealth carries over a death and a respawn
  // with more health starts no blood.
  if (hud != nullptr && hud->IsHasPawn()) ObserveHealth(hud->GetMobData().Health());
}

void BloodSplatters::StartBlood() {
  // The emptiness check in both loops keeps an index from being drawn for an empty list.
  for (int i = 0; i < SplattersCountPerHit && !BloodSprites.empty(); ++i) {
    const auto& frames = BloodSprites[static_cast<std::size_t>(
        Lumora::Utils::RandomManager::Next(0, static_cast<std::int32_t>(BloodSprites.size())))];
    // A null piece means there is no template or the limit is reached. That splat is dropped,
    // while the overlay below still restarts.
    if (BloodSplatAnimator* piece = GetBloodAnimator(true)) piece->Animate(frames.Blood);
  }
  for (int i = 0; i < StaticsCountPerHit && !BloodStatic.empty(); ++i) {
    const auto& sprite = BloodStatic[static_cast<std::size_t>(
        Lumora::Utils::RandomManager::Next(0, static_cast<std::int32_t>(BloodStatic.size())))];
    if (BloodSplatAnimator* piece = GetBloodAnimator(false)) piece->Show(sprite);
  }
  // Each hit restarts the overlay's lifetime, so repeated hits keep it visible.
  _startTime = Now();
  if (Platform::Image* frame = _frame.Get()) frame->SetEnabled(true);
}

BloodSplatAnimator* BloodSplatters::GetBloodAnimator(bool isAnimated) {
  BloodSplatAnimator* piece = nullptr;
  // A hidden piece is reused before a new one is made. Pieces are never removed from _splats, so
  // MaxPieces limits how many are ever created.
  for (const auto& ref : _splats) {
    if (BloodSplatAnimator* p = ref.Get(); p != nullptr && !p->IsActive()) {
      piece = p;
      break;
    }
  }
  if (piece == nullptr) {
    const BloodSplatAnimator* pieceTemplate = BloodSplatTemplate.Get();
    if (pieceTemplate == nullptr || _splats.size() >= MaxPieces) return nullptr;
    Platform::GameObject* copy =
        Platform::Instantiate(*pieceTemplate->gameObject(), &gameObject()->transform());
    copy->SetActive(true);
    piece = copy->GetComponent<BloodSplatAnimator>();
    piece->Init(*this);
    _splats.emplace_back(piece);
  }
  // Without a RectTransform the size stays 0, and each draw falls on the centre.
  glm::vec2 size{0.0f};
  if (const auto* rect = gameObject()->GetComponent<Platform::RectTransform>()) size = rect->RectSize();
  const float w = size.x;
  const float h = size.y;
  glm::vec2 at{0.0f};
  // Redraws positions too close to the centre, to keep the view clear. The number of tries is
  // limited because a panel smaller than the radius has no valid spot; the last draw is then used
  // as it is.
  for (int draw = 0; draw < MaxPlacementDraws; ++draw) {
    at.x = Uniform(-w / 2.0f, w / 2.0f);
    // Animated splats go to the top band and static ones anywhere: at height 600 that is 200 to
    // 300 against -300 to 300, measured from the centre.
    at.y = isAnimated ? Uniform(h / 3.0f, h / 2.0f) : Uniform(-h / 2.0f, h / 2.0f);
    if (glm::length(at) >= DoNotSpawnRadius) break;
  }
  if (auto* rect = piece->gameObject()->GetComponent<Platform::RectTransform>()) {
    rect->anchoredPosition = at;
  } else {
    piece->gameObject()->transform().localPosition = {at.x, at.y, 0.0f};
  }
  return piece;
}

void BloodSplatters::OnDisable() {
  // The counterpart of the last step in StartBlood; after the panel is shown again, the frame
  // stays off until the next hit.
  if (Platform::Image* frame = _frame.Get()) frame->SetEnabled(false);
  MonoBehaviour::OnDisable();
}

void BloodSplatters::Describe(Platform::ClassBuilder<BloodSplatters>& c) {
  c.Name("Korvane.View.UI.BloodSplatters")
      .Field("DoNotSpawnRadius", &BloodSplatters::DoNotSpawnRadius)
      .Field("BloodSplatTemplate", &BloodSplatters::BloodSplatTemplate)
      .Field("Lifetime", &BloodSplatters::Lifetime)
      .Field("PulseFrequency", &BloodSplatters::PulseFrequency)
      .Field("SplattersCountPerHit", &BloodSplatters::SplattersCountPerHit)
      .Field("BloodSprites", &BloodSplatters::BloodSprites)
      .Field("StaticsCountPerHit", &BloodSplatters::StaticsCountPerHit)
      .Field("BloodStatic", &BloodSplatters::BloodStatic);
}

}  // namespace Korvane::View::UI
