// The character customisation screen: a skin category, a centring list of its skins (or of one family's
// variants), a preview on the lobby hero whether owned or not, buying by money or skin cards and
// equipping through the purchase pattern (purchase_request.h). The preview changes only the hero model;
// the profile changes only through the profile API. Also the dissolve swap effect for hero models.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_library.h"
#include "gamedata/entity_type.h"
#include "gamedata/price.h"
#include "platform/task.h"
#include "platform/ui_color.h"
#include "ui/lobby/economy/hero_3d_model.h"
#include "ui/lobby/shell/lobby.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/ui_manager.h"

namespace CustomUI {
class CustomScrollRect;
}
namespace Korvane::GDI::Entities {
class SkinInfo;
}

namespace Korvane::View::UI {

class LobbyLookAround;

// What a skin shows wherever it is listed: locks, prices, ownership, uses.
struct SkinFacts {
  GDI::EntityType Skin;
  const GDI::Entities::SkinInfo* Info = nullptr;  // borrowed from the design data

  bool IsBought() const;
  // variantMode: exactly this skin; otherwise this skin or one of its family.
  bool IsEquipped(bool variantMode) const;
  bool LevelLocked() const;
  bool RankLocked() const;
  GDI::Loot::Price MoneyPrice() const;
  GDI::Loot::Price CardsPrice() const;
  std::string CardsPriceFormatted() const;
  bool IsConsumable() const;
  std::string UseLeftCountFormatted() const;
};

class SkinScrollButton final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  enum class ButtonState : std::int32_t {
    BuySkin = 0,
    EquipSkin = 1,
    Equipped = 2,
    LockByLevel = 3,
    LockByRank = 4
  };

  std::function<void(GDI::EntityType)> OnSelectAction;

  void Setup(GDI::EntityType skin, bool isSubVariantMod);
  void UpdateSelected(GDI::EntityType selected);
  void SkinSelect();

  GDI::EntityType Skin() const { return _skin.Skin; }
  bool IsNone() const;
  std::string Name() const;
  Platform::Sprite* Icon() const;
  ButtonState MainState() const;
  bool IsLocked() const;
  bool IsEquipped() const { return _skin.IsEquipped(_isSubVariantMod); }
  bool IsSelected() const { return _isSelected; }
  bool IsBought() const { return _skin.IsBought(); }
  bool IsBaseSkin() const;
  std::int32_t LevelLock() const;
  std::int32_t RankLock() const;
  Platform::Sprite* RankLockImage() const;
  bool CanBeBuyByMoney() const { return _skin.MoneyPrice().Amount != 0; }
  std::int32_t BuyMoneyPrice() const { return static_cast<std::int32_t>(_skin.MoneyPrice().Amount); }
  Platform::Sprite* BuyMoneyCurrIcon() const;
  bool CanBeBuyByCards() const { return _skin.CardsPrice().Amount != 0; }
  std::string BuyCardsPriceFormatted() const { return _skin.CardsPriceFormatted(); }
  bool IsSkinConsumable() const { return _skin.IsConsumable(); }
  std::string UseLeftCountFormatted() const { return _skin.UseLeftCountFormatted(); }

  static void Describe(Platform::ClassBuilder<SkinScrollButton>& c);

 private:
  SkinFacts _skin;
  SkinFacts _baseSkin;
  bool _isSelected = false;
  bool _isSubVariantMod = false;
};

// Swaps a hero model with a dissolve: every mesh material is copied into a dissolve material, and
// "_DissolveCharacter" runs from 1 to 0 on the old model or 0 to 1 on the new one; the new model then
// gets its own materials back. The steps plug into Hero3DModel's old- and new-model steps.
struct DissolveEffect {
  static constexpr const char* HexTileProperty = "Vector1_F072F4AF";
  static constexpr const char* ScaleProperty = "Vector1_DDFBC681";
  static constexpr const char* OffsetProperty = "Vector1_8BE3DEE5";
  static constexpr const char* GlowColorProperty = "Color_37F137";
  static constexpr const char* DissolveProperty = "_DissolveCharacter";

  float HexTile = 1.3f;
  float Scale = 0.051f;
  float Offset = -0.821f;
  Platform::Color GlowColor{1.0f, 1.0f, 1.0f, 1.0f};
  float OldFrom = 1.0f, OldTo = 0.0f, OldSeconds = 0.5f;
  float NewFrom = 0.0f, NewTo = 1.0f, NewSeconds = 0.5f;

  Hero3DModel::ModelStep OldModelStep() const;
  Hero3DModel::ModelStep NewModelStep() const;
  // One swap of the model: tween from..to over seconds (0 or less, or NaN: at once); restore gives the
  // model its own materials back at the end.
  Platform::Task<void> Run(Platform::GameObject& model, float from, float to, float seconds,
                           bool restore) const;

  static void Describe(Platform::ClassBuilder<DissolveEffect>& c);
};

class SkinsWindow final : public Lumora::UI::SimpleOpenUIWindow {
 public:
  enum class EButtonState : std::int32_t { None = 0, Buy = 1, BuyLock = 2, EquipSkin = 3, Equipped = 4 };
  enum class EButtonLockedBy : std::int32_t { Price = 0, Rank = 1, Level = 2 };
  static constexpr const char* FilterBoughtFirstKey = "FILTER_BOUGHT_FIRST";
  static constexpr double LookAroundDelaySeconds = 1.0;
  static constexpr std::int32_t Categories = 6;

  // [SECTION] Set in the scene
  Platform::ObjectRef<CustomUI::CustomScrollRect> _skinsScrollRect;
  Platform::ObjectRef<LobbyLookAround> _lookAround;
  Lumora::Audio::AudioItem OnSelectSound;
  Lumora::Audio::AudioItem OnBuySound;
  Lumora::Audio::AudioItem OnEquipSound;
  DissolveEffect _dissolve;

  // [SECTION] Bindable
  std::int32_t SkinCategory() const { return _skinCategory; }
  bool IsBought() const { return Selected().IsBought(); }
  bool IsEquipped() const { return Selected().IsEquipped(_isSubVariantMod); }
  bool HaveSubVariants() const;
  bool IsSelectedSubVariantMod() const { return _isSubVariantMod; }
  bool CanBeBuyByMoney() const { return Selected().MoneyPrice().Amount != 0; }
  bool CanBeBuyByCards() const { return Selected().CardsPrice().Amount != 0; }
  std::string BuyMoneyPrice(const std::string& localizedTemplate) const;
  std::int32_t BuyMoneyPriceAmount() const {
    return static_cast<std::int32_t>(Selected().MoneyPrice().Amount);
  }
  Platform::Sprite* BuyMoneyPriceIcon() const;
  std::string BuyCardsPriceFormatted() const { return Selected().CardsPriceFormatted(); }
  std::int32_t LevelLock() const;
  std::int32_t RankLock() const;
  Platform::Sprite* RankLockImage() const;
  GDI::EntityType Perk() const;
  bool IsSkinConsumable() const { return Selected().IsConsumable(); }
  std::string UseLeftCountFormatted() const { return Selected().UseLeftCountFormatted(); }
  EButtonState ActionButton() const;
  EButtonLockedBy LockedBy() const;
  bool SkinsLeftArrowActive() const;
  bool SkinsRightArrowActive() const;
  bool FilterBoughtFirst() const;
  void SetFilterBoughtFirst(bool on);
  // Read by the list binder: each read starts a new fill.
  Lumora::Binding::Collection SkinsCollection() const {
    return const_cast<SkinsWindow*>(this)->BuildCollection();
  }
  Lumora::Binding::Collection BuildCollection();

  // [SECTION] Commands
  // A category outside 0..5 is ignored (logged).
  void SelectSkinSubcategory(std::int32_t subcategory);
  void SubSkinToggle();
  void MoveLeftButton();
  void MoveRightButton();
  void BuySkinByMoney() { Buy(false); }
  void BuySkinByCards() { Buy(true); }
  void EquipSkin();
  void OnSelectSkin(GDI::EntityType skin);

  GDI::EntityType SelectedSkin() const { return _selectedSkin; }
  const std::vector<GDI::EntityType>& Skins() const { return _skins; }
  bool UpdatingCharacter() const { return _isUpdatingCharacter; }

  // The lobby camera position of a category (Default for any other value).
  static Lobby::ECameraState CameraStateOf(std::int32_t category);
  // The category an opening asks for in its history data (an int or an ESkinCategory); Body without one
  // or for a value outside the six.
  static std::int32_t CategoryOf(const std::any& data);

  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  void MakeBindReadyAndRebindAll() override;

  static void Describe(Platform::ClassBuilder<SkinsWindow>& c);

 private:
  SkinFacts Selected() const;
  Lobby* LobbyManager();
  Hero3DModel* Hero();
  void Select(GDI::EntityType skin);
  void SelectAt(std::int32_t index);
  std::int32_t SelectedIndex() const;
  // The hero's gloves state, the look-around and the lobby camera for the shown category.
  void ShowCategory();
  void SetupLookAround(Lobby::ECameraState state);
  Platform::Task<void> ReenableLookAround(std::uint64_t generation);
  Platform::Task<void> UpdateSelected();
  Platform::Task<void> Centre();
  void Buy(bool useCards);

  std::int32_t _skinCategory = 0;
  GDI::EntityType _selectedSkin;
  const GDI::Entities::SkinInfo* _selectedSkinInfo = nullptr;
  bool _isSubVariantMod = false;
  bool _isHaveSubVariants = false;
  bool _isUpdatingCharacter = false;
  bool _isCollectionWasUpdated = false;
  std::vector<GDI::EntityType> _skins;
  std::vector<Platform::ObjectRef<SkinScrollButton>> _skinButtons;
  Platform::ObjectRef<Platform::Transform> _cameraStateTransform;
  std::uint64_t _lookAroundGeneration = 0;
  std::uint64_t _showing = 0;  // each showing and hiding ends the routines of the one before
};

// Puts the window's enumerations into the enumeration catalogue (idempotent).
void RegisterSkinsWindowEnums();

}  // namespace Korvane::View::UI
