// Entry point of the one Korvane executable; the role is chosen by the first argument.
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* Usage =
    "Usage: korvane <role> [options]\n"
    "\n"
    "Roles:\n"
    "  client    the player's client: lobby screens, battle presentation, touch HUD\n"
    "  server    the headless battle server: hosts many matches in one process,\n"
    "            driven by a supervisor over standard input and output\n"
    "  offline   the client with the in-process profile server, match maker and\n"
    "            battle host, over in-memory loopback channels\n"
    "\n"
    "Options:\n"
    "  --help    show this text\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(Usage, stdout);
    return argc < 2 ? 1 : 0;
  }
  std::fprintf(stderr, "korvane: the role '%s' is not available in this build\n\n", argv[1]);
  std::fputs(Usage, stderr);
  return 2;
}
