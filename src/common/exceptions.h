// Exception classes shared by several subsystems. Each carries its message
// as what(); all derive from std::runtime_error, so handlers that catch
// standard exceptions catch them too.
#ifndef QUENLIX_COMMON_EXCEPTIONS_H_
#define QUENLIX_COMMON_EXCEPTIONS_H_

#include <cstring>
#include <stdexcept>
#include <string>

namespace quenlix {

// A file could not be opened.
class FileErrorException : public std::runtime_error {
 public:
  FileErrorException() : std::runtime_error("Could not open the file.") {}
};

// A file could not be written; the message names it and gives the system's
// reason, e.g. "Could not write temp.txt: No space left on device".
class FileWriteErrorException : public std::runtime_error {
 public:
  FileWriteErrorException(const std::string& file, int error)
      : std::runtime_error("Could not write " + file + ": " +
                           std::strerror(error)) {}
};

// A node id outside the index file, or a damaged node record.
class BadNodeIdErrorException : public std::runtime_error {
 public:
  BadNodeIdErrorException() : std::runtime_error("Bad node id.") {}
};

// The ternary search tree could not create the entry for `word`.
class AlgorithmErrorException : public std::runtime_error {
 public:
  explicit AlgorithmErrorException(const std::string& word)
      : std::runtime_error("Unable to create specified entry for " + word) {}
};

// A formula that cannot be evaluated, or a script that does not compile or
// throws while it runs.
class CMathematicalError : public std::runtime_error {
 public:
  explicit CMathematicalError(const std::string& message)
      : std::runtime_error(message) {}
};

}  // namespace quenlix

#endif  // QUENLIX_COMMON_EXCEPTIONS_H_
