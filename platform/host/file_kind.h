// What a directory entry or an open descriptor is, from its mode, in words that follow
// its name in a message: "PATH is a FIFO".
#pragma once

#include <sys/stat.h>

#include <string>

namespace platform {

inline std::string KindWords(mode_t mode) {
  if (S_ISREG(mode)) return "is a regular file";
  if (S_ISLNK(mode)) return "is a symbolic link";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is a special file";
}

}  // namespace platform
