// Tests of the capture stage: file names, file contents, pass-through, file errors.
#include "messaging/sniffer.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/errors.h"
#include "messaging/channel_doubles_test.h"

namespace Lumora::AsyncApi {
namespace {

using Testing::MakeMessage;

// Runs a Sniffer between recording neighbours and checks the files it leaves behind. Each test
// works in a folder that SetUp clears and TearDown removes, and that the Sniffer constructor
// creates, so a test can put something into it only after building the Sniffer. The tests cover
// both ways of naming files, the captured bytes in both directions, and a failed write that stops
// the message.
class SnifferTest : public Testing::ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder = std::filesystem::path(KORVANE_TEST_TMP) / ("sniffer_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    ChannelTest::TearDown();
  }
  static std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as empty, so a missing capture shows up as a content
    // mismatch.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path folder;
};

TEST_F(SnifferTest, CapturesEachMessageThenPassesItOn) {
  Sniffer sniffer("lobby", folder, true);
  Testing::RecordingSender below;
  Testing::RecordingReceiver above;
  sniffer.SetSender(&below);
  sniffer.SetReceiver(&above);

  // 8 header bytes and 8 body bytes make the 16 that is passed as the count and appears in the
  // file name.
  auto request = MakeMessage(12, {1, 2, 3, 4, 5, 6, 7, 8}, 3);
  static_cast<void>(sniffer.Send(EChannel::Reliable, MessageHeader::FromBuffer(request, 0), request, 16));
  auto reply = MakeMessage(0, {12, 0, 0, 0, 0, 0, 0, 0}, 3, ENetworkEncoding::Binary, true);
  Testing::DeliverTo(sniffer, reply);

  EXPECT_EQ(ReadFile(folder / "lobby-send-12-data-16.bin"), request);
  // A received message is captured from the body offset on, so the file holds 8 bytes although its
  // name says 16; the sent one above includes its header.
  EXPECT_EQ(ReadFile(folder / "lobby-recv-0-system-16.bin"),
            (std::vector<std::uint8_t>{12, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(below.Sent.size(), 1u);
  EXPECT_EQ(above.Messages.size(), 1u);
}

TEST_F(SnifferTest, StampsFileNamesWithTimeAndIndexUnlessCollectingTypes) {
  Sniffer sniffer("mm", folder, false);
  Clock().AdvanceRealTime(1.25);
  MessageHeader header;
  header.ApiData = -1;  // written as unsigned
  header.MessageType = 4;
  header.BodySize = 8;
  const std::string name = sniffer.FileName("send", header, 16);
  EXPECT_EQ(name.substr(name.find('-')), "-mm-send-4294967295-4-data-16.bin");
  // At least, not exactly, 1250: the zero point is shared by the process and may come from an
  // earlier test's Sniffer.
  EXPECT_GE(std::stoll(name.substr(0, name.find('-'))), 1250);

  sniffer.Send(std::string_view("{\"a\":1}"));
  bool found = false;
  // The time stamp at the front of the name is not known here, so the folder is searched for the
  // rest of it.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    found |=
        file.ends_with("-mm-send-x-x-x-x-7.bin") && ReadFile(entry.path()) == Testing::TextBytes("{\"a\":1}");
  }
  EXPECT_TRUE(found);
}

TEST_F(SnifferTest, AFileErrorReachesTheCallerAndTheMessageIsNotPassedOn) {
  Sniffer sniffer("lobby", folder, true);
  Testing::RecordingSender below;
  sniffer.SetSender(&below);
  // Without a body the message is just its 8 header bytes, hence the 8 in the name below.
  auto request = MakeMessage(12, {});
  std::filesystem::create_directory(folder / "lobby-send-12-data-8.bin");  // a folder where the file goes
  EXPECT_THROW(
      static_cast<void>(sniffer.Send(EChannel::Reliable, MessageHeader::FromBuffer(request, 0), request, 8)),
      InvalidOperationException);
  EXPECT_TRUE(below.Sent.empty());
}

}  // namespace
}  // namespace Lumora::AsyncApi
