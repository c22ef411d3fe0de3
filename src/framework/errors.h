// The exception family of the program: the error kinds its callers catch, each with its exact message
// texts. Header-only; thrown and caught on any thread. what() returns the message text unchanged.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace Lumora {

// Base of every error kind below; catch this to handle any of them.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : _message(std::move(message)) {}

  const char* what() const noexcept override { return _message.c_str(); }
  const std::string& Message() const noexcept { return _message; }

 private:
  std::string _message;
};

// Argument kinds keep the name of the offending parameter apart from the message (empty when none).
// Constructor argument orders follow the familiar managed-runtime ones:
//   ArgumentException(message[, paramName]),
//   ArgumentNullException(paramName[, message]), ArgumentOutOfRangeException(paramName[, message]).
class ArgumentException : public Exception {
 public:
  ArgumentException() : ArgumentException("Value does not fall within the expected range.") {}
  explicit ArgumentException(std::string message, std::string paramName = {})
      : Exception(std::move(message)), _paramName(std::move(paramName)) {}

  const std::string& ParamName() const noexcept { return _paramName; }

 private:
  std::string _paramName;
};

class ArgumentNullException : public ArgumentException {
 public:
  ArgumentNullException() : ArgumentException("Value cannot be null.") {}
  explicit ArgumentNullException(std::string paramName, std::string message = "Value cannot be null.")
      : ArgumentException(std::move(message), std::move(paramName)) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
 public:
  ArgumentOutOfRangeException()
      : ArgumentException("Specified argument was out of the range of valid values.") {}
  explicit ArgumentOutOfRangeException(
      std::string paramName, std::string message = "Specified argument was out of the range of valid values.")
      : ArgumentException(std::move(message), std::move(paramName)) {}
};

class InvalidOperationException : public Exception {
 public:
  explicit InvalidOperationException(
      std::string message = "Operation is not valid due to the current state of the object.")
      : Exception(std::move(message)) {}
};

class InvalidCastException : public Exception {
 public:
  explicit InvalidCastException(std::string message = "Specified cast is not valid.")
      : Exception(std::move(message)) {}
};

class FormatException : public Exception {
 public:
  explicit FormatException(std::string message = "One of the identified items was in an invalid format.")
      : Exception(std::move(message)) {}
};

class KeyNotFoundException : public Exception {
 public:
  explicit KeyNotFoundException(std::string message = "The given key was not present in the dictionary.")
      : Exception(std::move(message)) {}
};

class IndexOutOfRangeException : public Exception {
 public:
  explicit IndexOutOfRangeException(std::string message = "Index was outside the bounds of the array.")
      : Exception(std::move(message)) {}
};

class NotSupportedException : public Exception {
 public:
  explicit NotSupportedException(std::string message = "Specified method is not supported.")
      : Exception(std::move(message)) {}
};

class NotImplementedException : public Exception {
 public:
  explicit NotImplementedException(std::string message = "The method or operation is not implemented.")
      : Exception(std::move(message)) {}
};

// Raised where a required object is missing and the operation cannot go on (a null list or array).
class NullReferenceException : public Exception {
 public:
  explicit NullReferenceException(
      std::string message = "Object reference not set to an instance of an object.")
      : Exception(std::move(message)) {}
};

}  // namespace Lumora
