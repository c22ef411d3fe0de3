// Capture stage for debugging: writes every message passing through into a file of its own, then passes it
// on unchanged. No chain of the program contains one (the capture switch is off). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "messaging/transceiver.h"

namespace Lumora::AsyncApi {

class Sniffer final : public DefaultTransceiver {
 public:
  // Creates the output folder. collectMessageTypes names files by message type only (one file per type,
  // direction and size, overwritten), otherwise every file is stamped with the milliseconds since the
  // class was first used and the request index.
  Sniffer(std::string server, std::filesystem::path outFolder, bool collectMessageTypes);

  // Bytes 0 .. bytesToSend of the buffer to a "send" file, then down. A file error (Lumora::
  // InvalidOperationException) reaches the caller and the message is not passed on.
  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override;
  // The buffer from the body offset to its end to a "recv" file, then up; file errors as for Send.
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override;

  // The JSON text of an HTTP request or reply, to "{ms}-{server}-{prefix}-x-x-x-x-{length}.bin".
  void Send(std::string_view text);
  void Receive(std::string_view text);

  // The file name a message gets (without the folder).
  std::string FileName(std::string_view prefix, const MessageHeader& header,
                       std::int32_t sizeWithHeader) const;

 private:
  void Write(const std::string& fileName, std::span<const std::uint8_t> bytes) const;
  void WriteText(std::string_view prefix, std::string_view text) const;

  std::string _server;               // label for the file names
  std::filesystem::path _outFolder;  // folder of the capture files
  bool _collectMessageTypes;
};

}  // namespace Lumora::AsyncApi
