// Both ends of the profile request direction: on the client each IProfileApi call is written as one message
// and handed to the sender (the resend window), whose awaitable completes with the server's status; on the
// server each received message is decoded and the same call made on the served API (the request router),
// answered through ProfileAwaitHelper and the reply transcoder. Generic over the serializer: JSON online,
// binary on the offline loopback. One per channel; main thread only; one message written at a time.
#pragma once

#include <string>
#include <utility>

#include "framework/logger.h"
#include "integrations/tracegrid.h"
#include "messaging/transcoder.h"
#include "profile/server/await_helpers.h"
#include "profile/server/lobby_wire.h"
#include "profile/server/profile_api.h"
#include "profile/server/profile_client_api_transcoder.h"

namespace Korvane::Profile::Api {

namespace Detail {
void LogSend(EProfileApiMessage type);
void LogUnsupportedEncoding(std::string_view transcoder, Lumora::AsyncApi::ENetworkEncoding encoding);
// Awaits the pre-step's result only to log its failure.
Platform::Task<void> LogIfFails(ApiTask task);
// Keeps the timer running until the request's result is ready.
ApiTask AwaitTimed(ApiTask task, Integrations::Agent::TimerToken timer);
}  // namespace Detail

// One class plays either end. On the client the IProfileApi methods write a body and finish
// through Send; on the server a message passes through Receive, ReadMessage, ReceiveAsync and
// Dispatch. The keys, types and field order written by an operation must match its case in
// Dispatch, so change the two together.
template <class TSerializer>
class ProfileApiTranscoder final : public Lumora::AsyncApi::ATranscoder<TSerializer, IProfileApi>,
                                   public IProfileApi {
  using Base = Lumora::AsyncApi::ATranscoder<TSerializer, IProfileApi>;
  using MessageHeader = Lumora::AsyncApi::MessageHeader;
  using EChannel = Lumora::AsyncApi::EChannel;
  using Msg = EProfileApiMessage;

 public:
  // Client end: no receiver, no agent. Server end: the request router and the server's metrics agent
  // (absent in the in-process server); both borrowed.
  explicit ProfileApiTranscoder(IProfileApi* receiver = nullptr, Integrations::Agent* agent = nullptr)
      : Base(receiver), _agent(agent) {}

  void SetSender(Lumora::AsyncApi::ISender* sender) override { Base::SetSender(sender); }

  // Server end: where status replies go; set by whoever builds the server end, borrowed.
  ProfileClientApiTranscoder<TSerializer>* ClientApi = nullptr;

  // [SECTION] Client end: one message per operation

  ApiTask ChangeName(std::optional<std::string_view> name) override {
    // Each operation starts the message before its first field and ends with a send. They share
    // one serializer, so nothing else may start a message in between.
    this->StartMessage();
    // A missing name is passed on as an empty optional, and the server reads the field back as an
    // optional too.
    this->Serializer.SetString("name", name);
    return Send(Msg::ChangeName, EChannel::Reliable);
  }
  ApiTask ChangeProfileIcon(std::uint16_t profileIconIndex) override {
    this->StartMessage();
    this->Serializer.SetUInt16("profileIconIndex", profileIconIndex);
    return Send(Msg::ChangeProfileIcon, EChannel::Reliable);
  }
  ApiTask ConnectWithId(ConnectionId id, std::optional<std::string_view> advertizingId,
                        EBoolean useCurrentProfile) override {
    this->StartMessage();
    // The id writes its own fields first, then come the flag and the advertising id. Dispatch
    // reads in this order, which is not that of the parameters.
    id.Save(this->Serializer);
    this->Serializer.SetByte("useCurrentProfile", static_cast<std::uint8_t>(useCurrentProfile));
    this->Serializer.SetString("advId", advertizingId);
    return Send(Msg::ConnectWithId, EChannel::Reliable);
  }
  // The operation has no arguments, so the id in the header says it all.
  ApiTask SkipTutorial() override { return SendEmptyMessage(Msg::SkipTutorial, EChannel::Reliable); }
  ApiTask ApplyTimeInGame(std::uint32_t time) override {
    this->StartMessage();
    this->Serializer.SetUInt32("time", time);
    return Send(Msg::ApplyTimeInGame, EChannel::Reliable);
  }
  ApiTask ApplyLaunchInGame() override {
    return SendEmptyMessage(Msg::ApplyLaunchInGame, EChannel::Reliable);
  }
  ApiTask BuyConsumable(EntityType pack) override {
    return SendEntity(Msg::BuyConsumable, "consumablePack", pack);
  }
  ApiTask BuySlot() override { return SendEmptyMessage(Msg::BuySlot, EChannel::Reliable); }
  // AddBox and BuyBox have the same body, and the id alone tells them apart: 44 adds, 45 buys.
  ApiTask AddBox(EntityType boxType) override { return SendEntity(Msg::AddBox, "box", boxType); }
  ApiTask BuyBox(EntityType boxType) override { return SendEntity(Msg::BuyBox, "box", boxType); }
  ApiTask OpenBox(ELootBoxType boxGroup, std::uint8_t boxIndex) override {
    this->StartMessage();
    // The key is "boxType" although the parameter is called boxGroup; the server looks for the key
    // as written here.
    this->Serializer.SetByte("boxType", static_cast<std::uint8_t>(boxGroup));
    this->Serializer.SetByte("boxIndex", boxIndex);
    return Send(Msg::OpenBox, EChannel::Reliable);
  }
  ApiTask AccelerateBox(std::uint8_t boxIndex, bool isFull) override {
    this->StartMessage();
    this->Serializer.SetByte("boxIndex", boxIndex);
    this->Serializer.SetBoolean("isFull", isFull);
    return Send(Msg::AccelerateLootBox, EChannel::Reliable);
  }
  ApiTask GetDailyReward() override {
    this->StartMessage();  // the empty field set, not an empty body
    return Send(Msg::GetDailyReward, EChannel::Reliable);
  }
  ApiTask UpgradeWeaponModule(EntityType weapon, std::uint8_t module, bool useCards) override {
    this->StartMessage();
    // An entity goes out as its 16-bit uid, and the server makes the EntityType from that number
    // again.
    this->Serializer.SetUInt16("weapon", weapon.RawUid());
    this->Serializer.SetByte("module", module);
    this->Serializer.SetBoolean("useCards", useCards);
    return Send(Msg::UpgradeWeaponModule, EChannel::Reliable);
  }
  ApiTask BuyWeapon(EntityType weapon, bool useCards) override {
    this->StartMessage();
    this->Serializer.SetUInt16("weapon", weapon.RawUid());
    this->Serializer.SetBoolean("useCards", useCards);
    return Send(Msg::BuyWeapon, EChannel::Reliable);
  }
  ApiTask BuyWear(EntityType wear) override { return SendEntity(Msg::BuyWear, "wear", wear); }
  ApiTask ProlongTempWeapon(EntityType weapon, std::uint8_t startedProlongCount, bool isEquip) override {
    this->StartMessage();
    this->Serializer.SetUInt16("weapon", weapon.RawUid());
    this->Serializer.SetByte("startedProlongCount", startedProlongCount);
    this->Serializer.SetBoolean("isEquip", isEquip);
    return Send(Msg::ProlongTempWeapon, EChannel::Reliable);
  }
  ApiTask ResetAllPerks() override {
    this->StartMessage();  // the empty field set, not an empty body
    return Send(Msg::ResetAllPerks, EChannel::Reliable);
  }
  // The key differs from the parameter name; Dispatch reads "element".
  ApiTask UpgradePerk(std::uint8_t kind) override { return SendByte(Msg::UpgradePerk, "element", kind); }
  ApiTask EquipWeapon(std::uint8_t index) override { return SendByte(Msg::EquipWeapon, "index", index); }
  ApiTask EquipWear(EntityType wear) override { return SendEntity(Msg::EquipWear, "wear", wear); }
  ApiTask BuySkin(EntityType skin, bool useCards) override {
    this->StartMessage();
    this->Serializer.SetUInt16("skin", skin.RawUid());
    this->Serializer.SetBoolean("useCards", useCards);
    return Send(Msg::BuySkin, EChannel::Reliable);
  }
  ApiTask EquipSkin(EntityType skin) override { return SendEntity(Msg::EquipSkin, "skin", skin); }
  ApiTask ContractsClaim(EQuestGroup group, std::uint8_t index) override {
    return SendGroupIndex(Msg::ContractsClaim, group, index);
  }
  ApiTask ContractsClaimLine(EQuestGroup group, std::uint8_t index) override {
    return SendGroupIndex(Msg::ContractsClaimLine, group, index);
  }
  ApiTask ContractsReset(EQuestGroup group, bool pay) override {
    this->StartMessage();
    this->Serializer.SetByte("group", static_cast<std::uint8_t>(group));
    this->Serializer.SetBoolean("pay", pay);
    return Send(Msg::ContractsReset, EChannel::Reliable);
  }
  ApiTask TasksClaim(ETaskCondition condition) override {
    // Task and medal claims both use the key "condition" but carry different enums, so the same
    // byte means different things under the two ids.
    return SendByte(Msg::TasksClaim, "condition", static_cast<std::uint8_t>(condition));
  }
  ApiTask TasksClaimDaily() override { return SendEmptyMessage(Msg::TasksClaimDaily, EChannel::Reliable); }
  ApiTask TasksReset() override { return SendEmptyMessage(Msg::TasksReset, EChannel::Reliable); }
  ApiTask MedalsClaim(EBattleCondition condition) override {
    return SendByte(Msg::MedalsClaim, "condition", static_cast<std::uint8_t>(condition));
  }
  ApiTask GetLeaderboard(EntityType matchId) override {
    return SendEntity(Msg::GetLeaderboard, "eventId", matchId);
  }
  ApiTask ClaimLeaderboard(EntityType matchId) override {
    // The key is "Id" here and "eventId" in GetLeaderboard, though both hold a match id. Dispatch
    // uses the same two spellings.
    return SendEntity(Msg::ClaimLeaderboard, "Id", matchId);
  }
  ApiTask SyncProfile() override { return SendEmptyMessage(Msg::SyncProfile, EChannel::Reliable); }
  ApiTask Validate(InfoStore info, SyncStore sync, StatsStore stats, ResourcesStore resources, LootStore loot,
                   CharactersStore characters, ArsenalStore arsenal, QuestsStore quests,
                   MatchStore matches) override {
    auto& s = this->Serializer;
    this->StartMessage();
    // Nine named sections, written in the order in which ReadValidate loads them. A section that
    // is added or moved has to change in both places.
    SaveObject("Info", info);
    SaveObject("Sync", sync);
    SaveObject("Stats", stats);
    SaveObject("Resources", resources);
    // Written out by hand because SaveObject calls Save with the serializer alone, while the loot
    // store is given a flag as well. ReadValidate passes the same false when loading.
    s.StartObject("Loot");
    loot.Save(s, false);  // absolute box times
    s.EndObject();
    SaveObject("Characters", characters);
    SaveObject("Arsenal", arsenal);
    SaveObject("Quests", quests);
    SaveObject("Matches", matches);
    return Send(Msg::Validate, EChannel::Reliable);
  }
  ApiTask CheckTimers() override { return SendEmptyMessage(Msg::CheckTimers, EChannel::Reliable); }
  ApiTask RunCheat(std::optional<std::string_view> name, std::int32_t val1, std::int32_t val2) override {
    this->StartMessage();
    this->Serializer.SetString("name", name);
    // The string before this can have any length, so the position is aligned ahead of the 32-bit
    // values. Dispatch aligns at the same point; dropping one of the two calls would make the ends
    // disagree on where val1 begins.
    this->Serializer.Align4();
    this->Serializer.SetInt32("val1", val1);
    this->Serializer.SetInt32("val2", val2);
    return Send(Msg::RunCheat, EChannel::Reliable);
  }

  // Ends the body started by the operation and hands header plus body to the sender.
  ApiTask Send(Msg type, EChannel channel) {
    // Expects a message already started and its fields written. The returned task is the one the
    // sender completes, so an operation can return it directly.
    Detail::LogSend(type);
    return this->SendMessage(static_cast<std::uint8_t>(type), channel);
  }
  // A header without a body: 8 bytes in all.
  ApiTask SendEmptyMessage(Msg type, EChannel channel) {
    Detail::LogSend(type);
    // The message is started and ended although it has no fields, which leaves the shared
    // serializer closed for the next operation. The result of the end call is not needed because
    // no body is sent.
    this->StartMessage();
    (void)this->Serializer.WriteEnd(this->Buffer().data() + MessageHeader::SizeHeader, true);
    // The Base qualifier is required: this method hides the base method of the same name, and a
    // plain byte does not convert to Msg.
    return Base::SendEmptyMessage(static_cast<std::uint8_t>(type), channel);
  }

  // [SECTION] Server end

  // A message in another encoding is dropped unanswered: the client's resend window times it out.
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override {
    // Compared before anything is decoded, since this serializer reads one format: a JSON message
    // reaching a binary transcoder ends here with a log line.
    if (header.Encoding() != this->Serializer.Encoding()) {
      Detail::LogUnsupportedEncoding("[ProfileApiTranscoder]", header.Encoding());
      return;
    }
    Base::Receive(header, buffer, bodyOffset);
  }
  // Request messages that arrive as errors are ignored on this end: nothing is logged and nothing
  // is answered.
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}

  // Decodes the body read into the serializer and calls the served operation; runs the timer checks first
  // (except for the timer-check request itself).
  ApiTask ReceiveAsync(MessageHeader header) {
    // The raw byte serves as the key for the metric names and the enum value for the switch. The
    // cast accepts any byte, known or not; an unknown one is found at the end of Dispatch.
    const std::uint8_t id = header.MessageType;
    const auto type = static_cast<Msg>(id);
    // Two counters grow per message, one for this request type and one for all types together. The
    // size includes the header, so a request without a body, such as BuySlot, still adds 8 bytes.
    if (_agent != nullptr) {
      const std::int32_t size = header.SizeWithHeader();
      _agent->Increment(_recvNames.Get(id, [type] { return ToString(type); }), size);
      _agent->Increment(_recvNames.Total(), size);
    }
    // Without this exception a CheckTimers request would run the checks twice, once here and once
    // through Dispatch.
    if (type != Msg::CheckTimers) {
      try {
        // The checks are started but not awaited, and a failure in them does not stop the request.
        // CheckTimers is called before LogIfFails is entered, so what it throws directly is caught
        // by the handler below, while what its task throws later is logged inside LogIfFails.
        auto pending = Detail::LogIfFails(this->Receiver->CheckTimers());
        (void)pending;
      } catch (...) {
        Lumora::Utils::Logger::Debug::LogException(std::current_exception());
      }
    }
    // Starts out empty and stays so without an agent. It is set after the timer checks have been
    // started, so the time spent starting them is not counted as part of the request.
    Integrations::Agent::TimerToken timer;
    if (_agent != nullptr) timer = _agent->Timer(_execNames.Get(id, [type] { return ToString(type); }));
    ApiTask result = Dispatch(type);  // a throw stops the timer here
    // Without a timer the task is returned as it is, which avoids wrapping it in another
    // coroutine. With one, the timer moves into AwaitTimed and so outlives this method.
    if (!timer) return result;
    return Detail::AwaitTimed(std::move(result), std::move(timer));
  }

 protected:
  void ReadMessage(MessageHeader header) override {
    // The helper gets the request handler as a function and the reply transcoder as the place for
    // the status. ClientApi is read anew for each message, so it can be set after construction but
    // has to be there before the first request arrives. The task is not kept; the answer goes out
    // through ClientApi.
    auto answering = ProfileAwaitHelper::ReceiveAsync(
        header, [this](MessageHeader h) { return ReceiveAsync(h); }, ClientApi);
    (void)answering;
  }

 private:
  // Turns the id into one call on the served API. The fields are read before the call is made, so
  // a read that throws means the operation is not run at all.
  ApiTask Dispatch(Msg type) {
    auto& s = this->Serializer;
    // Done once for all ids, ahead of the first field read.
    Wire::CheckReceivedBody(s);
    // The served API must be present here; a transcoder built for the client end has none and is
    // not meant to receive requests.
    IProfileApi& api = *this->Receiver;
    switch (type) {
      case Msg::ChangeName:
        return api.ChangeName(s.GetString("name"));
      case Msg::ConnectWithId: {
        const ConnectionId id = ConnectionId::Load(s);  // a blank key throws: ServerFail
        const auto useCurrent = static_cast<EBoolean>(s.GetByte("useCurrentProfile"));
        const std::optional<std::string> advId = s.GetString("advId");
        return api.ConnectWithId(id, advId, useCurrent);
      }
      case Msg::ChangeProfileIcon:
        return api.ChangeProfileIcon(s.GetUInt16("profileIconIndex"));
      case Msg::SkipTutorial:
        return api.SkipTutorial();
      case Msg::ApplyTimeInGame:
        return api.ApplyTimeInGame(s.GetUInt32("time"));
      case Msg::ApplyLaunchInGame:
        return api.ApplyLaunchInGame();
      case Msg::UpgradeWeaponModule: {
        // Each field but the last is read into a local first. C++ does not fix the order in which
        // arguments are evaluated, so two reads inside one call could run in either order and no
        // longer follow the order of writing.
        const EntityType weapon = Entity("weapon");
        const std::uint8_t module = s.GetByte("module");
        return api.UpgradeWeaponModule(weapon, module, s.GetBoolean("useCards"));
      }
      case Msg::EquipWeapon:
        return api.EquipWeapon(s.GetByte("index"));
      case Msg::BuyWeapon: {
        const EntityType weapon = Entity("weapon");
        return api.BuyWeapon(weapon, s.GetBoolean("useCards"));
      }
      case Msg::EquipWear:
        return api.EquipWear(Entity("wear"));
      case Msg::BuyWear:
        return api.BuyWear(Entity("wear"));
      case Msg::ProlongTempWeapon: {
        const EntityType weapon = Entity("weapon");
        const std::uint8_t count = s.GetByte("startedProlongCount");
        return api.ProlongTempWeapon(weapon, count, s.GetBoolean("isEquip"));
      }
      case Msg::BuyConsumable:
        return api.BuyConsumable(Entity("consumablePack"));
      case Msg::OpenBox: {
        // The enum is rebuilt from the byte by a plain cast, so the number sent is the number
        // passed on.
        const auto group = static_cast<ELootBoxType>(s.GetByte("boxType"));
        return api.OpenBox(group, s.GetByte("boxIndex"));
      }
      case Msg::AccelerateLootBox: {
        const std::uint8_t index = s.GetByte("boxIndex");
        return api.AccelerateBox(index, s.GetBoolean("isFull"));
      }
      case Msg::BuySlot:
        return api.BuySlot();
      case Msg::AddBox:
        return api.AddBox(Entity("box"));
      case Msg::BuyBox:
        return api.BuyBox(Entity("box"));
      case Msg::GetDailyReward:
        // No field is read, although the client sends an empty field set here instead of leaving
        // the body out.
        return api.GetDailyReward();
      case Msg::ResetAllPerks:
        return api.ResetAllPerks();
      case Msg::UpgradePerk:
        return api.UpgradePerk(s.GetByte("element"));
      case Msg::BuySkin: {
        const EntityType skin = Entity("skin");
        return api.BuySkin(skin, s.GetBoolean("useCards"));
      }
      case Msg::EquipSkin:
        return api.EquipSkin(Entity("skin"));
      case Msg::ContractsClaim: {
        // The group is read before the index, as SendGroupIndex writes them. ContractsClaimLine
        // has the same body and differs by its id.
        const auto group = static_cast<EQuestGroup>(s.GetByte("group"));
        return api.ContractsClaim(group, s.GetByte("index"));
      }
      case Msg::ContractsClaimLine: {
        const auto group = static_cast<EQuestGroup>(s.GetByte("group"));
        return api.ContractsClaimLine(group, s.GetByte("index"));
      }
      case Msg::ContractsReset: {
        const auto group = static_cast<EQuestGroup>(s.GetByte("group"));
        return api.ContractsReset(group, s.GetBoolean("pay"));
      }
      case Msg::TasksClaim:
        return api.TasksClaim(static_cast<ETaskCondition>(s.GetByte("condition")));
      case Msg::TasksClaimDaily:
        return api.TasksClaimDaily();
      case Msg::TasksReset:
        return api.TasksReset();
      case Msg::MedalsClaim:
        return api.MedalsClaim(static_cast<EBattleCondition>(s.GetByte("condition")));
      case Msg::SyncProfile:
        return api.SyncProfile();
      case Msg::Validate:
        // Kept in a method of its own because of its nine sections.
        return ReadValidate(api);
      case Msg::CheckTimers:
        return api.CheckTimers();
      case Msg::GetLeaderboard:
        return api.GetLeaderboard(Entity("eventId"));
      case Msg::ClaimLeaderboard:
        return api.ClaimLeaderboard(Entity("Id"));
      case Msg::RunCheat: {
        const std::optional<std::string> name = s.GetString("name");
        // Matches the alignment the client makes after the name.
        s.Align4();
        // Read ahead of the call so that val1 is taken before val2.
        const std::int32_t val1 = s.GetInt32("val1");
        return api.RunCheat(name, val1, s.GetInt32("val2"));
      }
    }
    // Every case above returns, so this is reached by a byte that names no request, such as 8 or
    // 100. With no default in the switch, a compiler that warns about unhandled enum members can
    // point out a new id that has no case.
    Lumora::AsyncApi::Detail::ThrowUnknownMessageId(static_cast<std::uint8_t>(type));
  }

  // The reverse of the client's Validate: the same sections under the same names and in the same
  // order. All nine are loaded before the call, so the operation gets either the whole set or, if
  // a load throws, is not called.
  ApiTask ReadValidate(IProfileApi& api) {
    auto& s = this->Serializer;
    InfoStore info = LoadObject<InfoStore>("Info");
    SyncStore sync = LoadObject<SyncStore>("Sync");
    StatsStore stats = LoadObject<StatsStore>("Stats");
    ResourcesStore resources = LoadObject<ResourcesStore>("Resources");
    LootStore loot{};
    s.StartObject("Loot");
    // The flag must equal the one given to Save on the client, or the box times would be read in a
    // different form from the one written.
    loot.Load(s, false);
    s.EndObject();
    CharactersStore characters = LoadObject<CharactersStore>("Characters");
    ArsenalStore arsenal = LoadObject<ArsenalStore>("Arsenal");
    QuestsStore quests = LoadObject<QuestsStore>("Quests");
    MatchStore matches = LoadObject<MatchStore>("Matches");
    // The locals are not used again, so they are moved into the by-value parameters instead of
    // being copied.
    return api.Validate(std::move(info), std::move(sync), std::move(stats), std::move(resources),
                        std::move(loot), std::move(characters), std::move(arsenal), std::move(quests),
                        std::move(matches));
  }

  // Puts the fields of a section inside an object of its own, so two stores can use the same key
  // without clashing. Start and end have to stay paired around Save.
  template <class TSection>
  void SaveObject(std::string_view name, const TSection& section) {
    this->Serializer.StartObject(name);
    section.Save(this->Serializer);
    this->Serializer.EndObject();
  }
  // The caller names the type, as in LoadObject<InfoStore>("Info"), since it cannot be deduced
  // from the arguments. The type must be default-constructible and have a Load that takes the
  // serializer alone.
  template <class TSection>
  TSection LoadObject(std::string_view name) {
    TSection section{};  // zeroed: only what the body holds is taken
    this->Serializer.StartObject(name);
    section.Load(this->Serializer);
    this->Serializer.EndObject();
    return section;
  }

  // For operations whose whole body is one entity. The key must be the one that Dispatch passes to
  // Entity for the same id: BuyWear, for example, writes "wear" and is read back with "wear".
  ApiTask SendEntity(Msg type, std::string_view key, EntityType value) {
    this->StartMessage();
    this->Serializer.SetUInt16(key, value.RawUid());
    return Send(type, EChannel::Reliable);
  }
  // For operations with a single byte as body; enum arguments are cast by the caller.
  ApiTask SendByte(Msg type, std::string_view key, std::uint8_t value) {
    this->StartMessage();
    this->Serializer.SetByte(key, value);
    return Send(type, EChannel::Reliable);
  }
  // Shared by the two contract claims, which keeps their bodies alike; ContractsReset has a flag
  // in place of the index and writes its own.
  ApiTask SendGroupIndex(Msg type, EQuestGroup group, std::uint8_t index) {
    this->StartMessage();
    this->Serializer.SetByte("group", static_cast<std::uint8_t>(group));
    this->Serializer.SetByte("index", index);
    return Send(type, EChannel::Reliable);
  }
  // Ids stay ids: nothing is looked up in the design data here.
  EntityType Entity(std::string_view key) { return EntityType::FromUid(this->Serializer.GetUInt16(key)); }

  // Tested before each use, so without an agent a request is handled the same way but nothing is
  // counted or timed.
  Integrations::Agent* _agent = nullptr;  // borrowed; absent in the in-process server and on the client
  // Names for the size counters, one per request id plus the total.
  Wire::MetricNames _recvNames{"RecvMsgSize"};
  // Names for the timers, looked up by request id; no total is used for these.
  Wire::MetricNames _execNames{"MsgExecTime"};
};

}  // namespace Korvane::Profile::Api
