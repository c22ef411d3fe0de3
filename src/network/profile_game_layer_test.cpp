// Tests of the network manager's view of the profile game root: online transcoders deliver to the root,
// switching reaches the root's current APIs, and the local server's copy is cleared.
#include "network/profile_game_layer.h"

#include <gtest/gtest.h>

#include "messaging/channel_doubles_test.h"
#include "messaging/json_serializer.h"
#include "messaging/resend_messages_stack.h"
#include "profile/server/mm_transcoders.h"
#include "profile/server/profile_api_transcoder.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/server/profile_game_test_support_test.h"

namespace Korvane::Network {
namespace {

using Profile::Testing::ProfileGameTest;

// Walks one full round: remember the local APIs, switch both to online transcoders, reset, then
// compare with the remembered pointers.
TEST_F(ProfileGameTest, TheLayerSwitchesTheRootsApisToTheOnlineTranscodersAndBack) {
  StartRoot();
  ProfileGameLayer layer;
  // Taken before any switch, since afterwards the root answers with the online API.
  Profile::Api::IProfileApi* local = Profile::Game::ProfileApi();
  Profile::Api::IMatchMakerApi* localMm = Profile::Game::MatchMakerApi();
  auto profile = layer.CreateProfileTranscoders();
  auto mm = layer.CreateMatchMakerTranscoders();
  Common::Engine::ResendMessagesStack profileStack;
  Common::Engine::ResendMessagesStack mmStack;
  EXPECT_FALSE(layer.IsProfileApiInUse(*profile.Request));
  EXPECT_FALSE(layer.IsProfileApiInUse(*profile.Reply)) << "a reply transcoder is no API";

  layer.SetProfileApi(*profile.Request, profileStack);
  layer.SetMatchMakerApi(*mm.Request, mmStack);
  EXPECT_TRUE(layer.IsProfileApiInUse(*profile.Request));
  EXPECT_TRUE(layer.IsMatchMakerApiInUse(*mm.Request));
  // The transcoder is held as an IReceiver, so it must be cast to the API interface before the two
  // pointers can be compared.
  EXPECT_EQ(layer.ProfileApi(), dynamic_cast<Profile::Api::IProfileApi*>(profile.Request.get()));
  EXPECT_EQ(Profile::Game::ProfileResenderMessagesStack(), &profileStack);
  // The reply end implements no profile API, so the cast inside the setter fails and it throws.
  EXPECT_THROW(layer.SetProfileApi(*profile.Reply, profileStack), Lumora::ArgumentException);

  layer.ResetProfileApi();
  layer.ResetMatchMakerApi();
  EXPECT_EQ(layer.ProfileApi(), local);
  EXPECT_EQ(layer.MatchMakerApi(), localMm);
  EXPECT_EQ(layer.LobbyWorld(), Profile::Game::LobbyWorld());

  // Changing the icon through the local API fills the host profile, which gives the clearing below
  // something to remove.
  auto first = local->ChangeProfileIcon(3);
  // The request completes over later frames, so the test runs frames until it does.
  ASSERT_TRUE(FramesUntil([&] { return first.IsCompleted(); }));
  // Must hold first: if the profile were already empty, the last check would pass without
  // ClearLocalHostProfile doing anything.
  ASSERT_FALSE(Profile::Game::LocalHostProfile()->IsEmpty());
  layer.ClearLocalHostProfile();
  EXPECT_TRUE(Profile::Game::LocalHostProfile()->IsEmpty());
}

// Sends one status through real JSON bytes, from a server-side transcoder to the layer's reply
// end, and expects it at a subscriber of the root's distributor.
TEST_F(ProfileGameTest, OnlineRepliesReachTheRootsDistributor) {
  StartRoot();
  ProfileGameLayer layer;
  auto profile = layer.CreateProfileTranscoders();
  // Starts empty, so a reply that never arrives differs from every status value.
  std::optional<Lumora::AsyncApi::EMessageStatus> status;
  Profile::Game::ProfileDistributor()->SubscribeOnce(Profile::Api::EProfileApiMessage::BuySlot,
                                                     [&](Lumora::AsyncApi::EMessageStatus s) { status = s; });
  // The server end of the JSON reply direction writes a status; the layer's reply transcoder reads it.
  Lumora::AsyncApi::Testing::RecordingSender wire;
  // This instance only writes to the wire and receives nothing, so it gets no distributor.
  Profile::Api::ProfileClientApiTranscoder<Lumora::AsyncApi::JsonSerializer> server(&wire, nullptr);
  server.StatusMessage(Profile::Api::EProfileApiMessage::BuySlot, Lumora::AsyncApi::EMessageStatus::Locked);
  // Stops the test here if nothing was sent, because front() on an empty list is undefined.
  ASSERT_EQ(wire.Sent.size(), 1u);
  Lumora::AsyncApi::Testing::DeliverTo(*profile.Reply, wire.Sent.front().Bytes);
  EXPECT_EQ(status, Lumora::AsyncApi::EMessageStatus::Locked);
}

}  // namespace
}  // namespace Korvane::Network
