// A folder of its own for a diskette image while a medium is made or
// checked, or for a folder medium until it is renamed into place; gone with
// what it holds.
#ifndef BUILDER_MEDIA_SCRATCH_FOLDER_H
#define BUILDER_MEDIA_SCRATCH_FOLDER_H

#include <string>

class scratch_folder {
public:
  // Below $TMPDIR, else /tmp.
  scratch_folder();
  // Named prefix followed by six random characters.
  explicit scratch_folder(const std::string& prefix);
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  bool made() const { return !path_.empty(); }
  std::string file(const char* name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

#endif
