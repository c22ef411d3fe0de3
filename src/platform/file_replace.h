// Atomic file replacement: the one way every writer of a saved file (preferences, notifications,
// design data, localization, the profile cache) puts new contents in place. Any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// Writes `contents` to a temporary file in the target's folder, flushes and fsyncs it, renames it
// over `target` and fsyncs the folder, so a crash leaves either the old file or the new one, never a
// mix. Creates the folder when missing. On failure the old file is untouched, no temporary is left
// behind, false is returned and `error` (when given) says what failed.
bool ReplaceFile(const std::filesystem::path& target, std::string_view contents,
                 std::string* error = nullptr);

// Removes the temporaries a replacement left behind when its process was killed between writing and
// renaming (".<name>.tmp.XXXXXX" beside their target), in `folder` only (not below it); other files are
// left alone. Run at start, once the folder is this process's (its lock held). Returns how many went.
int RemoveStaleReplacementTemporaries(const std::filesystem::path& folder);

struct FileReplaceTesting {
  // Called once the temporary is written and flushed, before the rename; returning false stops the
  // replacement there, as a kill at that moment would (the temporary stays, the target is untouched).
  static void SetFaultHook(bool (*hook)(const std::filesystem::path& target));
};

}  // namespace Platform
