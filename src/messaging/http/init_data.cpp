// Init data record: reading from its JSON document, status mapping, version parsing. Main thread only.
#include "messaging/http/init_data.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "framework/errors.h"
#include "messaging/bounded_json.h"

namespace Korvane::Network {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(std::string_view member, std::string_view expected) {
  throw Lumora::FormatException("[InitData] - FromJson: member \"" + std::string(member) + "\" is not " +
                                std::string(expected));
}

void Read(const Json& doc, std::string_view name, bool& out) {
  const auto it = doc.find(name);
  if (it == doc.end() || it->is_null()) return;
  if (!it->is_boolean()) Fail(name, "a boolean");
  out = it->get<bool>();
}

// A time-out in seconds: a number in 0 .. MaxTimeoutSeconds, otherwise the default stays (noted).
template <typename T>
void ReadTimeout(const Json& doc, std::string_view name, T& out, std::vector<std::string>* notes) {
  const auto it = doc.find(name);
  if (it == doc.end() || it->is_null()) return;
  if (!it->is_number()) Fail(name, "a number");
  if constexpr (std::is_integral_v<T>) {
    if (!it->is_number_integer()) Fail(name, "an integer");
  }
  const double value = it->get<double>();
  if (std::isfinite(value) && value >= 0.0 && value <= InitData::MaxTimeoutSeconds) {
    out = static_cast<T>(value);
    return;
  }
  if (notes != nullptr) {
    notes->push_back(std::string(name) + " " + Lumora::AsyncApi::BoundedJson::Quote(it->dump()) +
                     " is outside 0.." + std::to_string(static_cast<int>(InitData::MaxTimeoutSeconds)) +
                     " seconds, the default is kept");
  }
}

void Read(const Json& doc, std::string_view name, std::optional<std::string>& out) {
  const auto it = doc.find(name);
  if (it == doc.end() || it->is_null()) return;
  if (!it->is_string()) Fail(name, "a text");
  out = it->get<std::string>();
}

}  // namespace

std::optional<DottedVersion> DottedVersion::TryParse(std::string_view text) {
  std::vector<std::int32_t> parts;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0)
      return std::nullopt;
    parts.push_back(value);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
  DottedVersion version;
  version.Major = parts[0];
  version.Minor = parts[1];
  if (parts.size() > 2) version.Build = parts[2];
  if (parts.size() > 3) version.Revision = parts[3];
  return version;
}

std::string DottedVersion::ToString() const {
  std::string text = std::to_string(Major) + "." + std::to_string(Minor);
  if (Build >= 0) text += "." + std::to_string(Build);
  if (Build >= 0 && Revision >= 0) text += "." + std::to_string(Revision);
  return text;
}

InitData InitData::FromJson(std::string_view text, std::vector<std::string>* notes) {
  Json doc;
  const auto parsed = Lumora::AsyncApi::BoundedJson::Parse(text, doc);
  if (!parsed.Ok || !doc.is_object()) {
    throw Lumora::FormatException("[InitData] - FromJson: the init data is not a JSON object" +
                                  (parsed.Ok ? std::string() : " (" + parsed.Error + ")"));
  }
  InitData data;
  Read(doc, "active", data.active);
  Read(doc, "servers_status", data.servers_status);
  ReadTimeout(doc, "servers_support_timeout", data.servers_support_timeout, notes);
  ReadTimeout(doc, "init_timeout", data.init_timeout, notes);
  Read(doc, "pulsegrid_url", data.pulsegrid_url);
  ReadTimeout(doc, "pulsegrid_timeout", data.pulsegrid_timeout, notes);
  Read(doc, "profile_url", data.profile_url);
  Read(doc, "matchmaker_url", data.matchmaker_url);
  Read(doc, "google_play_auth_enable", data.google_play_auth_enable);
  std::optional<std::string> localization;
  Read(doc, "localization_version", localization);
  data.localization_version = localization.value_or("");
  return data;
}

std::string InitData::KeyNames(std::string_view text) {
  nlohmann::ordered_json doc;  // in the document's order
  if (!Lumora::AsyncApi::BoundedJson::Parse(text, doc).Ok || !doc.is_object()) return "<not an object>";
  std::string names = "{";
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (names.size() > 1) names += ", ";
    names += Lumora::AsyncApi::BoundedJson::Quote(it.key());
  }
  return Lumora::AsyncApi::BoundedJson::CapLogLine(names + "} (" + std::to_string(text.size()) + " bytes)",
                                                   Lumora::AsyncApi::BoundedJson::MaxLogLine / 4);
}

::Korvane::Network::ServerStatus InitData::ServerStatus() const {
  using Status = ::Korvane::Network::ServerStatus;
  if (!servers_status.has_value()) return Status::Unknown;
  const std::string& status = *servers_status;
  if (status == "online") return Status::Online;
  if (status == "support") return Status::Support;
  if (status == "needClientUpdate" || status == "update") return Status::NeedClientUpdate;
  return Status::Unknown;
}

std::optional<DottedVersion> InitData::LocalizationVersion() const {
  if (!_localizationVersion.has_value()) _localizationVersion = DottedVersion::TryParse(localization_version);
  return _localizationVersion;
}

std::string InitData::ToString() const {
  static constexpr const char* Names[] = {"Unknown", "Online", "Support", "NeedClientUpdate"};
  return std::string("[InitData] active: ") + (active ? "true" : "false") +
         ", servers_status: " + servers_status.value_or("") + " (" +
         Names[static_cast<std::size_t>(ServerStatus())] + ")";
}

}  // namespace Korvane::Network
