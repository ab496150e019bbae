#pragma once
// The error kinds every layer raises. Each carries a Portuguese message meant
// for the user; screens show what() as it is.
#include <stdexcept>
#include <string>

namespace corvela {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Refused input or state.
struct ValueError : Error {
  using Error::Error;
};

// Failure of a remote service.
struct RuntimeError : Error {
  using Error::Error;
};

// A file that is wrong, missing or cannot be written.
struct FileError : Error {
  using Error::Error;
};
struct FileNotFoundError : FileError {
  using FileError::FileError;
};
struct FileExistsError : FileError {
  using FileError::FileError;
};

// A change attempted on the read-only demonstration.
struct PermissionError : Error {
  using Error::Error;
};

}  // namespace corvela
