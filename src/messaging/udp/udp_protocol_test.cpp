// Tests of the UDP battle transport: configuration, connection lifecycle, both channels, events for
// disconnects and time-outs, bad input from the network and name resolution. Real sockets on 127.0.0.1.
#include "messaging/udp/udp_protocol.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <enet/protocol.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <utility>

#include "framework/errors.h"
#include "messaging/udp/udp_loopback_test.h"
#include "messaging/udp/udp_peer.h"
#include "platform/clock.h"

namespace Korvane::Network::Stack {
namespace {

using Testing::MakeMessage;
using Testing::RecordingHandler;
using Testing::RecordingReceiver;
using Testing::SendMessage;

// A bare library host of the test, for peers that do not follow this transport's rules.
class RawHost {
 public:
  // Port 0 leaves the choice of port to the system, so several raw hosts can run side by side on
  // the loopback address. `slots` caps the connections this host can hold at once, including ones
  // still connecting or closing, so a test that opens several from one host must ask for more than
  // the default. The two trailing zeros leave bandwidth unlimited in both directions.
  explicit RawHost(std::size_t slots = 1) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    _host.reset(enet_host_create(&address, slots, UdpProtocol::ChannelCount, 0, 0));
  }
  ENetHost* Host() const { return _host.get(); }
  // Queues the connect request without waiting: the datagram leaves and the handshake advances
  // when Service runs. `data` reaches the other side with its connect event, which is where the
  // transport looks for the application hash. The library returns nullptr when no slot is free.
  ENetPeer* ConnectTo(std::uint16_t port, enet_uint32 data) {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    return enet_host_connect(_host.get(), &address, UdpProtocol::ChannelCount, data);
  }
  // Drains what is ready without blocking, since the time-out is 0; no event (0) or an error
  // (negative) ends the loop. A received packet belongs to whoever takes the event, so it is
  // destroyed here after its type has been noted, and the payload itself is not kept.
  void Service() {
    ENetEvent event{};
    while (enet_host_service(_host.get(), &event, 0) > 0) {
      Events.push_back({event.type, event.data, event.peer});
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }
  struct Event {
    ENetEventType Type;
    enet_uint32 Data;
    ENetPeer* Connection;
  };
  // Compares the slot's address, not the connection that once used it. The library hands the same
  // slot to a later connection, so an old entry can match a new connect unless Events is cleared
  // before reconnecting.
  bool Saw(ENetEventType type, const ENetPeer* connection) const {
    for (const auto& event : Events) {
      if (event.Type == type && event.Connection == connection) return true;
    }
    return false;
  }
  std::vector<Event> Events;

 private:
  // Destroying a library host resets its connections without telling the other side, so a
  // transport connected to a RawHost that goes away would notice it through its time-out alone.
  std::unique_ptr<ENetHost, decltype(&enet_host_destroy)> _host{nullptr, &enet_host_destroy};
};

// Goes straight to the library, past the checks of Peer::Send, so it can carry bytes that no peer
// would send. The library copies the bytes into the packet, so the vector may die on return.
// Channel 0 is reliable and ordered: once a later message has arrived, the earlier ones on that
// channel have been handled too.
void SendRaw(ENetPeer* peer, std::vector<std::uint8_t> bytes) {
  enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}

// Reads the tail of the connection's send queue, which is the command queued most recently; for a
// fragmented message that is its last fragment. The cast works because the list node is the first
// member of the command. Look before the next flush or service, which takes commands off this
// queue, and do not keep the pointer past it.
const ENetOutgoingCommand* LastQueuedCommand(ENetPeer* connection) {
  if (enet_list_empty(&connection->outgoingCommands)) return nullptr;
  return reinterpret_cast<const ENetOutgoingCommand*>(
      enet_list_previous(enet_list_end(&connection->outgoingCommands)));
}

// An unchecked cast, valid for peers made by a UdpProtocol. The reference lives no longer than the
// object the shared pointer holds.
UdpPeer& AsUdp(const std::shared_ptr<Peer>& peer) {
  return static_cast<UdpPeer&>(*peer);
}

// Shared ground of the socket tests: one host and one client with their recorders, filled in by
// ConnectOneClient. Tests that need another arrangement start their protocols themselves and leave
// the protocol and peer fields empty.
class UdpProtocolTest : public Testing::UdpLoopbackTest {
 protected:
  void TearDown() override {
    // NameLookup is static and so outlives the test. A replacement left in place would answer the
    // lookups of whichever test runs next, including the one that expects the system resolver.
    UdpProtocol::NameLookup = nullptr;
    UdpLoopbackTest::TearDown();
  }

  // A host with a receiver for every new peer and one connected client.
  void ConnectOneClient() {
    // Set before the host starts, so that a new peer has its receiver from the moment it is
    // announced and no early message can go unrecorded. Results are left in the fixture's fields
    // because the ASSERT_ macros need a function that returns void.
    HostHandler.ReceiverForNewPeers = &HostReceiver;
    HostProtocol = &StartProtocol(HostHandler, true);
    ClientProtocol = &StartProtocol(ClientHandler, false);
    ClientPeer = Connect(*ClientProtocol, *HostProtocol);
    ASSERT_NE(ClientPeer, nullptr);
    // The peer is still connecting at this point, so the receiver is in place before any message
    // can arrive.
    ClientPeer->SetReceiver(&ClientReceiver);
    // The two sides learn of the connection in different frames, because the handshake takes
    // several datagrams. Waiting for both lets the tests send in either direction straight away.
    ASSERT_TRUE(
        PumpUntil([&] { return !ClientHandler.Established.empty() && !HostHandler.NewPeers.empty(); }));
    HostPeer = HostHandler.NewPeers[0];
  }

  // After ConnectOneClient: one more client, connected on both sides (the host's second new peer).
  std::shared_ptr<Peer> ConnectSecondClient(RecordingHandler& handler, RecordingReceiver& receiver) {
    // NewPeers is a history, not a list of live connections: it keeps a peer that has already
    // left. The wait for exactly two entries therefore holds even when the first client is gone,
    // but this helper cannot be used for a third client.
    UdpProtocol& second = StartProtocol(handler, false);
    auto peer = Connect(second, *HostProtocol);
    peer->SetReceiver(&receiver);
    EXPECT_TRUE(PumpUntil([&] { return HostHandler.NewPeers.size() == 2 && !handler.Established.empty(); }));
    return peer;
  }

  RecordingHandler HostHandler;
  RecordingHandler ClientHandler;
  RecordingReceiver HostReceiver;
  RecordingReceiver ClientReceiver;
  // Borrowed pointers, set by ConnectOneClient and null before it; the tests do not delete through
  // them.
  UdpProtocol* HostProtocol = nullptr;
  UdpProtocol* ClientProtocol = nullptr;
  // Shared ownership keeps the peer objects alive after their protocol has forgotten them. The
  // tests of stale and detached peers depend on that: they go on calling a peer whose connection
  // no longer exists.
  std::shared_ptr<Peer> ClientPeer;
  std::shared_ptr<Peer> HostPeer;
};

// [SECTION] Configuration and lifecycle

TEST(UdpPeerConfiguration, HostAndClientDifferOnlyInPortConnectionsAcceptingAndSendBuffer) {
  // Both roles are given the same battle port; the client must ignore it and ask for 0, or a
  // player's app would try to take the host's port on its own machine.
  const auto host = UdpPeerConfiguration::For(true, 9004);
  const auto client = UdpPeerConfiguration::For(false, 9004);
  for (const auto* conf : {&host, &client}) {
    EXPECT_EQ(conf->AppIdentifier, "k.o.r.v.a.n.e._b.t.l.");
    EXPECT_EQ(conf->TimeoutMilliseconds, 30000u);
    EXPECT_TRUE(conf->DualStack);
    EXPECT_EQ(conf->ReceiveBufferSize, 1000000);
    EXPECT_EQ(conf->Mtu, 500u);
    EXPECT_TRUE(conf->UnreliableAboveMtuSentWhole);
  }
  EXPECT_EQ(host.LocalPort, 9004);
  EXPECT_EQ(client.LocalPort, 0);
  EXPECT_EQ(host.MaximumConnections, 1000u);
  EXPECT_EQ(client.MaximumConnections, 1u);
  EXPECT_TRUE(host.AcceptIncomingConnections);
  EXPECT_FALSE(client.AcceptIncomingConnections);
  EXPECT_EQ(host.SendBufferSize, 10000000);
  EXPECT_EQ(client.SendBufferSize, 1000000);
  EXPECT_EQ(UdpProtocolSettings{}.BattlePort, 9004);
  // Flood limits: a few connections per address, a short handshake, one window of waiting data.
  EXPECT_EQ(host.MaxPeersPerAddress, UdpProtocolSettings::DefaultMaxPeersPerAddress);
  EXPECT_EQ(host.UnconfirmedTimeoutMilliseconds, 3000u);
  // With the 8-byte header the largest message is 8 + 65,535 = 65,543 bytes, and 64 messages of
  // 1,400 bytes add 89,600, so one connection may have 155,143 bytes waiting. A limit below the
  // first number would make the largest message undeliverable.
  EXPECT_EQ(host.MaximumWaitingData, UdpProtocol::MaxMessageSize + 64u * 1400u);
}

TEST_F(UdpProtocolTest, StartsOnceShutsDownForGoodAndSwitchesRoleThroughShutdown) {
  // Declared before the protocol, so it is destroyed after it: the protocol borrows the handler
  // and may still call it while shutting down.
  RecordingHandler handler;
  UdpProtocol protocol(handler, LoopbackSettings());
  protocol.Shutdown();  // never started: nothing
  // The role has three states: nothing before the first Start, then true or false. Code that asks
  // for it must not read an empty value as a client.
  EXPECT_FALSE(protocol.IsHost().has_value());
  EXPECT_EQ(protocol.MainPeer(), nullptr);

  protocol.Start(true);
  ASSERT_NE(protocol.MainPeer(), nullptr);
  EXPECT_EQ(protocol.IsHost(), true);
  EXPECT_NE(protocol.LocalPort(), 0);
  // peerCount is the size of the library's slot array, fixed when the host is created, and not the
  // number of connected players. It shows that MaximumConnections reached the library.
  EXPECT_EQ(protocol.MainPeer()->peerCount, 1000u);
  EXPECT_EQ(protocol.MainPeer()->mtu, 500u);
  _ENetHost* first = protocol.MainPeer();
  protocol.Start(true);  // already a host: nothing
  // The same address means that the second Start neither closed nor recreated the library host, so
  // existing connections would have survived it.
  EXPECT_EQ(protocol.MainPeer(), first);

  protocol.Start(false);  // becomes a client: the host is shut down first
  ASSERT_NE(protocol.MainPeer(), nullptr);
  EXPECT_EQ(protocol.IsHost(), false);

  protocol.Shutdown();
  EXPECT_EQ(protocol.MainPeer(), nullptr);
  // The role outlives the shutdown. Start does nothing when asked for the role already held,
  // whether or not a library host exists, which is why the next call leaves MainPeer null.
  EXPECT_EQ(protocol.IsHost(), false);
  protocol.Start(false);  // a shut-down protocol is not started again as the same role
  EXPECT_EQ(protocol.MainPeer(), nullptr);
}

// The first host keeps its port bound while the second asks for the same one, so creating the
// library host fails. The failure is logged rather than thrown, and every later call has to cope
// with a null library host.
TEST_F(UdpProtocolTest, AStartThatCannotOpenItsSocketLeavesTheProtocolWithoutLibraryHost) {
  RecordingHandler handler;
  UdpProtocol& first = StartProtocol(handler, true);
  auto settings = LoopbackSettings();
  settings.BattlePort = first.LocalPort();  // taken
  UdpProtocol second(handler, settings);
  second.Start(true);

  EXPECT_EQ(second.MainPeer(), nullptr);
  // The role is recorded although the socket could not be opened, so IsHost tells which role was
  // asked for and MainPeer whether it is running.
  EXPECT_EQ(second.IsHost(), true);
  EXPECT_TRUE(Log.Contains("networking may be disabled on this device"));
  second.ProcessIncomingEvents(false);  // nothing to service
  second.ProcessOutgoingEvents();
  EXPECT_EQ(second.CreatePeer([] { return std::string("127.0.0.1"); }, first.LocalPort()), nullptr);
  EXPECT_TRUE(Log.Contains("[UdpProtocol] - CreatePeer: the UDP client is not running"));
}

// [SECTION] Connections and messages

TEST_F(UdpProtocolTest, ClientConnectsAndBothSidesExchangeOnBothChannels) {
  HostHandler.ReceiverForNewPeers = &HostReceiver;
  UdpProtocol& host = StartProtocol(HostHandler, true);
  UdpProtocol& client = StartProtocol(ClientHandler, false);
  auto clientPeer = Connect(client, host);
  ASSERT_NE(clientPeer, nullptr);
  // A peer is handed out before the handshake has completed; messages sent in this state are not
  // queued for later but refused, as SendFailuresAreLoggedAndOnlyDroppedMessagesAreCounted shows.
  EXPECT_EQ(clientPeer->State(), ETransceiverState::Connecting);
  clientPeer->SetReceiver(&ClientReceiver);

  ASSERT_TRUE(PumpUntil([&] { return !ClientHandler.Established.empty() && !HostHandler.NewPeers.empty(); }));
  auto hostPeer = HostHandler.NewPeers[0];
  EXPECT_EQ(ClientHandler.Established[0], clientPeer);
  EXPECT_EQ(clientPeer->State(), ETransceiverState::Connected);
  EXPECT_EQ(hostPeer->State(), ETransceiverState::Connected);
  EXPECT_EQ(host.PeerCount(), 1u);
  // The two sides agree on an MTU during the handshake, so both ends are checked: a side left on
  // the library's own default would cut messages differently from what the configuration promises.
  EXPECT_EQ(AsUdp(clientPeer).Connection()->mtu, 500u);
  EXPECT_EQ(AsUdp(hostPeer).Connection()->mtu, 500u);
  EXPECT_EQ(AsUdp(clientPeer).Connection()->timeoutMaximum, 30000u);
  EXPECT_EQ(AsUdp(hostPeer).Connection()->timeoutMaximum, 30000u);

  // The sizes given here are body sizes and the header adds 8 bytes. The 1,200-byte body makes
  // 1,208 bytes, which at 500 bytes per datagram needs at least three fragments; the 2,000-byte
  // body makes the 2,008 bytes named in the log line below.
  auto state = MakeMessage(116, 16, 42);
  auto longUnreliable = MakeMessage(117, 1200);  // above the MTU: arrives whole
  auto tooLong = MakeMessage(3, 2000);           // above 1400: logged, still sent
  auto reply = MakeMessage(4, 24);
  SendMessage(*clientPeer, EChannel::Reliable, state);
  SendMessage(*clientPeer, EChannel::Unreliable, longUnreliable);
  SendMessage(*hostPeer, EChannel::Reliable, tooLong);
  SendMessage(*hostPeer, EChannel::Unreliable, reply);
  ASSERT_TRUE(
      PumpUntil([&] { return HostReceiver.Messages.size() == 2 && ClientReceiver.Messages.size() == 2; }));

  // Messages on different channels may arrive in either order, so they are looked up by type and
  // not by position. A missing type gives nullptr, which the loop below checks before it reads the
  // message.
  auto find = [](const RecordingReceiver& receiver, std::uint8_t type) -> const Testing::ReceivedMessage* {
    for (const auto& message : receiver.Messages) {
      if (message.Header.MessageType == type) return &message;
    }
    return nullptr;
  };
  const std::pair<const Testing::ReceivedMessage*, const std::vector<std::uint8_t>*> expected[] = {
      {find(HostReceiver, 116), &state},
      {find(HostReceiver, 117), &longUnreliable},
      {find(ClientReceiver, 3), &tooLong},
      {find(ClientReceiver, 4), &reply}};
  for (const auto& [received, sent] : expected) {
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->Buffer, *sent);
    // The receiver gets the whole message, header included, and the offset at which the body
    // begins. A receiver that read from offset 0 would take the header for body data.
    EXPECT_EQ(received->BodyOffset, 8);
    EXPECT_EQ(received->Header, MessageHeader::FromBuffer(*sent, 0));
  }
  EXPECT_EQ(find(HostReceiver, 116)->Header.ApiData, 42);
  EXPECT_EQ(find(HostReceiver, 116)->Current, hostPeer.get());
  EXPECT_EQ(find(ClientReceiver, 4)->Current, clientPeer.get());
  // The current peer is set for the length of a delivery, as the recorded Current values show, and
  // is cleared afterwards. Code running outside a delivery must not rely on it.
  EXPECT_EQ(Peer::Current(), nullptr);
  EXPECT_TRUE(Log.Contains("make it smaller"));
  EXPECT_TRUE(Log.Contains("msg 3, 2008 bytes, channel Reliable"));
}

TEST_F(UdpProtocolTest, ChannelsMapToReliableAndToUnreliableSequencedDelivery) {
  ConnectOneClient();
  // One row per combination of channel and size: the body size is chosen below or above the
  // 500-byte MTU, and the command is what the library must have queued for it.
  struct Case {
    EChannel Channel;
    std::size_t Body;
    enet_uint8 Command;
    enet_uint8 LibraryChannel;
  };
  const Case cases[] = {
      {EChannel::Reliable, 16, ENET_PROTOCOL_COMMAND_SEND_RELIABLE, 0},
      {EChannel::Reliable, 1200, ENET_PROTOCOL_COMMAND_SEND_FRAGMENT, 0},
      {EChannel::Unreliable, 16, ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, 1},
      // above the MTU an unreliable message stays unreliable instead of becoming reliable fragments
      {EChannel::Unreliable, 1200, ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT, 1},
  };
  for (const auto& c : cases) {
    auto message = MakeMessage(9, c.Body);
    SendMessage(*ClientPeer, c.Channel, message);
    // Has to be read before ProcessOutgoingEvents, which sends the queued commands. Flushing at
    // the end of every round also makes sure that the tail seen in the next round belongs to that
    // round's message.
    const auto* command = LastQueuedCommand(AsUdp(ClientPeer).Connection());
    ASSERT_NE(command, nullptr);
    // The command byte also carries flags, such as the request for an acknowledgement, so the mask
    // is needed before it can be compared with a command number.
    EXPECT_EQ(command->command.header.command & ENET_PROTOCOL_COMMAND_MASK, c.Command) << c.Body;
    EXPECT_EQ(command->command.header.channelID, c.LibraryChannel) << c.Body;
    ClientProtocol->ProcessOutgoingEvents();
  }
  EXPECT_TRUE(PumpUntil([&] { return HostReceiver.Messages.size() == 4; }));
}

TEST_F(UdpProtocolTest, AReceiverErrorIsLoggedAndTheNextMessageIsStillDelivered) {
  ConnectOneClient();
  HostReceiver.OnReceive = [](const MessageHeader& header) {
    if (header.MessageType == 2) throw std::runtime_error("receiver broke");
  };
  for (std::uint8_t type : {1, 2, 3}) {
    auto message = MakeMessage(type, 8);
    SendMessage(*ClientPeer, EChannel::Reliable, message);
  }
  // All three are expected, the throwing one included: the receiver records a message before its
  // hook runs. The error must therefore stop neither the rest of the batch nor the connection.
  ASSERT_TRUE(PumpUntil([&] { return HostReceiver.Messages.size() == 3; }));
  EXPECT_EQ(HostReceiver.Messages[1].Current, HostPeer.get());
  EXPECT_EQ(HostReceiver.Messages[2].Header.MessageType, 3);
  // The current peer has to be cleared on the way out of a failed delivery as well, or later code
  // would act in the name of a peer whose message is long over.
  EXPECT_EQ(Peer::Current(), nullptr);
  EXPECT_TRUE(Log.Contains("receiver broke"));
}

// [SECTION] Disconnects and time-outs

TEST_F(UdpProtocolTest, DisconnectOfAHostPeerClosesOnlyThatConnection) {
  ConnectOneClient();
  RecordingHandler secondHandler;
  RecordingReceiver secondReceiver;
  ConnectSecondClient(secondHandler, secondReceiver);
  ASSERT_EQ(HostHandler.NewPeers.size(), 2u);

  HostPeer->Disconnect();
  // Checked without pumping in between: on the side that disconnects, the state and the peer table
  // change within the call. The other side learns of it over the network, so the client's half
  // needs PumpUntil.
  EXPECT_EQ(HostPeer->State(), ETransceiverState::Disconnected);
  EXPECT_EQ(HostProtocol->PeerCount(), 1u);
  ASSERT_TRUE(PumpUntil([&] { return !ClientHandler.Broken.empty(); }));
  EXPECT_EQ(ClientHandler.Broken[0], ClientPeer);
  EXPECT_EQ(ClientPeer->State(), ETransceiverState::Disconnected);
  Pump(20);  // the host's own close comes back as an expected disconnect, not as a broken peer
  EXPECT_TRUE(HostHandler.Broken.empty());
  EXPECT_FALSE(Log.Contains("unregistered connection"));

  auto toSecond = MakeMessage(5, 8);
  SendMessage(*HostHandler.NewPeers[1], EChannel::Reliable, toSecond);
  ASSERT_TRUE(PumpUntil([&] { return secondReceiver.Messages.size() == 1; }));

  auto toClosed = MakeMessage(6, 8);
  SendMessage(*HostPeer, EChannel::Reliable, toClosed);  // closed: logged, nothing sent
  EXPECT_TRUE(Log.Contains("[UdpPeer] - Send: NotConnected, msg 6"));
  HostPeer->Disconnect();  // already Disconnected: nothing
}

// Regression guard: a peer object held above after its player left must never reach the next player that
// the library gives the same connection slot.
TEST_F(UdpProtocolTest, AStaleHostPeerNeverReachesTheNextPlayerOnTheSameSlot) {
  ConnectOneClient();
  // Taken while the peer is connected, because the peer drops its connection pointer once the
  // player has left. The pointer is kept for comparison and not to reach the connection through
  // it.
  _ENetPeer* const slot = AsUdp(HostPeer).Connection();
  ClientPeer->Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return !HostHandler.Broken.empty(); }));
  ASSERT_EQ(HostHandler.Broken[0], HostPeer);

  RecordingHandler nextHandler;
  RecordingReceiver nextReceiver;
  auto nextPeer = ConnectSecondClient(nextHandler, nextReceiver);
  ASSERT_EQ(HostHandler.NewPeers.size(), 2u);
  const std::shared_ptr<Peer> fresh = HostHandler.NewPeers[1];
  // The point of the test depends on the slot being reused. As an assertion it stops the test here
  // if the library picks another slot, instead of letting the checks below pass without testing
  // anything.
  ASSERT_EQ(AsUdp(fresh).Connection(), slot);  // the same library slot, a new peer object
  EXPECT_NE(fresh, HostPeer);
  EXPECT_EQ(AsUdp(HostPeer).Connection(), nullptr);

  auto stale = MakeMessage(41, 8);
  // Sent before the live message on the same reliable channel: if it leaked into the new
  // connection it would arrive first. Finding exactly one message, of type 42, therefore proves
  // that it went nowhere.
  SendMessage(*HostPeer, EChannel::Reliable, stale);
  HostPeer->Disconnect();  // must not close the new player's connection
  auto live = MakeMessage(42, 8);
  SendMessage(*fresh, EChannel::Reliable, live);
  ASSERT_TRUE(PumpUntil([&] { return !nextReceiver.Messages.empty(); }));
  Pump(20);
  ASSERT_EQ(nextReceiver.Messages.size(), 1u);
  EXPECT_EQ(nextReceiver.Messages[0].Header.MessageType, 42);
  EXPECT_EQ(nextPeer->State(), ETransceiverState::Connected);

  // What the new player sends is handed up as the new peer's, never the stale one's.
  const std::size_t before = HostReceiver.Messages.size();
  // The opposite direction: the host maps the connection to its peer object, and that mapping must
  // now give the fresh object although the slot's address is unchanged.
  auto up = MakeMessage(43, 8);
  SendMessage(*nextPeer, EChannel::Reliable, up);
  ASSERT_TRUE(PumpUntil([&] { return HostReceiver.Messages.size() == before + 1; }));
  EXPECT_EQ(HostReceiver.Messages.back().Current, fresh.get());
}

// A well-formed connect request, as a client sends it, that its sender will never confirm.
std::vector<std::uint8_t> UnansweredConnect(enet_uint32 connectId) {
  // Builds the datagram by hand: a 4-byte protocol header (peer id with flags, then the sent time)
  // followed by the connect command. The peer id is the maximum, which marks a sender that has
  // none yet, and the flag announces that the sent time follows. Fields are in network byte order,
  // as the library reads them.
  std::vector<std::uint8_t> bytes(4 + sizeof(ENetProtocolConnect));
  const enet_uint16 peerId = ENET_HOST_TO_NET_16(
      static_cast<enet_uint16>(static_cast<unsigned>(ENET_PROTOCOL_MAXIMUM_PEER_ID) |
                               static_cast<unsigned>(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)));
  const enet_uint16 sentTime = ENET_HOST_TO_NET_16(1);
  std::memcpy(bytes.data(), &peerId, 2);
  std::memcpy(bytes.data() + 2, &sentTime, 2);
  ENetProtocolConnect connect{};
  connect.header.command =
      static_cast<enet_uint8>(static_cast<unsigned>(ENET_PROTOCOL_COMMAND_CONNECT) |
                              static_cast<unsigned>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
  connect.header.channelID = 0xFF;
  connect.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(1);
  connect.incomingSessionID = 0xFF;
  connect.outgoingSessionID = 0xFF;
  connect.mtu = ENET_HOST_TO_NET_32(1400);
  connect.windowSize = ENET_HOST_TO_NET_32(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
  connect.channelCount = ENET_HOST_TO_NET_32(UdpProtocol::ChannelCount);
  connect.packetThrottleInterval = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_INTERVAL);
  connect.packetThrottleAcceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
  connect.packetThrottleDeceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_DECELERATION);
  // An opaque token that the library compares but does not interpret, so it needs no byte swap. It
  // has to differ between requests from one socket, because the library ignores a repeat with the
  // same address, port and id instead of giving it another slot.
  connect.connectID = connectId;
  connect.data = ENET_HOST_TO_NET_32(ApplicationIdentifierHash(UdpPeerConfiguration::ApplicationIdentifier));
  std::memcpy(bytes.data() + 4, &connect, sizeof connect);
  return bytes;
}

// Counts slots in the library's own array, since a connection still in its handshake has raised no
// connect event and so appears neither in NewPeers nor in PeerCount. The address is compared
// without its port. Needs a running library host.
std::size_t HandshakingOrConnectedFrom(const UdpProtocol& protocol, const char* ip) {
  ENetAddress address{};
  enet_address_set_host_ip(&address, ip);
  std::size_t count = 0;
  const ENetHost* host = protocol.MainPeer();
  for (std::size_t i = 0; i < host->peerCount; ++i) {
    const ENetPeer& connection = host->peers[i];
    if (connection.state != ENET_PEER_STATE_DISCONNECTED && connection.address.host == address.host) ++count;
  }
  return count;
}

// Regression: 1,000 unanswered connects from one address took every slot of the host for 30 s.
TEST_F(UdpProtocolTest, AConnectFloodFromOneAddressLeavesRoomForOthersAndClearsQuickly) {
  UdpProtocol& host = StartProtocol(HostHandler, true);
  // A plain socket is used because a library host would answer the handshake by itself. Replies to
  // this socket are never read, so none of its connections is confirmed.
  const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(host.LocalPort());
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (enet_uint32 i = 1; i <= 1000; ++i) {
    const auto datagram = UnansweredConnect(i);
    ::sendto(sock, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target),
             sizeof target);
    // Servicing along the way keeps the socket's receive buffer from overflowing; datagrams lost
    // there would leave the per-address limit untested.
    if (i % 100 == 0) Pump(2);
  }
  Pump(20);
  ::close(sock);
  const std::size_t flooded = HandshakingOrConnectedFrom(host, "127.0.0.1");
  EXPECT_GE(flooded, 1u);  // the flood did arrive
  // The limit is what stops the flood: of 1,000 requests with different ids, at most 8 may hold a
  // slot at the same time.
  EXPECT_LE(flooded, UdpProtocolSettings::DefaultMaxPeersPerAddress);

  // A player from another address connects at once.
  UdpProtocolSettings otherAddress = LoopbackSettings();
  otherAddress.BindAddress = "127.0.0.2";
  RecordingHandler otherHandler;
  _protocols.push_back(std::make_unique<UdpProtocol>(otherHandler, otherAddress));
  _protocols.back()->Start(false);
  ASSERT_NE(Connect(*_protocols.back(), host), nullptr);
  ASSERT_TRUE(
      PumpUntil([&] { return !otherHandler.Established.empty() && HostHandler.NewPeers.size() == 1; }));

  // The unconfirmed connections are gone after the short time-out (the library's clock is stepped), so
  // the flooded address itself can connect again.
  enet_time_set(enet_time_get() + 3500);
  // The clock step of 3,500 ms lies past the 3,000 ms allowed for an unconfirmed handshake but far
  // below the 30,000 ms of an established connection. The flood's slots must therefore be free
  // while the other player, checked below, stays connected.
  Pump(2);
  EXPECT_EQ(HandshakingOrConnectedFrom(host, "127.0.0.1"), 0u);
  EXPECT_EQ(otherHandler.Broken.size(), 0u);
  UdpProtocol& sameAddress = StartProtocol(ClientHandler, false);
  ASSERT_NE(Connect(sameAddress, host), nullptr);
  EXPECT_TRUE(
      PumpUntil([&] { return !ClientHandler.Established.empty() && HostHandler.NewPeers.size() == 2; }));
}

TEST_F(UdpProtocolTest, ASecondCreatePeerOnAClientClosesTheFirstConnection) {
  ConnectOneClient();
  RecordingHandler otherHostHandler;
  UdpProtocol& otherHost = StartProtocol(otherHostHandler, true);

  // A client has a single slot, so the first connection must release it before the new one can be
  // opened. Waiting for the old host to acknowledge the close would leave this call without a
  // slot.
  auto next = Connect(*ClientProtocol, otherHost);
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    return !HostHandler.Broken.empty() && ClientHandler.Established.size() == 2 &&
           !ClientHandler.Broken.empty();
  }));
  EXPECT_EQ(HostHandler.Broken[0], HostPeer);
  // Replacing a connection is reported to the client's handler as a broken peer, unlike a direct
  // Disconnect, after which the host's handler hears nothing.
  EXPECT_EQ(ClientHandler.Broken[0], ClientPeer);
  EXPECT_EQ(ClientHandler.Established[1], next);
  EXPECT_EQ(next->State(), ETransceiverState::Connected);
  EXPECT_EQ(ClientProtocol->PeerCount(), 1u);
  EXPECT_EQ(otherHostHandler.NewPeers.size(), 1u);
}

TEST_F(UdpProtocolTest, ASilentConnectionTimesOutAfterThirtySecondsOnEitherSide) {
  ConnectOneClient();
  // The client stops servicing; the host's reliable message stays unacknowledged. The library's clock
  // is stepped forward instead of waited for.
  auto message = MakeMessage(7, 8);
  SendMessage(*HostPeer, EChannel::Reliable, message);
  // Puts the message on the wire. The time-out is measured from reliable data that stays
  // unacknowledged, so without this flush the steps of the clock would have nothing to act on.
  HostProtocol->ProcessOutgoingEvents();
  enet_time_set(enet_time_get() + 29000);
  HostProtocol->ProcessIncomingEvents(false);
  EXPECT_TRUE(HostHandler.Broken.empty());
  // The two steps enclose the limit: 29,000 ms is below 30,000 and must leave the connection
  // alone, while 29,000 + 2,000 = 31,000 ms is past it and must break it.
  enet_time_set(enet_time_get() + 2000);
  HostProtocol->ProcessIncomingEvents(false);
  ASSERT_EQ(HostHandler.Broken.size(), 1u);
  EXPECT_EQ(HostHandler.Broken[0], HostPeer);
  EXPECT_EQ(HostPeer->State(), ETransceiverState::Disconnected);
  EXPECT_EQ(HostProtocol->PeerCount(), 0u);

  // The host forgot the connection, so the client's own message is never acknowledged either.
  ClientProtocol->ProcessIncomingEvents(false);
  SendMessage(*ClientPeer, EChannel::Reliable, message);
  ClientProtocol->ProcessOutgoingEvents();
  // The host reads the datagram and has no connection to match it to, so no acknowledgement goes
  // back. The client's own time-out is then the one thing that can end its side.
  HostProtocol->ProcessIncomingEvents(false);
  enet_time_set(enet_time_get() + 31000);
  ClientProtocol->ProcessIncomingEvents(false);
  ASSERT_EQ(ClientHandler.Broken.size(), 1u);
  EXPECT_EQ(ClientHandler.Broken[0], ClientPeer);
  EXPECT_EQ(ClientPeer->State(), ETransceiverState::Disconnected);
}

TEST_F(UdpProtocolTest, AnIgnoredFrameLosesItsDataAndStatusChangesButForgetsClosedConnections) {
  ConnectOneClient();
  auto message = MakeMessage(8, 8);
  SendMessage(*HostPeer, EChannel::Reliable, message);
  HostProtocol->ProcessOutgoingEvents();
  // The message is taken from the library and thrown away in this frame. The library acknowledges
  // it all the same, so the host does not send it again, and the pumping that follows shows that
  // it is lost and not merely late.
  ClientProtocol->ProcessIncomingEvents(true);
  Pump(20);
  EXPECT_TRUE(ClientReceiver.Messages.empty());

  HostPeer->Disconnect();
  HostProtocol->ProcessOutgoingEvents();
  // Bounded, so that a disconnect that never arrives fails the check below instead of hanging the
  // test. The client is serviced with ignoreMessages throughout, so the bookkeeping seen
  // afterwards was done by ignored frames.
  for (int frame = 0; frame < 1000 && ClientPeer->State() != ETransceiverState::Disconnected; ++frame) {
    ClientProtocol->ProcessIncomingEvents(true);
    HostProtocol->ProcessIncomingEvents(false);
  }
  EXPECT_EQ(ClientPeer->State(), ETransceiverState::Disconnected);
  // Skipping the callback must not skip the cleanup: the handler hears nothing, yet the peer is
  // marked disconnected and leaves the table. An entry left behind would point at a slot the
  // library reuses.
  EXPECT_TRUE(ClientHandler.Broken.empty());
  EXPECT_EQ(ClientProtocol->PeerCount(), 0u);
}

TEST_F(UdpProtocolTest, ShutdownDetachesThePeersItsOwnersStillHold) {
  ConnectOneClient();
  HostProtocol->Shutdown();
  EXPECT_EQ(HostPeer->State(), ETransceiverState::Disconnected);
  // The library host owned the connection's memory and is gone, so a peer that outlives it must
  // not keep the pointer. The calls below would otherwise reach into freed memory.
  EXPECT_EQ(AsUdp(HostPeer).Connection(), nullptr);
  auto message = MakeMessage(1, 8);
  SendMessage(*HostPeer, EChannel::Unreliable, message);  // nothing sent, nothing touched
  HostPeer->Disconnect();
  EXPECT_TRUE(Log.Contains("NotConnected"));
  ASSERT_TRUE(PumpUntil([&] { return !ClientHandler.Broken.empty(); }));  // told by the shutdown
}

// [SECTION] Sending failures

TEST_F(UdpProtocolTest, SendFailuresAreLoggedAndOnlyDroppedMessagesAreCounted) {
  std::vector<std::pair<std::string, std::int64_t>> counted;
  UdpHooks::MetricIncrement = [&](std::string_view counter, std::int64_t amount) {
    counted.emplace_back(std::string(counter), amount);
  };
  HostHandler.ReceiverForNewPeers = &HostReceiver;
  UdpProtocol& host = StartProtocol(HostHandler, true);
  UdpProtocol& client = StartProtocol(ClientHandler, false);
  auto peer = Connect(client, host);

  auto message = MakeMessage(11, 8);
  SendMessage(*peer, EChannel::Reliable, message);  // still connecting
  EXPECT_TRUE(Log.Contains("[UdpPeer] - Send: NotConnected, msg 11, 16 bytes, channel Reliable"));
  // A message refused for lack of a connection is logged but does not move the counter, which is
  // kept for messages dropped while connected.
  EXPECT_TRUE(counted.empty());

  ASSERT_TRUE(PumpUntil([&] { return !ClientHandler.Established.empty(); }));
  std::vector<std::uint8_t> oversized(UdpProtocol::MaxMessageSize + 1, 0);  // longer than any message
  // An otherwise valid header is written at the front, so that size is the one thing wrong: 65,543
  // + 1 = 65,544 bytes, a single byte past the limit.
  MessageHeader::Empty.Write(oversized);
  const auto dropped = peer->Send(EChannel::Reliable, MessageHeader::Empty, oversized,
                                  static_cast<std::int32_t>(oversized.size()));
  // The returned status is Ok even though nothing was sent. A caller cannot tell a dropped message
  // from a sent one by the result and has to look at the log line or the counter.
  EXPECT_EQ(dropped.GetResult().Status, Lumora::AsyncApi::EMessageStatus::Ok);
  EXPECT_TRUE(Log.Contains("[UdpPeer] - Send: Dropped, msg 0"));
  EXPECT_EQ(counted, (std::vector<std::pair<std::string, std::int64_t>>{{"droppedUdpMsg", 1}}));

  // The buffer holds 8 + 8 = 16 bytes. 17 reads one past its end, 7 is one short of a header and 0
  // is the empty case; these are errors of the caller and throw, unlike the failures above, which
  // are logged.
  for (const std::int32_t count : {17, 7, 0}) {  // past the buffer, or shorter than a header
    EXPECT_THROW((void)peer->Send(EChannel::Reliable, MessageHeader::Empty, message, count),
                 Lumora::ArgumentOutOfRangeException)
        << count;
  }
}

// [SECTION] Bad input from the network

TEST_F(UdpProtocolTest, MalformedMessagesAreDroppedBeforeTheyReachAReceiver) {
  HostHandler.ReceiverForNewPeers = &HostReceiver;
  UdpProtocol& host = StartProtocol(HostHandler, true);
  RawHost raw;
  ENetPeer* connection =
      raw.ConnectTo(host.LocalPort(), ApplicationIdentifierHash(UdpPeerConfiguration::ApplicationIdentifier));
  // The fixture does not know this raw host, so it has to be serviced from the pumping hook;
  // otherwise its handshake would never finish and its messages would never leave.
  ExtraPump = [&] { raw.Service(); };
  ASSERT_TRUE(PumpUntil([&] { return !HostHandler.NewPeers.empty(); }));

  auto bodyTooLong = MakeMessage(21, 20);
  // Byte 6 holds the low half of the 16-bit body size. Changing it from 20 to 100 leaves the
  // message long enough for its header but makes the header claim 80 bytes that did not arrive.
  bodyTooLong[6] = 100;  // BodySize 100, 20 arrive
  const std::vector<std::vector<std::uint8_t>> bad = {{}, {1, 2, 3}, {0, 0, 0, 0, 0, 22, 0}, bodyTooLong};
  for (const auto& bytes : bad) SendRaw(connection, bytes);
  // A well-formed message sent last on the same ordered channel: its arrival means that the four
  // bad ones have been processed, and that they did not cost the sender its connection.
  SendRaw(connection, MakeMessage(23, 8));
  ASSERT_TRUE(PumpUntil([&] { return !HostReceiver.Messages.empty(); }));
  Pump(20);

  ASSERT_EQ(HostReceiver.Messages.size(), 1u);
  EXPECT_EQ(HostReceiver.Messages[0].Header.MessageType, 23);
  EXPECT_TRUE(Log.Contains("[UdpPeer] - Receive: malformed message 1 from 127.0.0.1:"));
  EXPECT_TRUE(Log.Contains("dropped: a 0-byte message shorter than its header"));
  EXPECT_TRUE(Log.Contains("dropped: a 7-byte message shorter than its header"));
  EXPECT_TRUE(Log.Contains("dropped: msg 21: body of 100 bytes, 20 arrived"));
}

// A sender of malformed messages (cut short, or bodies its receiver refuses) is counted against its
// address: its reports are limited to a few lines and one a second, and the host closes the connection at
// the limit while another player's connection (here from the same address) is served on.
TEST_F(UdpProtocolTest, AHostCountsAPeersMalformedMessagesLimitsTheirLinesAndDisconnectsItAtTheLimit) {
  ConnectOneClient();
  // Three ways for a receiver to fail: types 9 and 10 raise the errors that count as bad input
  // from the sender, while type 11 raises a general error that must be treated as the host's own
  // failure.
  HostReceiver.OnReceive = [](const MessageHeader& header) {
    if (header.MessageType == 9) throw Lumora::FormatException("body refused");
    if (header.MessageType == 10) throw Lumora::ArgumentOutOfRangeException("MessageType", "MessageId: 10");
    if (header.MessageType == 11) throw std::runtime_error("the host's own failure");
  };
  RecordingHandler otherHandler;
  RecordingReceiver otherReceiver;
  const auto otherPeer = ConnectSecondClient(otherHandler, otherReceiver);
  const auto reports = [&] {
    std::size_t n = 0;
    // rfind with position 0 tests whether the line starts with the prefix, and the comparison adds
    // 1 or 0 to the count.
    for (const auto& line : Log.Messages()) n += line.rfind("[UdpPeer] - Receive: ", 0) == 0;
    return n;
  };

  // A failure of the host's own is no fault of the sender's: logged as before, not counted.
  auto own = MakeMessage(11, 8);
  SendMessage(*ClientPeer, EChannel::Reliable, own);
  ASSERT_TRUE(PumpUntil([&] { return Log.Contains("the host's own failure"); }));
  auto* hostPeer = dynamic_cast<UdpPeer*>(HostPeer.get());
  ASSERT_NE(hostPeer, nullptr);
  EXPECT_EQ(hostPeer->MalformedMessages(), 0u);

  Log.Clear();
  // Stops one short of the limit (i + 1 < Max sends Max - 1 messages) so that the state just below
  // it can be checked. Alternating between types 9 and 10 shows that both kinds of refusal feed
  // the same count.
  for (std::uint32_t i = 0; i + 1 < UdpPeer::MaxMalformedMessages; ++i) {
    auto bad = MakeMessage(i % 2 == 0 ? 9 : 10, 8);
    SendMessage(*ClientPeer, EChannel::Reliable, bad);
  }
  ASSERT_TRUE(PumpUntil([&] { return hostPeer->MalformedMessages() == UdpPeer::MaxMalformedMessages - 1; }));
  EXPECT_EQ(reports(), UdpPeer::MalformedLogBurst) << "the rest wait for the next second";
  EXPECT_TRUE(Log.Contains("dropped: msg 9: body refused"));
  EXPECT_TRUE(Log.Contains("dropped: msg 10: MessageId: 10"));
  EXPECT_EQ(HostPeer->State(), ETransceiverState::Connected) << "below the limit";

  // The next second's report counts what was not reported; the one at the limit closes the connection.
  Platform::Clock::Default().AdvanceRealTime(UdpPeer::MalformedLogIntervalSeconds);
  // The same burst goes on past the limit: what the closed connection still had in flight is dropped
  // without a line.
  for (int i = 0; i < 20; ++i) {
    auto more = MakeMessage(9, 8);
    SendMessage(*ClientPeer, EChannel::Reliable, more);
  }
  ASSERT_TRUE(PumpUntil([&] { return HostPeer->State() == ETransceiverState::Disconnected; }));
  Pump(50);
  // The count stays at the limit although twenty more messages were sent: the first of them
  // reaches it and closes the connection, and the remainder no longer counts.
  EXPECT_EQ(hostPeer->MalformedMessages(), UdpPeer::MaxMalformedMessages);
  EXPECT_FALSE(Log.Contains("data from an unregistered connection"));
  // Of the Max - 1 messages before the clock step, MalformedLogBurst had a line of their own. The
  // difference is what the next report has to account for, so no message goes unmentioned.
  EXPECT_TRUE(Log.Contains("(" +
                           std::to_string(UdpPeer::MaxMalformedMessages - 1 - UdpPeer::MalformedLogBurst) +
                           " more since the last report)"));
  EXPECT_TRUE(Log.Contains(" sent " + std::to_string(UdpPeer::MaxMalformedMessages) +
                           " malformed messages, disconnected"));
  // The lines of the first burst, then the report that sums up the unreported ones and the line
  // about the disconnect.
  EXPECT_EQ(reports(), UdpPeer::MalformedLogBurst + 2);
  ASSERT_TRUE(PumpUntil([&] { return ClientPeer->State() == ETransceiverState::Disconnected; }));

  // The other player is still served.
  auto fine = MakeMessage(31, 8);
  SendMessage(*otherPeer, EChannel::Reliable, fine);
  ASSERT_TRUE(PumpUntil([&] {
    return !HostReceiver.Messages.empty() && HostReceiver.Messages.back().Header.MessageType == 31;
  }));
  EXPECT_EQ(otherPeer->State(), ETransceiverState::Connected);
}

// The allowance belongs to the address over a window: a sender that reconnects after its connection was
// closed gets no fresh one. Its new connections are refused until the window ends (one line a second,
// however often it tries), a connection the address already had is served on, and after the window the
// address is served again.
TEST_F(UdpProtocolTest, AReconnectingSenderOfMalformedMessagesGetsNoFreshAllowance) {
  HostHandler.ReceiverForNewPeers = &HostReceiver;
  UdpProtocol& host = StartProtocol(HostHandler, true);
  const auto hash = ApplicationIdentifierHash(UdpPeerConfiguration::ApplicationIdentifier);
  RawHost honest, sender(8);
  ExtraPump = [&] {
    honest.Service();
    sender.Service();
  };
  ENetPeer* good = honest.ConnectTo(host.LocalPort(), hash);
  ASSERT_TRUE(PumpUntil(
      [&] { return honest.Saw(ENET_EVENT_TYPE_CONNECT, good) && HostHandler.NewPeers.size() == 1; }));
  ENetPeer* first = sender.ConnectTo(host.LocalPort(), hash);
  ASSERT_TRUE(PumpUntil(
      [&] { return sender.Saw(ENET_EVENT_TYPE_CONNECT, first) && HostHandler.NewPeers.size() == 2; }));
  for (std::uint32_t i = 0; i < UdpPeer::MaxMalformedMessages; ++i) SendRaw(first, {1, 2, 3});
  ASSERT_TRUE(PumpUntil([&] { return sender.Saw(ENET_EVENT_TYPE_DISCONNECT, first); }));
  EXPECT_TRUE(Log.Contains("malformed messages, disconnected; its address is refused for the next 60 s"));

  Log.Clear();
  const auto refusals = [&] {
    std::size_t n = 0;
    for (const auto& line : Log.Messages()) n += line.find("[UdpProtocol] - refused 127.0.0.1:") == 0;
    return n;
  };
  for (int round = 0; round < 3; ++round) {
    sender.Events.clear();  // the library reuses its connection slots
    ENetPeer* again = sender.ConnectTo(host.LocalPort(), hash);
    // A refusal reaches the sender as a disconnect and not as silence: the library completes the
    // handshake first, and the host closes the connection when it sees the connect event.
    ASSERT_TRUE(PumpUntil([&] { return sender.Saw(ENET_EVENT_TYPE_DISCONNECT, again); })) << round;
  }
  EXPECT_EQ(HostHandler.NewPeers.size(), 2u) << "no connection of the address is taken on";
  EXPECT_EQ(refusals(), 1u) << "one line within the second";
  // The line is written at the first refusal and counts just that one. The two later attempts fall
  // within the same second and wait for a report that this test does not reach.
  EXPECT_TRUE(Log.Contains("its address sent too many malformed messages (1 refused since the last report)"));
  EXPECT_FALSE(Log.Contains("[UdpPeer] - Receive: malformed message")) << "nothing more to count";

  auto fine = MakeMessage(31, 8);
  // The honest connection shares the refused address but was there before. The refusal applies to
  // new connections, so this one must keep working.
  SendRaw(good, fine);
  ASSERT_TRUE(PumpUntil([&] {
    return !HostReceiver.Messages.empty() && HostReceiver.Messages.back().Header.MessageType == 31;
  }));

  // The window runs on the platform's real-time clock and not on the library's clock, so advancing
  // it does not bring any connection closer to its time-out.
  Platform::Clock::Default().AdvanceRealTime(UdpPeer::MalformedWindowSeconds);
  sender.Events.clear();
  ENetPeer* later = sender.ConnectTo(host.LocalPort(), hash);
  ASSERT_TRUE(PumpUntil(
      [&] { return sender.Saw(ENET_EVENT_TYPE_CONNECT, later) && HostHandler.NewPeers.size() == 3; }));
  SendRaw(later, {1, 2, 3});
  ASSERT_TRUE(PumpUntil([&] { return Log.Contains("[UdpPeer] - Receive: malformed message 1 from"); }))
      << "a fresh window";
  EXPECT_EQ(HostHandler.NewPeers.back()->State(), ETransceiverState::Connected);
}

// A connection that sends more than its budget of messages has the rest dropped before they reach the
// chain above (one line a second counts them); another connection is served in full, and the budget
// refills with the time.
TEST_F(UdpProtocolTest, AHostDropsAConnectionsMessagesPastItsBudgetBeforeTheyAreHandedUp) {
  ConnectOneClient();
  RecordingHandler otherHandler;
  RecordingReceiver otherReceiver;
  const auto otherPeer = ConnectSecondClient(otherHandler, otherReceiver);
  // The limit is given as a rate per second; one second's worth is also the largest burst that
  // passes before the budget has to refill.
  const auto budget = static_cast<std::size_t>(UdpPeer::MaxMessagesPerSecond);
  const auto delivered = [&](std::uint8_t type) {
    return static_cast<std::size_t>(
        std::count_if(HostReceiver.Messages.begin(), HostReceiver.Messages.end(),
                      [type](const auto& m) { return m.Header.MessageType == type; }));
  };
  Log.Clear();
  for (std::size_t i = 0; i < budget + 400; ++i) {
    auto message = MakeMessage(41, 8);
    SendMessage(*ClientPeer, EChannel::Reliable, message);
    // Pumping every 50 messages keeps the send queue short, so the burst is not held up or lost
    // before it reaches the budget.
    if (i % 50 == 0) Pump(1);
  }
  ASSERT_TRUE(PumpUntil([&] { return delivered(41) >= budget; }));
  for (int i = 0; i < 5; ++i) {
    auto message = MakeMessage(42, 8);
    SendMessage(*otherPeer, EChannel::Reliable, message);
  }
  ASSERT_TRUE(PumpUntil([&] { return delivered(42) == 5; }));
  Pump(50);
  // The wait above ends at the budget, so the extra pumping gives surplus messages time to show up
  // before the exact count is taken. An equal count also means that nothing was refilled during
  // the burst.
  EXPECT_EQ(delivered(41), budget) << "the rest was dropped before the chain saw it";
  std::size_t reports = 0;
  for (const auto& line : Log.Messages())
    reports +=
        line.find(" sends more than " + std::to_string(budget) + " messages a second: ") != std::string::npos;
  EXPECT_EQ(reports, 1u);

  Platform::Clock::Default().AdvanceRealTime(1.0);
  auto later = MakeMessage(43, 8);
  SendMessage(*ClientPeer, EChannel::Reliable, later);
  ASSERT_TRUE(PumpUntil([&] { return delivered(43) == 1; })) << "the budget refilled";
}

TEST_F(UdpProtocolTest, ConnectionsOfAnotherApplicationAndConnectsToAClientAreRefused) {
  UdpProtocol& host = StartProtocol(HostHandler, true);
  UdpProtocol& client = StartProtocol(ClientHandler, false);
  RawHost stranger(2);
  // 0xBAD is not the application's hash, whereas the connect to the client carries the right one.
  // The client's refusal can therefore be due to its role alone.
  ENetPeer* toHost = stranger.ConnectTo(host.LocalPort(), 0xBAD);
  ENetPeer* toClient = stranger.ConnectTo(
      client.LocalPort(), ApplicationIdentifierHash(UdpPeerConfiguration::ApplicationIdentifier));
  ExtraPump = [&] { stranger.Service(); };

  // The library completes its handshake before the host sees the connect data, so the host closes it.
  ASSERT_TRUE(PumpUntil([&] { return stranger.Saw(ENET_EVENT_TYPE_DISCONNECT, toHost); }));
  for (const auto& event : stranger.Events) {
    if (event.Type == ENET_EVENT_TYPE_DISCONNECT) {
      EXPECT_EQ(event.Data, static_cast<enet_uint32>(EDisconnectReason::WrongApplication));
    }
  }
  // Nothing can be waited for when the expected result is that nothing happens, so a generous
  // number of frames is pumped before the empty lists are checked.
  Pump(200);
  EXPECT_TRUE(HostHandler.NewPeers.empty());
  EXPECT_EQ(host.PeerCount(), 0u);
  EXPECT_TRUE(Log.Contains("wrong application identifier"));
  // A client answers no connect request at all.
  EXPECT_FALSE(stranger.Saw(ENET_EVENT_TYPE_CONNECT, toClient));
  EXPECT_EQ(toClient->state, ENET_PEER_STATE_CONNECTING);
  EXPECT_EQ(client.PeerCount(), 0u);
}

TEST_F(UdpProtocolTest, AGarbageBurstFromOneAddressDoesNotStopTheHostServingOthers) {
  ConnectOneClient();
  const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(HostProtocol->LocalPort());
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A fixed seed gives the same datagrams in every run, so a failure can be repeated.
  std::mt19937 random(1234);
  std::vector<std::uint8_t> datagram;
  for (int i = 0; i < 3000; ++i) {
    datagram.resize(1 + random() % 600);
    for (auto& byte : datagram) byte = static_cast<std::uint8_t>(random());
    if (i % 3 == 0) {  // addressed like a connect request or to the live connection
      datagram[0] = i % 2 == 0 ? 0x0F : 0x00;
      datagram[1] = i % 2 == 0 ? 0xFF : 0x00;
    }
    ::sendto(sock, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target),
             sizeof target);
    if (i % 500 == 0) PumpFrame();
  }
  ::close(sock);

  auto message = MakeMessage(31, 8);
  // Shows that the garbage, part of which is addressed like the live connection's traffic, has
  // neither broken that connection nor upset its sequence of reliable messages.
  SendMessage(*ClientPeer, EChannel::Reliable, message);
  ASSERT_TRUE(PumpUntil([&] { return !HostReceiver.Messages.empty(); }));
  EXPECT_EQ(HostReceiver.Messages.back().Header.MessageType, 31);
  EXPECT_EQ(ClientPeer->State(), ETransceiverState::Connected);

  RecordingHandler lateHandler;
  // A new client must still get in, which shows that the garbage has not used up the slots or the
  // address's share of them.
  UdpProtocol& late = StartProtocol(lateHandler, false);
  Connect(late, *HostProtocol);
  EXPECT_TRUE(PumpUntil([&] { return !lateHandler.Established.empty(); }));
}

// [SECTION] Name resolution

TEST(UdpProtocolResolveHost, AddressesAreUsedAsTheyAreAndNamesGiveTheirFirstIPv4Address) {
  struct Case {
    std::string Host;
    std::vector<UdpProtocol::ResolvedAddress> Found;
    bool LookupFails;
    std::string Expected;
    // How often the lookup must have been called: 0 for texts that already are addresses, so that
    // these never cause a query, and 1 for names.
    int Lookups;
  };
  const Case cases[] = {
      {"10.0.0.5", {}, false, "10.0.0.5", 0},
      {"::1", {}, false, "::1", 0},
      {"battle.test",
       {{false, "2001:db8::1"}, {true, "192.0.2.7"}, {true, "192.0.2.8"}},
       false,
       "192.0.2.7",
       1},
      {"v6only.test", {{false, "2001:db8::1"}}, false, "fail_resolve", 1},
      {"broken.test", {}, true, "fail_resolve", 1},
  };
  Platform::LogCapture log;
  for (const auto& c : cases) {
    int lookups = 0;
    // Captures the counter and the case of this round by reference, so it must not be called after
    // the round ends. The next round replaces it, and it is removed after the loop.
    UdpProtocol::NameLookup = [&](const std::string&) {
      ++lookups;
      if (c.LookupFails) throw std::runtime_error("lookup timed out");
      return c.Found;
    };
    EXPECT_EQ(UdpProtocol::ResolveHost(c.Host), c.Expected) << c.Host;
    EXPECT_EQ(lookups, c.Lookups) << c.Host;
  }
  UdpProtocol::NameLookup = nullptr;
  EXPECT_TRUE(log.Contains("lookup of broken.test failed: lookup timed out"));
  // With the replacement removed, this goes through the system resolver and checks the path that
  // the table above does not reach.
  EXPECT_EQ(UdpProtocol::ResolveHost("localhost"), "127.0.0.1");  // from the hosts file
}

TEST_F(UdpProtocolTest, AnAddressThatDoesNotResolveShowsTheGameErrorAndMakesNoPeer) {
  UdpProtocol& client = StartProtocol(ClientHandler, false);
  // The lookup succeeds but finds nothing, which is a different path from a lookup that throws;
  // both must end in the same failure text.
  UdpProtocol::NameLookup = [](const std::string&) { return std::vector<UdpProtocol::ResolvedAddress>{}; };
  std::vector<std::string> shown;
  UdpHooks::GameLogError = [&](std::string_view key) { shown.emplace_back(key); };

  EXPECT_EQ(client.CreatePeer([] { return std::string("nowhere.test"); }, 9004), nullptr);
  // The hook receives the localization key and not a finished text, so that the game can show the
  // message in the player's language.
  EXPECT_EQ(shown, std::vector<std::string>{"Common/Dict/FailResolve"});
  EXPECT_EQ(client.PeerCount(), 0u);

  UdpHooks::GameLogError = nullptr;  // not installed: the key still reaches the error log
  EXPECT_EQ(client.CreatePeer([] { return std::string("nowhere.test"); }, 9004), nullptr);
  EXPECT_TRUE(Log.Contains("Common/Dict/FailResolve"));
}

}  // namespace
}  // namespace Korvane::Network::Stack
