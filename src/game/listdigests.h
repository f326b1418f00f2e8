// The digests of the two list files as they ship: written by tools/make_assets.py
// together with data/filename.dat and data/filemd5.dat. Do not edit; run the generator.
#pragma once

namespace listdigests {
inline constexpr const char* filename_dat = "DA7F05535DCD6139ED872FADF8699BE5";
inline constexpr const char* filemd5_dat = "A35FFDC83E1BA0E4E5BA3860BE568958";
}  // namespace listdigests
