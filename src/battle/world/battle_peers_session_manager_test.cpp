// Tests of the session peers: welcome binds the delivering peer to its session once, state goes to the
// peers of the addressed session only, dropped peers leave at the next send, replies reach the current
// peer, and a destroyed session cuts its peers; then two clients in two sessions over UDP on 127.0.0.1.
#include "battle/world/battle_peers_session_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "battle/world/battle_api_transcoder.h"
#include "battle/world/battle_client_api_transcoder.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/shipped_design_data_test.h"
#include "messaging/binary_serializer.h"
#include "messaging/udp/udp_loopback_test.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

using Lumora::AsyncApi::ETransceiverState;
using Lumora::Network::Peer;

// A peer without a network: it records the type of each message sent to it and counts disconnects.
// Tests set its state directly to imitate a lost connection, which leaves the count at 0 until the
// manager acts.
class FakePeer final : public Peer {
 public:
  ETransceiverState State() const override { return state; }
  void SetState(ETransceiverState s) override { state = s; }
  void Disconnect() override {
    ++disconnects;
    state = ETransceiverState::Disconnected;
  }
  Lumora::AsyncApi::ApiTask Send(EChannel, MessageHeader header, std::span<std::uint8_t>,
                                 std::int32_t) override {
    received.push_back(header.MessageType);
    return Lumora::AsyncApi::CompletedApiTask();
  }
  void SetReceiver(Lumora::AsyncApi::IReceiver*) override {}
  void SetSender(Lumora::AsyncApi::ISender*) override {}
  void Receive(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}

  ETransceiverState state = ETransceiverState::Connected;
  std::vector<std::uint8_t> received;
  int disconnects = 0;
};

class SessionPeersTest : public BattleWorldTest {
 protected:
  // The manager keeps a weak handle only, so the returned pointer owns the peer. A test that let
  // go of it would make the peer vanish from its session.
  std::shared_ptr<FakePeer> NewPeer() {
    auto peer = std::make_shared<FakePeer>();
    manager.RegisterPeer(peer);
    return peer;
  }
  // Sends a header-only message of 8 bytes through the manager. The low 16 bits of apiData choose
  // the session; type 116 takes the welcome route instead of the session's peer list.
  void Send(std::uint8_t type, std::int32_t apiData) {
    MessageHeader header;
    header.MessageType = type;
    header.ApiData = apiData;
    header.Write(bytes);
    (void)manager.Send(EChannel::Unreliable, header, bytes, 8);
  }
  std::array<std::uint8_t, 8> bytes{};
  // Makes the peer the current one just for this send, as if the host were handling a request from
  // it. Once the scope ends, later sends have no current peer to fall back on.
  void WelcomeFrom(const std::shared_ptr<FakePeer>& peer, std::int32_t session) {
    Peer::CurrentScope scope(peer.get());
    Send(116, session);
  }
  Api::BattlePeersSessionManager manager;
};

TEST_F(SessionPeersTest, WelcomeBindsTheDeliveringPeerOnceAndStateReachesOnlyThatSession) {
  auto a = NewPeer(), b = NewPeer(), c = NewPeer();
  WelcomeFrom(a, 40);  // a session the registry never announced
  // The repeated welcome is still delivered, hence two 116 entries for this peer, but it adds no
  // second place in the session. With b that makes 2 peers, not 3.
  WelcomeFrom(a, 40);
  WelcomeFrom(b, 40);
  WelcomeFrom(c, 41);
  ASSERT_NE(manager.Find(40), nullptr);
  EXPECT_EQ(manager.Find(40)->Peers.size(), 2u);
  Send(201, 40);
  EXPECT_EQ(a->received, (std::vector<std::uint8_t>{116, 116, 201}));
  EXPECT_EQ(c->received, (std::vector<std::uint8_t>{116}));

  b->state = ETransceiverState::Disconnected;
  // This send is what notices the drop. Before it, b had received 116 and 201, so its count stays
  // at 2 while the session shrinks from 2 peers to 1.
  Send(201, 40);
  EXPECT_EQ(manager.Find(40)->Peers.size(), 1u);
  EXPECT_EQ(b->received.size(), 2u) << "nothing is sent to a dropped peer";
  EXPECT_EQ(b->disconnects, 1);
}

TEST_F(SessionPeersTest, RepliesGoToTheCurrentPeerAndUnaddressedMessagesAreDropped) {
  auto a = NewPeer(), b = NewPeer();
  WelcomeFrom(a, 40);
  WelcomeFrom(b, 40);
  {
    Peer::CurrentScope scope(b.get());
    // Session 0 skips the peer lists, so the reply reaches b as the current peer, although a is in
    // a session too. Peer a still has just its welcome.
    Send(1, 0);  // StatusMessage: ApiData 0
  }
  EXPECT_EQ(a->received.size(), 1u);
  EXPECT_EQ(b->received.back(), 1);
  // No session 99 exists and no peer is current, so neither route is open and the message is
  // logged and dropped.
  Send(201, 99);
  EXPECT_EQ(CountLog("[BattlePeersSessionManager] - Send: There is nor current peer not session"), 1u);

  // A welcome with no delivering peer, or from a peer the host never accepted, reaches nobody.
  Send(116, 42);
  FakePeer stranger;
  {
    // Being current is not enough for a welcome: the manager must also find the peer among the
    // registered ones. The refusal leaves no entry for session 42.
    Peer::CurrentScope scope(&stranger);
    Send(116, 42);
  }
  EXPECT_TRUE(stranger.received.empty());
  EXPECT_EQ(manager.Find(42), nullptr);
}

TEST_F(SessionPeersTest, DestroyingASessionCutsItsPeers) {
  // The manager subscribed to the registry in its constructor, so the entry appears without a
  // welcome.
  MakeSession(12);
  ASSERT_NE(manager.Find(12), nullptr) << "created with the registry's session";
  auto a = NewPeer(), b = NewPeer();
  WelcomeFrom(a, 12);
  WelcomeFrom(b, 12);
  // The registry's event makes the manager disconnect both peers once and then forget the session.
  EntitiesWorld::DestroySession(12);
  EXPECT_EQ(a->disconnects, 1);
  EXPECT_EQ(b->disconnects, 1);
  EXPECT_EQ(manager.Find(12), nullptr);
}

TEST_F(SessionPeersTest, SendingStateAllocatesNothing) {
  std::vector<std::shared_ptr<FakePeer>> peers;
  // 16 peers equal PeersPerSession, the capacity reserved for both the session's list and the
  // scratch list, so neither has to grow.
  for (int i = 0; i < 16; ++i) {
    peers.push_back(NewPeer());
    // Room for the fake's own record, so that it doesn't disturb the count: each peer receives 1
    // welcome, 1 send before counting and 500 counted ones, 502 in all.
    peers.back()->received.reserve(1024);
    WelcomeFrom(peers.back(), 50);
  }
  Send(201, 50);
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 500; ++i) Send(201, 50);
  EXPECT_EQ(counter.Stop(), 0u);
}

// [SECTION] Over UDP on 127.0.0.1

using Network::Stack::Testing::UdpLoopbackTest;
using ClientToHost = Api::BattleApiTranscoder<Lumora::AsyncApi::BinarySerializer>;
using HostToClient = Api::BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

// Welcomes every StartPlay into the session named by its match session.
class WelcomingHost final : public RecordingBattleApi {
 public:
  // Answers while the request is still being delivered, so the requesting peer is the current one
  // and the manager can bind it. The match number is cut to 16 bits for the session and the uid to
  // 8 bits, so test values must fit.
  void StartPlay(std::uint64_t uid, std::uint32_t matchSession, bool test) override {
    RecordingBattleApi::StartPlay(uid, matchSession, test);
    const GameModes::BattleMatchSetting setting(GDI::EntityType(0xC003), 0,
                                                GDI::Matches::MatchInfo::EMapAppearance::Day);
    ClientApi->Welcome(matchSession, static_cast<std::uint16_t>(matchSession), static_cast<std::uint8_t>(uid),
                       {}, 1, 1, setting, {}, {});
  }
  Api::IBattleClientApi* ClientApi = nullptr;
};

// The session registry is process-wide, so it is reset before and after each test to keep sessions
// from leaking between them.
class SessionPeersUdpTest : public UdpLoopbackTest {
 protected:
  void SetUp() override {
    EntitiesWorld::Internal::Reset();
    Common::Core::Testing::UseShippedDesignData();
  }
  void TearDown() override {
    EntitiesWorld::Internal::Reset();
    UdpLoopbackTest::TearDown();
  }
};

TEST_F(SessionPeersUdpTest, TwoClientsInTwoSessionsGetOnlyTheirOwnStateAndADroppedOneIsRemoved) {
  Api::BattlePeersSessionManager manager;
  HostToClient hostClientApi{&manager, nullptr};
  WelcomingHost hostApi;
  hostApi.ClientApi = &hostClientApi;
  ClientToHost hostReceive{&hostApi};
  Network::Stack::Testing::RecordingHandler hostHandler, handlerA, handlerB;
  // Must be set before the clients connect, because the host hands this receiver to the peers it
  // accepts.
  hostHandler.ReceiverForNewPeers = &hostReceive;
  auto& host = StartProtocol(hostHandler, true);
  auto& clientA = StartProtocol(handlerA, false);
  auto& clientB = StartProtocol(handlerB, false);
  auto peerA = Connect(clientA, host);
  auto peerB = Connect(clientB, host);
  RecordingClientApi apiA, apiB;
  HostToClient decodeA{&apiA}, decodeB{&apiB};
  peerA->SetReceiver(&decodeA);
  peerB->SetReceiver(&decodeB);
  // Waits for both ends: the clients must be established and the host must have accepted both, or
  // the registration below would miss a peer and its welcome would be refused.
  ASSERT_TRUE(PumpUntil([&] {
    return !handlerA.Established.empty() && !handlerB.Established.empty() && hostHandler.NewPeers.size() == 2;
  }));
  // As the network manager does when the host accepts a peer.
  for (const auto& peer : hostHandler.NewPeers) manager.RegisterPeer(peer);

  ClientToHost requestA{static_cast<Lumora::AsyncApi::ISender*>(peerA.get()), nullptr};
  ClientToHost requestB{static_cast<Lumora::AsyncApi::ISender*>(peerB.get()), nullptr};
  requestA.StartPlay(1, 101, false);
  requestB.StartPlay(2, 102, false);
  ASSERT_TRUE(PumpUntil([&] { return !apiA.Calls.empty() && !apiB.Calls.empty(); }));
  // 49155 is 0xC003, the entity id the host puts into its match setting. The two 101s are the
  // match number and the session id made from it.
  EXPECT_EQ(apiA.Calls[0], "Welcome 101 101 1 1 1 49155 0");
  EXPECT_EQ(apiB.Calls[0], "Welcome 102 102 2 1 1 49155 0");

  Api::NetMobData mob;
  mob.SetServerMoving(true);
  mob.Id = PlayerId(101, 1);
  hostClientApi.SyncMobs(std::span(&mob, 1), 1.0f, 101);
  mob.Id = PlayerId(102, 2);
  hostClientApi.SyncMobs(std::span(&mob, 1), 2.0f, 102);
  ASSERT_TRUE(PumpUntil([&] { return apiA.Calls.size() == 2 && apiB.Calls.size() == 2; }));
  // Keeps pumping after the expected calls have come in, so that a message sent to the wrong
  // client has time to show up in the comparisons below.
  Pump(20);
  // The first call is compared with itself, as it was checked above. What counts here is that
  // exactly one SyncMobs follows it, with this session's own time.
  EXPECT_EQ(apiA.Calls, (std::vector<std::string>{apiA.Calls[0], "SyncMobs 1 1.000000 0"}));
  EXPECT_EQ(apiB.Calls, (std::vector<std::string>{apiB.Calls[0], "SyncMobs 1 2.000000 0"}));
  // The session part of the id does not survive the trip: PlayerId(101, 1) arrives with session 0
  // and the same player number.
  EXPECT_EQ(apiA.Mobs[0].Id, PlayerId(0, 1));

  peerB->Disconnect();
  ASSERT_TRUE(PumpUntil([&] {
    return hostHandler.NewPeers.size() == 2 &&
           hostHandler.NewPeers[1]->State() == ETransceiverState::Disconnected;
  }));
  // Dropped peers are removed while sending, so after the host has seen the disconnect one more
  // message to session 102 is needed before its list is empty. The session itself stays, and 101
  // keeps its peer.
  hostClientApi.SyncMobs(std::span(&mob, 1), 3.0f, 102);
  ASSERT_NE(manager.Find(102), nullptr);
  EXPECT_TRUE(manager.Find(102)->Peers.empty());
  EXPECT_EQ(manager.Find(101)->Peers.size(), 1u);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
