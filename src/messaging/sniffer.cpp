// Capture stage: one file per message. Main thread only.
#include "messaging/sniffer.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "framework/errors.h"
#include "platform/clock.h"

namespace Lumora::AsyncApi {

namespace {

// Real time at the class's first use, seconds.
double StartTime() {
  // Set by the first call and kept for the rest of the process, so all sniffers count from the
  // same zero point.
  static const double start = Platform::Clock::Default().RealtimeSinceStartup();
  return start;
}

std::int64_t MillisecondsSinceStart() {
  // The cast drops the fraction: 1.2509 seconds after the start gives 1250.
  return static_cast<std::int64_t>((Platform::Clock::Default().RealtimeSinceStartup() - StartTime()) *
                                   1000.0);
}

const char* Kind(const MessageHeader& header) {
  return header.IsSystemMessage() ? "system" : "data";
}

}  // namespace

Sniffer::Sniffer(std::string server, std::filesystem::path outFolder, bool collectMessageTypes)
    : _server(std::move(server)),
      _outFolder(std::move(outFolder)),
      _collectMessageTypes(collectMessageTypes) {
  // Called only to fix the zero point now. Otherwise the first stamp would set it while being
  // computed, and the subtraction does not say which operand reads the clock first.
  StartTime();
  std::error_code error;
  // Creates missing parent folders too; a folder that already exists is no error.
  std::filesystem::create_directories(_outFolder, error);
  if (error) {
    throw InvalidOperationException("[Sniffer] - Sniffer: cannot create " + _outFolder.string() + ": " +
                                    error.message());
  }
}

std::string Sniffer::FileName(std::string_view prefix, const MessageHeader& header,
                              std::int32_t sizeWithHeader) const {
  const std::string type = std::to_string(header.MessageType);
  const std::string size = std::to_string(sizeWithHeader);
  if (_collectMessageTypes) {
    // With no time or index in the name, a later message with the same name replaces the earlier
    // file, as Write truncates. Example: lobby-send-12-data-16.bin.
    return _server + "-" + std::string(prefix) + "-" + type + "-" + Kind(header) + "-" + size + ".bin";
  }
  // The index is printed as unsigned, so an ApiData of -1 appears as 4294967295.
  return std::to_string(MillisecondsSinceStart()) + "-" + _server + "-" + std::string(prefix) + "-" +
         std::to_string(header.ProfileMsgSid()) + "-" + type + "-" + Kind(header) + "-" + size + ".bin";
}

void Sniffer::Write(const std::string& fileName, std::span<const std::uint8_t> bytes) const {
  const std::filesystem::path path = _outFolder / fileName;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file)
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open is already in the failed state, so this one check covers that
  // case as well.
  if (!file) throw InvalidOperationException("[Sniffer] - Write: cannot write " + path.string());
}

void Sniffer::WriteText(std::string_view prefix, std::string_view text) const {
  const std::string name = std::to_string(MillisecondsSinceStart()) + "-" + _server + "-" +
                           std::string(prefix) + "-x-x-x-x-" + std::to_string(text.size()) + ".bin";
  Write(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

ApiTask Sniffer::Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
                      std::int32_t bytesToSend) {
  // The negative case comes first because a cast of -1 to size_t would be huge and select the
  // whole buffer. The upper limit keeps first(count) inside the span.
  const std::size_t count =
      bytesToSend < 0 ? 0 : std::min(buffer.size(), static_cast<std::size_t>(bytesToSend));
  // Captured before the call below, so an exception from Write keeps the message from going down.
  // The size in the name comes from the header, not from count.
  Write(FileName("send", header, header.SizeWithHeader()), buffer.first(count));
  return DefaultTransceiver::Send(channel, header, buffer, bytesToSend);
}

void Sniffer::Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) {
  // An offset past the end becomes the buffer's size, which gives an empty file instead of an
  // invalid subspan.
  const std::size_t from = bodyOffset < 0 ? 0 : std::min(buffer.size(), static_cast<std::size_t>(bodyOffset));
  Write(FileName("recv", header, header.SizeWithHeader()), buffer.subspan(from));
  // Passes on the offset as received, not the clamped one, so the layer above sees the same values
  // as without this stage.
  DefaultTransceiver::Receive(header, buffer, bodyOffset);
}

void Sniffer::Send(std::string_view text) {
  WriteText("send", text);
}
void Sniffer::Receive(std::string_view text) {
  WriteText("recv", text);
}

}  // namespace Lumora::AsyncApi
