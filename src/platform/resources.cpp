// Built-in text assets; see resources.h. Main thread only.
#include "platform/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/folders.h"

namespace Platform::Resources {

namespace {
// Loads a text file by name from the resources folder, or gives nullptr: the name is checked
// first, then joined to the folder with each extension in turn until a regular file opens. A
// leading slash is refused because joining an absolute path would replace the folder, and a ".."
// part because it would climb out of it.
bool IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  const std::filesystem::path path{std::string(name)};
  for (const auto& part : path) {
    if (part == "..") return false;
  }
  return true;
}
}  // namespace

std::shared_ptr<TextAsset> LoadText(std::string_view name) {
  if (!IsSafeName(name)) return nullptr;
  const std::filesystem::path base = Folders::ResourcesPath();
  // The order decides between files of one name: b.json wins over b.txt. The empty extension comes
  // last and serves names that carry their own.
  for (const char* extension : {".json", ".txt", ".bytes", ""}) {
    const std::filesystem::path path = base / (std::string(name) + extension);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    const std::size_t slash = name.rfind('/');
    return std::make_shared<TextAsset>(
        std::string(slash == std::string_view::npos ? name : name.substr(slash + 1)), text.str());
  }
  return nullptr;
}

}  // namespace Platform::Resources
