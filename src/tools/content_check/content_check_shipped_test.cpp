// The shipped content through the content check: it finds exactly the faults listed in
// known_findings.txt, so a new fault fails the suite and so does a listed one that has been mended (its
// line must go: the list only shrinks).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/content_check/content_check.h"

namespace Korvane::Tools::ContentCheck {
namespace {

// The lines of the list, sorted; empty lines and "#" comments left out.
std::vector<std::string> KnownFindings() {
  std::ifstream in(KORVANE_KNOWN_FINDINGS);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() != '#') lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

TEST(ShippedContentCheck, FindsExactlyTheListedFindings) {
  std::vector<std::string> found;
  for (const Finding& finding : CheckContent(ShippedContent())) found.push_back(finding.Line());
  std::sort(found.begin(), found.end());
  const std::vector<std::string> known = KnownFindings();
  std::vector<std::string> added;
  std::vector<std::string> gone;
  std::set_difference(found.begin(), found.end(), known.begin(), known.end(), std::back_inserter(added));
  std::set_difference(known.begin(), known.end(), found.begin(), found.end(), std::back_inserter(gone));
  EXPECT_TRUE(added.empty()) << added.size() << " finding(s) not in " << KORVANE_KNOWN_FINDINGS
                             << " (mend them; the list takes no new lines):\n"
                             << Joined(added);
  EXPECT_TRUE(gone.empty()) << gone.size() << " listed finding(s) no longer found: remove their lines from "
                            << KORVANE_KNOWN_FINDINGS << ":\n"
                            << Joined(gone);
}

}  // namespace
}  // namespace Korvane::Tools::ContentCheck
