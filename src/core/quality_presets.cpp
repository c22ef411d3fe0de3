// Device tables of the graphics settings: default quality of a device, and the authoring import.
#include "core/quality_presets.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/runtime_helpers.h"

namespace Korvane::Common::Engine {
namespace {

// Picks a device's default render quality, first from a table of measured frame rates and, for a
// model not listed there, from the number that ends the GPU name. The table is searched through an
// index that the first look-up builds and the import discards, so table and index must change
// together. The import reads tab-separated text into a table of its own and puts it in place only
// after the last row. Both paths read numbers with one strict parser.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  text = Trim(text);
  // std::from_chars accepts a minus sign but no plus, so one leading plus is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: "6x0" stops at the x and gives nothing instead of 6. A
  // number too large for 32 bits arrives here as an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// One step lower on the Low..Custom scale; Low stays Low.
ERenderQuality LowerOneStep(ERenderQuality quality) {
  const auto value = static_cast<std::uint8_t>(quality);
  // Lobby (200) lies off the scale and is returned as it is, while High (2) becomes Medium (1).
  if (value == 0 || value > static_cast<std::uint8_t>(ERenderQuality::Custom)) return quality;
  return static_cast<ERenderQuality>(value - 1);
}

}  // namespace

bool PowerGraphicDevicesInfo::PowerAdrenoInfo::IsHaveModel(std::int32_t model) const {
  // The list is checked apart from the range, so 730 can qualify beside a range of 640 to 700. A
  // default range (0, 0) matches nothing.
  if (std::find(UniqModels.begin(), UniqModels.end(), model) != UniqModels.end()) return true;
  return model >= Range.Min && model < Range.Max;
}

ERenderQuality PowerGraphicDevicesInfo::GetDeviceRenderQuality(const Platform::DeviceInfo& device) const {
  // The index holds positions in _deviceFpsStats, so a table filled in directly must be complete
  // before the first look-up.
  if (!_deviceFpsStatsDict) {
    _deviceFpsStatsDict.emplace();
    for (std::size_t i = 0; i < _deviceFpsStats.size(); ++i)
      _deviceFpsStatsDict->try_emplace(_deviceFpsStats[i].Model, i);
  }
  if (const auto found = _deviceFpsStatsDict->find(device.DeviceModel); found != _deviceFpsStatsDict->end()) {
    const ModelSettingsNadFps& entry = _deviceFpsStats[found->second];
    return entry.Fps < LowFpsThreshold ? LowerOneStep(entry.Qualirty) : entry.Qualirty;
  }
  if (device.GraphicsDeviceVendor != "Qualcomm") return ERenderQuality::Low;

  // The model number is the last blank-separated word of the GPU name ("Adreno (TM) 640" gives 640).
  std::string_view name = Trim(device.GraphicsDeviceName);
  const std::size_t lastBlank = name.find_last_of(" \t");
  const std::string_view lastWord = lastBlank == std::string_view::npos ? name : name.substr(lastBlank + 1);
  const std::optional<std::int32_t> model = ParseInt(lastWord);
  if (!model) return ERenderQuality::Low;
  return _highPowerAdrenoInfo.IsHaveModel(*model) ? ERenderQuality::Medium : ERenderQuality::Low;
}

void PowerGraphicDevicesInfo::LoadStatsFromClipboard(std::string_view clipboardText) {
  Lumora::Utils::Logger::Debug::Log("Parse clipboard " + std::string(clipboardText) + "...");
  const auto rows = Lumora::Utils::Runtime::TSV::Parse(clipboardText, "\r\n");
  std::vector<ModelSettingsNadFps> collected;
  for (std::size_t r = 2; r < rows.size(); ++r) {
    const auto& row = rows[r];
    // This comes before the column check, so a blank line is skipped instead of rejected as too
    // short.
    if (row.empty() || Trim(row[0]).empty()) continue;
    if (row.size() < 5) {
      throw Lumora::FormatException("Device stats row " + std::to_string(r + 1) +
                                    " has fewer than 5 columns.");
    }
    const std::optional<std::int32_t> fps = ParseInt(row[4]);
    if (!fps) {
      throw Lumora::FormatException("Device stats row " + std::to_string(r + 1) + ": frame rate '" + row[4] +
                                    "' is not an integer.");
    }
    // The sheet gives no quality, so each row enters as Medium; one with 18 fps is lowered to Low
    // at look-up, not here.
    collected.push_back(ModelSettingsNadFps{row[1], ERenderQuality::Medium, *fps});
  }
  _deviceFpsStats = std::move(collected);
  // The old positions do not fit the new table; the next look-up builds them again.
  _deviceFpsStatsDict.reset();
}

}  // namespace Korvane::Common::Engine
