// The pieces of the start-up checks: text files read by line, and the digests of the listed
// resources compared with their digest lines.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {
class md5;
}

namespace checks {

constexpr std::size_t ListEntries = 301;  // entries 0..300; later lines are not read
constexpr int ComparedResources = 20;
using List = std::array<std::string, ListEntries>;

// A text file read by line: lines end in CR LF (a lone CR or LF also ends one), the last line
// end may be missing, and a line end after the last line adds no line. At most maxLines are
// read; a file that is not a plain file reached below the folder without a link (as
// qv::readPlainFile takes it), or is larger than maxBytes, is not read at all.
struct TextFile {
  std::vector<std::string> lines;
  bool missing = false;
  bool tooLarge = false;
  std::string problem;  // why the file could not be read; empty when it was
};
TextFile readlines(const std::string& folder, const std::string& path, std::size_t maxLines, std::size_t maxBytes);

// The first line alone: nothing after its line end is read, and only that line must be within
// maxLineBytes.
TextFile readfirstline(const std::string& folder, const std::string& path, std::size_t maxLineBytes);

// Line k of the list file in entry k; entries no line filled are the empty text. A list that
// cannot be read fills none. Gives the file as read, for why it could not be.
TextFile readlist(List& entries, const std::string& folder, const std::string& path);

// The largest listed resource its reader takes: the music reader's cap for a song, the
// picture reader's for the rest.
std::uintmax_t resourcecap(const std::string& name);

// The first k below 20 whose file, folder + names[k], has a digest other than digests[k];
// -1 when all agree. A file larger than its reader's cap is not digested at all: it counts as
// changed, and *oversized (when given) names it and says why. An empty name is the folder
// itself, whose digest is the empty text; a name that leads through a link or out of the
// folder has the empty digest too.
int firstchanged(qv::md5& digest, const std::string& folder, const List& names, const List& digests,
                 std::string* oversized = nullptr);

}  // namespace checks
