#pragma once
// The one base of the program's own errors: a German message for the standard error report.
// Derived from std::exception directly and holding an ordinary std::string, so that the
// program carries no second string implementation just for its error messages.
#include <exception>
#include <string>
#include <utility>

class ProgramError : public std::exception {
 public:
  explicit ProgramError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};
